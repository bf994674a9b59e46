#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class GridModel;

// The carried-over balance (txtZan) applied to the Firebird partner ledger on screen: every balance
// in columns 2 and 14 moves so that row 1 starts from the amount typed. Applying a second amount
// moves the balances by the difference.
struct CarriedOverResult
{
    bool applied = false;
    QString message;        // why nothing was applied; empty when applied
    bool tellUser = false;  // a refusal the user must see at once (too large), not a text still being typed
};

// backendKind: the back end the ledger on screen was built for. On the SQL Server record grid
// columns 2 and 14 are JAGB and DIMCJRG, so nothing is applied there. A text that is not yet a whole
// number (a lone "-" while typing) or a ledger cell that is not an amount leaves the grid untouched:
// every cell is read before any is changed.
// An amount beyond what the balance column holds is refused (tellUser): columnLimit gives that bound
// (the tab reads the catalogue); it is asked only for an amount beyond kFallbackAmountLimit, which
// every store database holds, and without it that bound applies. A shift whose balances would leave
// 64 bits is refused too, the grid untouched.
CarriedOverResult ApplyCarriedOver(GridModel& sgMI, const QString& txtZan, int backendKind,
                                   const std::function<std::int64_t()>& columnLimit = {});
