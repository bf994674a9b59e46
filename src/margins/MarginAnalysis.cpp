/*
 * Provides the data behind the margin views: grid layouts, fetched rows, chart points and export
 * names. Run chooses the statement for a view, finds its result columns by name and returns rows
 * in grid order; TopBySales and ChartBars then turn such rows into bars. The parts are tied by
 * position: a layout's columns, bands and footers, the names in sourcesOf and the indexes in
 * ChartColumnsFor must change together.
 */
#include "margins/MarginAnalysis.h"

#include "core/Amounts.h"
#include "core/XlsxExport.h"

#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/QueryResult.h"
#include "core/StoreCodes.h"
#include "margins/MarginTexts.h"

#include <QDir>

#include <algorithm>

namespace margin {

namespace {

GridColumn text(const char* header, int width, Qt::Alignment alignment = {})
{
    return {QString::fromUtf8(header), width, CellKind::Text, alignment};
}
GridColumn amount(const char* header, int width = 80)
{
    return {QString::fromUtf8(header), width, CellKind::Amount, {}};
}
GridColumn rate(const char* header)
{
    return {QString::fromUtf8(header), 60, CellKind::Number, {}};
}

// Result column names in grid column order, per view.
QStringList sourcesOf(View view)
{
    // Run puts the nth name into the nth grid column and reads that column's kind from the layout,
    // so a list must never be longer than its layout. Product has 14 of both, Category 6, the
    // others 7.
    switch (view) {
    case View::Product:
        return {QStringLiteral("PDCODE"), QStringLiteral("PRODNM"), QStringLiteral("GYUKUK"), QStringLiteral("INDANWE"),
                QStringLiteral("QTY"), QStringLiteral("BRNM"), QStringLiteral("MIBUYERNM"), QStringLiteral("JJSNM"),
                QStringLiteral("MCQTY"), QStringLiteral("MIAMT"), QStringLiteral("TOTALAMT"), QStringLiteral("IIAMT"),
                QStringLiteral("MJYUL"), QStringLiteral("CURRSTQTY")};
    case View::Category:
        return {QStringLiteral("DBRNM"), QStringLiteral("TOTALAMT"), QStringLiteral("MIAMT"), QStringLiteral("MAJIN"),
                QStringLiteral("MJYUL"), QStringLiteral("JUYUL")};
    // One list serves three views because byGroup names its key and name BUYERCD and BUYERNM even
    // for makers.
    case View::Customer:
    case View::Supplier:
    case View::Maker:
        return {QStringLiteral("BUYERCD"), QStringLiteral("BUYERNM"), QStringLiteral("TOTALAMT"), QStringLiteral("MIAMT"),
                QStringLiteral("MAJIN"), QStringLiteral("MJYUL"), QStringLiteral("JUYUL")};
    }
    return {};
}

// What the database returned, kept as the column's kind wants it: amounts and rates as their text
// (the grid and the workbook read the number from it), null as nothing.
QVariant cellValue(CellKind kind, const QString& stored)
{
    // An empty number becomes a null value, which TopBySales counts as 0 without trying to read
    // it.
    if (stored.isEmpty())
        return kind == CellKind::Text || kind == CellKind::Code ? QVariant(QString()) : QVariant();
    return stored;
}

// The default also catches Product, but Run asks for a grouping only for the other views.
margin_sql::Grouping groupingOf(View view)
{
    switch (view) {
    case View::Category: return margin_sql::Grouping::Category;
    case View::Customer: return margin_sql::Grouping::Customer;
    case View::Supplier: return margin_sql::Grouping::Supplier;
    default: return margin_sql::Grouping::Maker;
    }
}

ReportLayout grouped(const QString& band, const char* codeHeader, const char* nameHeader)
{
    ReportLayout layout;
    layout.columns = {{QString::fromUtf8(codeHeader), 80, CellKind::Code, {}}, text(nameHeader, 160),
                      amount("판매금액"), amount("입고금액"), amount("마진"), rate("마진율"), rate("점유율")};
    // A band gives its first column and its number of columns: 0 and 1 hold the key and name, 2 to
    // 6 the figures.
    layout.bands = {{band, 0, 2, BandPin::Left}, {QStringLiteral("분석정보"), 2, 5, BandPin::None}};
    // The entries end at column 4; the margin rate and the share after it get no sum.
    layout.footers = {FooterKind::None, FooterKind::None, FooterKind::Sum, FooterKind::Sum, FooterKind::Sum};
    return layout;
}

} // namespace

ReportLayout ProductLayout()
{
    ReportLayout layout;
    layout.columns = {{QStringLiteral("상품코드"), 80, CellKind::Code, {}},
                      text("상품명", 180),
                      text("규격", 70),
                      text("단위", 40, Qt::AlignCenter),
                      amount("묶음", 45),
                      text("분류명", 90),
                      text("매입거래처", 100),
                      text("제조사", 90),
                      amount("판매수량", 70),
                      amount("매입금액"),
                      amount("판매금액"),
                      amount("이익금액"),
                      rate("마진율"),
                      amount("현재고", 60)};
    // The bands cover the 14 columns without gap or overlap: 3 + 5 + 5 + 1. A new column shifts
    // the starts after it, as well as the footer and tip indexes below.
    layout.bands = {{QStringLiteral("상품"), 0, 3, BandPin::Left},
                    {QStringLiteral("상품내용"), 3, 5, BandPin::None},
                    {QStringLiteral("판매정보"), 8, 5, BandPin::None},
                    {QStringLiteral("판매/재고"), 13, 1, BandPin::None}};
    layout.footers.assign(layout.columns.size(), FooterKind::None);
    // Purchase, sales and profit amounts are summed; pack size, quantity sold and stock are not,
    // though they too are amount columns.
    for (int c : {9, 10, 11})
        layout.footers[static_cast<size_t>(c)] = FooterKind::Sum;
    layout.headerTips = {{9, QStringLiteral("실원가 × 판매수량")}};
    return layout;
}

// This view has no code column, so its figures stand one place further left than in the grouped
// layouts: sales at 1, margin at 3.
ReportLayout CategoryLayout()
{
    ReportLayout layout;
    layout.columns = {text("분류명", 140, Qt::AlignCenter), amount("판매금액"), amount("입고금액"), amount("마진"),
                      rate("마진율"), rate("점유율")};
    layout.bands = {{QStringLiteral("분류"), 0, 1, BandPin::Left}, {QStringLiteral("분석정보"), 1, 5, BandPin::None}};
    layout.footers = {FooterKind::None, FooterKind::Sum, FooterKind::Sum, FooterKind::Sum};
    return layout;
}

ReportLayout PartnerLayout() { return grouped(QStringLiteral("거래처정보"), "코드", "거래처명"); }
ReportLayout MakerLayout() { return grouped(QStringLiteral("제조사정보"), "코드", "제조사명"); }

ReportLayout LayoutFor(View view)
{
    switch (view) {
    case View::Product: return ProductLayout();
    case View::Category: return CategoryLayout();
    case View::Customer:
    case View::Supplier: return PartnerLayout();
    case View::Maker: return MakerLayout();
    }
    return {};
}

// Order is label, sales, profit. For Product that is the name at 1, the sales amount at 10 and the
// profit at 11.
ChartColumns ChartColumnsFor(View view)
{
    switch (view) {
    case View::Product: return {1, 10, 11};
    case View::Category: return {0, 1, 3};
    default: return {1, 2, 4};
    }
}

// Amounts are read into numbers before sorting, since as text "900" would come before "1000".
// Sales of 500, 900 and 500 with a count of 2 give 900 and then the first 500.
std::vector<ChartPoint> TopBySales(const std::vector<GridRow>& rows, ChartColumns columns, int count)
{
    const auto number = [](const GridRow& row, int column) -> std::int64_t {
        // A row too short for the column, or a null cell, counts as 0 instead of being read out of
        // bounds.
        if (column >= static_cast<int>(row.size()) || row[static_cast<size_t>(column)].isNull())
            return 0;
        try {
            return AmountShown(row[static_cast<size_t>(column)].toString());
        } catch (const ConversionError&) {
            // An unreadable amount costs the row its rank, not its place among the points.
            return 0;
        }
    };
    std::vector<ChartPoint> points;
    points.reserve(rows.size());
    for (const GridRow& row : rows)
        points.push_back({columns.label < static_cast<int>(row.size()) ? row[static_cast<size_t>(columns.label)].toString() : QString(),
                          number(row, columns.sales), number(row, columns.profit)});
    std::stable_sort(points.begin(), points.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.sales > b.sales; });
    if (static_cast<int>(points.size()) > count)
        points.resize(static_cast<size_t>(std::max(count, 0)));
    return points;
}

