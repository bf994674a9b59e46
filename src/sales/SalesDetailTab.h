#pragma once

#include "core/Tab.h"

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
    explicit SalesDetailTab(QWidget* parent = nullptr);

    void attach(TabContext& context) override;
    void created() override;
    void setBusy(bool busy) override;

    // Handlers.
    bool txtBuyerNm3KeyPress(int key);
    void FindDetailBuyer();
    void ShowSalesDetail();
    void btnMCMIDetailClick();
    void btnMCDetailToExelClick();

    // The balance after the last row of the last search (the footer of the balance column).
    std::int64_t runningBalance() const { return m_balance; }

    QDateEdit* dtFDate = nullptr;
    QDateEdit* dtTDate = nullptr;
    PeriodButton* NxButton2 = nullptr;   // 기간, with the menu pmDate
    QLineEdit* txtBuyerNm3 = nullptr;
    QPushButton* btnMCMIDetail = nullptr;     // 조  회
    QPushButton* btnMCDetailToExel = nullptr; // 엑셀로
    ReportModel* detailModel = nullptr;
    BandedGrid* grdTVDetail = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void say(const QString& text);
    void showBalanceFooter();
    void clearDetail();

    std::int64_t m_balance = 0;
};
