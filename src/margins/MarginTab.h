#pragma once

#include "core/Tab.h"
#include "partners/PartnerSearch.h"
#include "margins/MarginAnalysis.h"

#include <QDate>
#include <QString>

#include <array>

class BandedGrid;
class MarginChart;
class PeriodButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class ReportModel;

// The margin analysis tab ("판매이익"): sales, cost and margin of a period by product, category,
// sales customer, purchase supplier or maker, optionally narrowed to one key; a grid per view with
// its sums, a chart of the top rows below it, and the grid as a workbook.
class MarginTab : public Tab
{
    Q_OBJECT

public:
    explicit MarginTab(TabContext& context, QWidget* parent = nullptr);

    void setBusy(bool busy) override;
    void savePlace(QSettings& file) const override;
    void restorePlace(const QSettings& file) override;

    // Handlers.
    void btnMarginFindClick();
    void cbMarginGBPropertiesChange();
    void cbMarginDetailGBPropertiesChange();
    void btnMajinExcelClick();
    bool txtMarginCodeKeyPress(int key);

    margin::View view() const;
    ReportModel* modelFor(margin::View view) const;
    BandedGrid* gridFor(margin::View view) const;

    QDateEdit* deMarginFrom = nullptr;
    QDateEdit* deMarginTo = nullptr;
    PeriodButton* NxButton16 = nullptr;  // 기간, with the menu pmMargin
    QComboBox* cbMarginGB = nullptr;
    QComboBox* cbMarginDetailGB = nullptr;
    QLabel* lbMarginCode = nullptr;
    QLineEdit* txtMarginCode = nullptr;
    QPushButton* btnMarginFind = nullptr;  // 조  회
    QPushButton* btnMajinExcel = nullptr;  // 엑셀로
    BandedGrid* grdMarginAll = nullptr;
    BandedGrid* grdDBR = nullptr;
    BandedGrid* grdMarginMCBUYER = nullptr;
    BandedGrid* grdMarginJJS = nullptr;
    QStackedWidget* pnMarginGrids = nullptr;
    MarginChart* chMargin = nullptr;
    QSplitter* spMargin = nullptr;  // the grids above, the chart below (it folds away)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    void say(const QString& text);
    void analyse();
    bool choosePartnerForCode(PartnerFilter filter);

    std::array<ReportModel*, 4> m_models{};  // product, category, customer/supplier, maker
    // Per grid, what its rows were searched for: the period and the narrowing ("매출처별 C2").
    struct Shown
    {
        QDate from;
        QDate to;
        QString narrowedTo;
    };
    std::array<Shown, 4> m_shown{};
};