chart::BarSeries ChartBars(const std::vector<ChartPoint>& points)
{
    chart::BarSeries bars;
    bars.names = {margin_text::salesBars(), margin_text::profitBars()};
    bars.groups.reserve(points.size());
    // Each group's values must follow the order of bars.names: sales, then profit.
    for (const ChartPoint& p : points)
        bars.groups.push_back({p.label, {p.sales, p.profit}, margin_text::barTip(p.label, FormatAmount(p.sales), FormatAmount(p.profit))});
    return bars;
}

QStringList DetailChoices(View view)
{
    return view == View::Product ? margin_text::productDetails() : margin_text::groupDetails();
}

margin_sql::Narrowing NarrowingFor(View view, int detailIndex)
{
    using margin_sql::Narrowing;
    // Covers "전체" at 0 and also -1, which a Qt combo box reports when nothing is selected.
    if (detailIndex <= 0)
        return Narrowing::None;
    // Grouped views have one narrowing choice, their own code, which byGroup turns into the column
    // it groups by.
    if (view != View::Product)
        return detailIndex == 1 ? Narrowing::GroupKey : Narrowing::None;
    static const Narrowing product[] = {Narrowing::None, Narrowing::ProductCode, Narrowing::Category,
                                        Narrowing::Customer, Narrowing::Supplier, Narrowing::Maker};
    // The table has entries 0 to 5, so index 6 or more narrows nothing.
    return detailIndex < static_cast<int>(std::size(product)) ? product[detailIndex] : Narrowing::None;
}

