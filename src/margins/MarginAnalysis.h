#pragma once

#include "core/ChartModel.h"
#include "core/GridColumns.h"
#include "core/ReportModel.h"
#include "margins/MarginSql.h"
#include "partners/PartnerSearch.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDM;

// The margin analysis of a period: what was sold, what it cost (the detail's cost price times the
// quantity) and the margin it left, by product or by group.
namespace margin {

// The views of the selector, in its order.
enum class View { Product = 0, Category = 1, Customer = 2, Supplier = 3, Maker = 4 };

ReportLayout ProductLayout();
ReportLayout CategoryLayout();
// The customer and supplier views share one grid; the maker view has the same shape.
ReportLayout PartnerLayout();
ReportLayout MakerLayout();
ReportLayout LayoutFor(View view);

// Grid columns the chart reads: the label, the sales amount and the profit of a row.
struct ChartColumns
{
    int label;
    int sales;
    int profit;
};
ChartColumns ChartColumnsFor(View view);

// One bar pair of the chart, in whole won as the grid shows them.
struct ChartPoint
{
    QString label;
    std::int64_t sales = 0;
    std::int64_t profit = 0;
};
// The `count` rows with the largest sales amount, largest first (equal amounts keep their order).
// An amount that does not read as a number counts as 0.
std::vector<ChartPoint> TopBySales(const std::vector<GridRow>& rows, ChartColumns columns, int count);
// Those rows as the chart's bars, sales and profit side by side; hovering over a pair names the row
// and both amounts.
chart::BarSeries ChartBars(const std::vector<ChartPoint>& points);

// The detail choices of a view (the first is "전체") and what each narrows.
QStringList DetailChoices(View view);
margin_sql::Narrowing NarrowingFor(View view, int detailIndex);
// Whether a detail choice names a partner (the code box then looks partners up by name), and which
// side; none otherwise.
std::optional<PartnerFilter> PartnerFilterFor(View view, int detailIndex);

struct Request
{
    View view = View::Product;
    QDate from;
    QDate to;
    margin_sql::Narrowing narrowing = margin_sql::Narrowing::None;
    QString key;
};

// Runs the view's statement on IB_Connection1 and returns its rows as the view's grid shows them.
// Throws DbError.
std::vector<GridRow> Run(TDM& dm, const Request& request);

// "판매이익-<view>.xlsx" in the folder.
// "판매이익-<view> <period>.xlsx" in the folder ("판매이익-매입처 2026-12.xlsx").
QString ExportPath(const QString& folder, View view, const QDate& from, const QDate& to);
// The workbook's first row: the store, the view, the code it is narrowed to (if any), the period.
QString ExportHeading(const QString& storeName, View view, const QString& narrowedTo, const QDate& from, const QDate& to);

} // namespace margin
