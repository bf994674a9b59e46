#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "ledger/PartnerLedgerRows.h"

class GridModel;

// The partner ledger grid as designed, before a ledger is built: its captions and widths (a
// build writes the header of its own kind over it).
const GridColumns& LedgerDesignColumns();

// The first ledger grid column only the SQL Server record view fills (a partner ledger uses 0 to 14).
inline constexpr int kFirstRecordOnlyColumn = 15;

// The ledger grid's columns 0 to 14 for a partner ledger of `kind` (2 customer, 3 supplier).
const GridColumns& PartnerLedgerColumns(LedgerKind kind);

// Shows a partner ledger in the ledger grid: the header of its kind over at least 31 columns, amounts right and
// the rest left, the supplier's widths (the customer ledger keeps the widths it finds), every row.
void ShowPartnerLedger(GridModel& grid, const PartnerLedgerRows& ledger);

// Shows the balances (columns 2 and 14) of the ledger again after they moved, cell by cell: the user
// is typing the carried-over amount and keeps their place in the grid.
void ShowLedgerBalances(GridModel& grid, const PartnerLedgerRows& ledger);