std::optional<PartnerFilter> PartnerFilterFor(View view, int detailIndex)
{
    // 3 and 4 are the places of Customer and Supplier in NarrowingFor's table; reordering the
    // choices means changing both.
    if (view == View::Product && detailIndex == 3)
        return PartnerFilter::SalesCustomers;
    if (view == View::Product && detailIndex == 4)
        return PartnerFilter::PurchaseSuppliers;
    if (view == View::Customer && detailIndex == 1)
        return PartnerFilter::SalesCustomers;
    if (view == View::Supplier && detailIndex == 1)
        return PartnerFilter::PurchaseSuppliers;
    return std::nullopt;
}

std::vector<GridRow> Run(TDM& dm, const Request& request)
{
    // The statements filter on the voucher number, not on a date, so the period is first turned
    // into a range of numbers.
    const VoucherBounds bounds = VoucherNumberBounds(request.from, request.to);
    const QString& low = bounds.lower;
    const QString& high = bounds.upper;
    const bool product = request.view == View::Product;
    const QString sql = product ? margin_sql::byProduct(request.narrowing)
                                : margin_sql::byGroup(groupingOf(request.view), request.narrowing);
    // Statement and parameters must get the same narrowing, because it decides whether there is a
    // placeholder for the key. The grouped statement also takes the period twice, once for the
    // total of all sales.
    const QVariantList params = product ? margin_sql::byProductParams(low, high, request.narrowing, request.key)
                                        : margin_sql::byGroupParams(low, high, request.narrowing, request.key);
    const ReportLayout layout = LayoutFor(request.view);
    const QStringList sources = sourcesOf(request.view);
    std::vector<int> at;
    std::vector<GridRow> rows;
    dm.forEachRow(DbLink::IB_Connection1, sql, params, [&](const RowView& row) {
        // Positions are looked up on the first row and reused for the rest; a result without rows
        // never checks the names.
        if (at.empty())
            for (const QString& name : sources) {
                at.push_back(row.column(name));
                // A missing column stops the run with its name, before a negative position could
                // be used to read a cell.
                if (at.back() < 0)
                    throw DbError(margin_text::columnMissing(name));
            }
        GridRow out(sources.size());
        for (size_t c = 0; c < out.size(); ++c)
            out[c] = cellValue(layout.columns[c].kind, row.at(at[c]));
        rows.push_back(std::move(out));
    });
    // Rows keep the server's order: by product name for Product, while the grouped statements ask
    // for no order.
    return rows;
}

QString ViewName(View view)
{
    // The names are indexed by the enum's value, so both must keep the same order; value() gives
    // an empty string outside the list.
    return margin_text::viewNames().value(static_cast<int>(view));
}

QString ExportPath(const QString& folder, View view, const QDate& from, const QDate& to)
{
    // Only the name goes through SafeFileName; the folder is joined afterwards and keeps its
    // separators.
    return QDir(folder).filePath(
        SafeFileName(margin_text::exportName(ViewName(view), ExportPeriodText(from, to))) + QStringLiteral(".xlsx"));
}

QString ExportHeading(const QString& storeName, View view, const QString& narrowedTo, const QDate& from, const QDate& to)
{
    // Blank parts are left out so that no double gap appears: without store and narrowing, only
    // the title and the period remain, two spaces apart.
    QStringList parts;
    if (!storeName.trimmed().isEmpty())
        parts << storeName.trimmed();
    parts << margin_text::exportTitle(ViewName(view));
    if (!narrowedTo.trimmed().isEmpty())
        parts << narrowedTo.trimmed();
    parts << ExportPeriodText(from, to);
    return parts.join(QStringLiteral("  "));
}

} // namespace margin
