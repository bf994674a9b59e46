#include "ledger/LedgerColumns.h"

#include "core/Amounts.h"
#include "core/GridModel.h"
#include "core/GridBulkFill.h"

#include <algorithm>

namespace {

// A missing amount becomes an invalid QVariant, which keeps it apart from a real 0.
QVariant amountValue(const std::optional<std::int64_t>& amount)
{
    return amount ? QVariant(static_cast<qlonglong>(*amount)) : QVariant();
}

void showBalance(GridModel& grid, int column, int row, const std::optional<std::int64_t>& amount)
{
    const QVariant value = amountValue(amount);
    grid.setCell(column, row, amount ? FormatAmount(*amount) : QString(), value);
}

// How a column of the table shows: as designed (before any ledger), or over a supplier's or a
// customer's ledger (with the widths a supplier's ledger sets).
enum class View { Design, Supplier, Customer };

GridColumn gridColumn(const LedgerColumn& c, View view)
{
    switch (view) {
    case View::Design: return {c.supplierHeader, c.designWidth, c.kind};
    case View::Supplier: return {c.supplierHeader, c.supplierWidth, c.kind};
    case View::Customer: break;
    }
    return {c.customerHeader, c.supplierWidth, c.kind};
}

View viewOf(LedgerKind kind) { return kind == ledger_kind::PurchaseSupplier ? View::Supplier : View::Customer; }

GridColumns ledgerColumns(View view)
{
    const std::vector<LedgerColumn>& table = LedgerColumnTable();
    GridColumns out;
    for (int c = 0; c < kFirstRecordOnlyColumn; ++c)
        out.push_back(gridColumn(table[static_cast<size_t>(c)], view));
    return out;
}

} // namespace

const std::vector<LedgerColumn>& LedgerColumnTable()
{
    static const std::vector<LedgerColumn> table = [] {
        // The date is kept as the store writes it, so it stays text.
        std::vector<LedgerColumn> t{
            {QStringLiteral("일자"), QStringLiteral("일자"), 80, 0, CellKind::Code},
            {QStringLiteral("전표내용"), QStringLiteral("전표내용"), 120, 200, CellKind::Text},
            {QStringLiteral("전잔금"), QStringLiteral("전미수금"), 70, 60, CellKind::Amount, true},
            {QStringLiteral("매입"), QStringLiteral("매출")},
            {QStringLiteral("반품"), QStringLiteral("반품")},
            {QStringLiteral("순매입"), QStringLiteral("순매출")},
            {QStringLiteral("현금지불"), QStringLiteral("현금지불")},
            {QStringLiteral("카드지불"), QStringLiteral("카드지불")},
            {QStringLiteral("은행지불"), QStringLiteral("은행지불")},
            {QStringLiteral("어음지불"), QStringLiteral("어음지불")},
            {QStringLiteral("적립금지불"), QStringLiteral("적립금지불"), 40, 40},
            {QStringLiteral("지불할인"), QStringLiteral("지불할인"), 40, 40},
            {QStringLiteral("지불에누리"), QStringLiteral("지불에누리"), 40, 40},
            {QStringLiteral("지불총액"), QStringLiteral("지불총액")},
            {QStringLiteral("현잔금"), QStringLiteral("현미수금"), 70, 60, CellKind::Amount, true},
        };
        // The record view's columns: no caption of a ledger, left aligned, a supplier's ledger makes
        // them as narrow as its amounts.
        t.resize(kLedgerColumnCount, LedgerColumn{{}, {}, 70, 60, CellKind::Text, false});
        return t;
    }();
    return table;
}

const GridColumns& LedgerDesignColumns()
{
    static const GridColumns columns = ledgerColumns(View::Design);
    return columns;
}

const GridColumns& PartnerLedgerColumns(LedgerKind kind)
{
    static const GridColumns supplier = ledgerColumns(View::Supplier);
    static const GridColumns customer = ledgerColumns(View::Customer);
    return viewOf(kind) == View::Supplier ? supplier : customer;
}

void ShowPartnerLedger(GridModel& grid, const PartnerLedgerRows& ledger)
{
    const GridColumns& columns = PartnerLedgerColumns(ledger.kind);
    const bool supplier = viewOf(ledger.kind) == View::Supplier;
    const int shown = static_cast<int>(columns.size());

    std::vector<GridRow> rows;
    rows.reserve(ledger.rows.size());
    for (const PartnerLedgerRow& r : ledger.rows) {
        GridRow row;
        row.reserve(static_cast<size_t>(shown));
        row.push_back(r.date);
        row.push_back(r.description);
        for (const std::optional<std::int64_t>& amount : r.amounts)
            row.push_back(amountValue(amount));
        rows.push_back(std::move(row));
    }

    const std::vector<LedgerColumn>& table = LedgerColumnTable();
    GridBulkFill bulk(grid);
    {
        if (grid.colCount() < kLedgerColumnCount)
            grid.setColCount(kLedgerColumnCount);
        for (int c = 0; c < grid.colCount(); ++c) {
            // A column past the table (a grid made wider elsewhere) goes as the record view's last.
            const LedgerColumn& described = table[static_cast<size_t>(std::min(c, kLedgerColumnCount - 1))];
            const GridColumn column = gridColumn(described, viewOf(ledger.kind));
            // The record view's captions stay: a partner ledger does not fill those columns.
            if (c < kFirstRecordOnlyColumn)
                grid.setCell(c, 0, column.header);
            grid.setColAlignment(c, column.effectiveAlignment());
            // The supplier ledger sets its widths, the customer ledger none.
            if (supplier && described.supplierWidth > 0)
                grid.setColWidth(c, described.supplierWidth);
        }
        // Rows of an earlier ledger go; the new rows start empty.
        grid.setRowCount(2);
        grid.clearRow(1);
        grid.setRowCount(std::max<int>(2, 1 + static_cast<int>(rows.size())));
        FillRows(grid, columns, rows, 1);
    }
}

void ShowLedgerBalances(GridModel& grid, const PartnerLedgerRows& ledger)
{
    const std::vector<LedgerColumn>& table = LedgerColumnTable();
    const int rows = std::min<int>(grid.rowCount() - 1, static_cast<int>(ledger.rows.size()));
    for (int a = 0; a < PartnerLedgerRow::AmountCount; ++a) {
        const int column = LedgerAmountColumn(static_cast<PartnerLedgerRow::Amount>(a));
        if (!table[static_cast<size_t>(column)].balance)
            continue;
        for (int r = 0; r < rows; ++r)
            showBalance(grid, column, r + 1, ledger.rows[static_cast<size_t>(r)].amounts[static_cast<size_t>(a)]);
    }
}
