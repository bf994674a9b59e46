#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "ledger/PartnerLedgerRows.h"

#include <QString>

#include <vector>

class GridModel;

// One column of the ledger grid (sgMI).
struct LedgerColumn
{
    QString supplierHeader;  // over a supplier's ledger, and over the grid before any ledger is built
    QString customerHeader;  // over a customer's ledger
    int designWidth = 70;    // before any ledger is built
    int supplierWidth = 60;  // what a supplier's ledger sets; 0 keeps the width the column has
    CellKind kind = CellKind::Amount;
    bool balance = false;    // a running balance: the carried-over amount moves it
};

// The ledger grid's columns: a partner ledger fills 0 to 14 (the date, the description, then the
// amounts of PartnerLedgerRow in their order); the SQL Server record view fills all of them under the
// SAL_JAINFO column names (DayRecordColumns). The only place the ledger grid's column numbers,
// captions, widths and balance columns live.
inline constexpr int kLedgerColumnCount = 31;
inline constexpr int kFirstAmountColumn = 2;
// The first column only the SQL Server record view fills.
inline constexpr int kFirstRecordOnlyColumn = kFirstAmountColumn + PartnerLedgerRow::AmountCount;
const std::vector<LedgerColumn>& LedgerColumnTable();

// The grid column that shows a partner ledger's amount.
constexpr int LedgerAmountColumn(PartnerLedgerRow::Amount amount) { return kFirstAmountColumn + amount; }

// The partner ledger grid as designed, before a ledger is built: its captions and widths (a
// build writes the header of its own kind over it).
const GridColumns& LedgerDesignColumns();

// The ledger grid's partner ledger columns (0 to 14) for a ledger of `kind` (SalesCustomer or
// PurchaseSupplier), with the widths a supplier's ledger sets.
const GridColumns& PartnerLedgerColumns(LedgerKind kind);

// Shows a partner ledger in the ledger grid: the header of its kind over at least 31 columns, amounts right and
// the rest left, the supplier's widths (the customer ledger keeps the widths it finds), every row.
void ShowPartnerLedger(GridModel& grid, const PartnerLedgerRows& ledger);

// Shows the balances (the balance columns) of the ledger again after they moved, cell by cell: the
// user is typing the carried-over amount and keeps their place in the grid.
void ShowLedgerBalances(GridModel& grid, const PartnerLedgerRows& ledger);
