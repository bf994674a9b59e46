#pragma once

#include <QString>

class GridModel;

// The carried-over balance (txtZan) applied to the Firebird partner ledger on screen: every balance
// in columns 2 and 14 moves so that row 1 starts from the amount typed. Applying a second amount
// moves the balances by the difference.
struct CarriedOverResult
{
    bool applied = false;
    QString message;  // why nothing was applied; empty when applied
};

// backendKind: the back end the ledger on screen was built for. On the SQL Server record grid
// columns 2 and 14 are JAGB and DIMCJRG, so nothing is applied there. A text that is not yet a whole
// number (a lone "-" while typing) or a ledger cell that is not an amount leaves the grid untouched:
// every cell is read before any is changed.
CarriedOverResult ApplyCarriedOver(GridModel& sgMI, const QString& txtZan, int backendKind);
