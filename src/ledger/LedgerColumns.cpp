/*
 * Defines the columns of the partner ledger grid and writes a ledger into it. ShowPartnerLedger
 * does the full fill, with header, alignment and rows; ShowLedgerBalances later rewrites only the
 * two balance columns of that fill. Both rely on one layout: grid row 0 is the header, ledger row
 * i sits in grid row i + 1, and the amounts follow date and description from column 2 on.
 */
#include "ledger/LedgerColumns.h"

#include "core/Amounts.h"
#include "core/GridModel.h"
#include "core/GridBulkFill.h"
#include "ledger/PartnerLedger.h"

#include <algorithm>

namespace {

constexpr int kLedgerColumns = 31;
constexpr int kBeforeColumn = 2;
constexpr int kAfterColumn = 14;

// Derives type, width and alignment from the position alone, so a change in the order of the
// headers has to be matched here. Column 0 is 64 wide, column 1 is 200, columns 10 to 12 are 40
// and the other amounts 60.
GridColumns partnerColumns(LedgerKind kind)
{
    const QStringList headers = PartnerLedger::headers(kind);
    GridColumns columns;
    for (int c = 0; c < headers.size(); ++c) {
        const bool amount = c >= kBeforeColumn;
        int width = amount ? 60 : 64;
        if (c == 1)
            width = 200;
        else if (c >= 10 && c <= 12)
            width = 40;
        // The date is kept as the store writes it, so it stays text.
        columns.push_back({headers.at(c), width, amount ? CellKind::Amount : CellKind::Code,
                           amount ? Qt::AlignRight : Qt::AlignLeft});
    }
    return columns;
}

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

} // namespace

const GridColumns& LedgerDesignColumns()
{
    static const GridColumns columns{
        {QStringLiteral("일자"), 80, CellKind::Date},          {QStringLiteral("전표내용"), 120, CellKind::Text},
        {QStringLiteral("전잔금"), 70, CellKind::Amount},      {QStringLiteral("매입"), 70, CellKind::Amount},
        {QStringLiteral("반품"), 70, CellKind::Amount},        {QStringLiteral("순매입"), 70, CellKind::Amount},
        {QStringLiteral("현금지불"), 70, CellKind::Amount},    {QStringLiteral("카드지불"), 70, CellKind::Amount},
        {QStringLiteral("은행지불"), 70, CellKind::Amount},    {QStringLiteral("어음지불"), 70, CellKind::Amount},
        {QStringLiteral("적립금지불"), 40, CellKind::Amount},  {QStringLiteral("지불할인"), 40, CellKind::Amount},
        {QStringLiteral("지불에누리"), 40, CellKind::Amount},  {QStringLiteral("지불총액"), 70, CellKind::Amount},
        {QStringLiteral("현잔금"), 70, CellKind::Amount}};
    return columns;
}

// Both layouts are built once and live as long as the program, so the reference stays valid. A
// kind other than the supplier's gets the customer columns.
const GridColumns& PartnerLedgerColumns(LedgerKind kind)
{
    static const GridColumns customer = partnerColumns(ledger_kind::SalesCustomer);
    static const GridColumns supplier = partnerColumns(ledger_kind::PurchaseSupplier);
    return kind == ledger_kind::PurchaseSupplier ? supplier : customer;
}

void ShowPartnerLedger(GridModel& grid, const PartnerLedgerRows& ledger)
{
    const GridColumns& columns = PartnerLedgerColumns(ledger.kind);
    const bool supplier = ledger.kind == ledger_kind::PurchaseSupplier;
    const int shown = static_cast<int>(columns.size());

    std::vector<GridRow> rows;
    rows.reserve(ledger.rows.size());
    for (const PartnerLedgerRow& r : ledger.rows) {
        GridRow row;
        row.reserve(static_cast<size_t>(shown));
        row.push_back(r.date);
        row.push_back(r.description);
        // The amounts are appended in array order, which therefore has to be the order of the
        // headers from column 2 on.
        for (const std::optional<std::int64_t>& amount : r.amounts)
            row.push_back(amountValue(amount));
        rows.push_back(std::move(row));
    }

    GridBulkFill bulk(grid);
    {
        // The grid is only ever widened here; one that already has more columns keeps them.
        if (grid.colCount() < kLedgerColumns)
            grid.setColCount(kLedgerColumns);
        for (int c = 0; c < grid.colCount(); ++c) {
            const bool inLedger = c < shown;
            if (inLedger)
                grid.setCell(c, 0, columns[static_cast<size_t>(c)].header);
            grid.setColAlignment(c, inLedger ? columns[static_cast<size_t>(c)].effectiveAlignment() : Qt::AlignLeft);
            // The supplier ledger sets its widths (the date keeps its own; columns past the ledger take
            // the amounts' width), the customer ledger none.
            if (supplier && c >= 1)
                grid.setColWidth(c, inLedger ? columns[static_cast<size_t>(c)].width : 60);
        }
        // Rows of an earlier ledger go; the new rows start empty.
        grid.setRowCount(2);
        // Row 1 survives the cut to two rows, so its old cells have to be cleared by hand.
        grid.clearRow(1);
        // One header row plus the ledger rows, but at least 2: three ledger rows give 4, and an
        // empty ledger gives 2 with row 1 blank.
        grid.setRowCount(std::max<int>(2, 1 + static_cast<int>(rows.size())));
        FillRows(grid, columns, rows, 1);
    }
}

void ShowLedgerBalances(GridModel& grid, const PartnerLedgerRows& ledger)
{
    using A = PartnerLedgerRow::Amount;
    // Takes the smaller count, so neither side is read past its end. For an empty ledger the grid
    // still has 2 rows, and min(1, 0) skips the loop.
    const int rows = std::min<int>(grid.rowCount() - 1, static_cast<int>(ledger.rows.size()));
    for (int r = 0; r < rows; ++r) {
        showBalance(grid, kBeforeColumn, r + 1, ledger.rows[static_cast<size_t>(r)].amounts[A::Before]);
        showBalance(grid, kAfterColumn, r + 1, ledger.rows[static_cast<size_t>(r)].amounts[A::After]);
    }
}
