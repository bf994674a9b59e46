#pragma once

#include "core/Statement.h"
#include "core/Tab.h"

#include <QDate>
#include <QString>

#include <cstdint>

class BandedGrid;
class PeriodButton;
class QDateEdit;
class QLineEdit;
class QPushButton;
class ReportModel;

// The sales detail tab ("매출상세내역"): one sales customer's vouchers, returns and collections of a
// period with the balance after each voucher, from the balance owed before the period; the grid as
// a workbook. Controls keep the names the handlers use.
class SalesDetailTab : public Tab
{
    Q_OBJECT

public:
    explicit SalesDetailTab(TabContext& context, QWidget* parent = nullptr);

    void created() override;
    void setBusy(bool busy) override;

    // Handlers.
    bool txtBuyerNm3KeyPress(int key);
    void FindDetailBuyer();
    void ShowSalesDetail();
    void btnMCMIDetailClick();
    void btnMCDetailToExelClick();

    // What "인쇄" and "PDF로 저장" put on paper: the grid as shown, with the store, customer and period.
    Statement statement() const;

    // The balance after the last row of the last search (the footer of the balance column).
    std::int64_t runningBalance() const { return m_balance; }

    QDateEdit* dtFDate = nullptr;
    QDateEdit* dtTDate = nullptr;
    PeriodButton* NxButton2 = nullptr;   // 기간, with the menu pmDate
    QLineEdit* txtBuyerNm3 = nullptr;
    QPushButton* btnMCMIDetail = nullptr;     // 조  회
    QPushButton* btnMCDetailToExel = nullptr; // 엑셀로
    QPushButton* btnPrintDetail = nullptr;    // 인쇄: the statement in the print preview
    QPushButton* btnPdfDetail = nullptr;      // PDF로 저장
    ReportModel* detailModel = nullptr;
    BandedGrid* grdTVDetail = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    void say(const QString& text);
    void showBalanceFooter();
    void clearDetail();

    std::int64_t m_balance = 0;
    // What the grid shows: the customer and period of the last search (none after a clear).
    struct Shown
    {
        QString partnerName;
        QDate from;
        QDate to;
    } m_shown;
};
