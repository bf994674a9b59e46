#pragma once

#include "core/AppState.h"
#include "ledger/PartnerLedgerRows.h"

#include <QString>

#include <cstdint>
#include <functional>

// The carried-over balance applied to the Firebird partner ledger: every balance before and after a
// date moves so that row 1 starts from the amount typed (an empty balance counts as 0). Applying a second amount
// moves the balances by the difference.
struct CarriedOverResult
{
    bool applied = false;
    QString message;        // why nothing was applied; empty when applied
    bool tellUser = false;  // a refusal the user must see at once (too large), not a text still being typed
};

// backendKind: the back end the ledger on screen was built for. On SQL Server the grid is the record
// view of the rebuild, not a ledger, so nothing is applied there. A text that is not yet a whole
// number (a lone "-" while typing) leaves the ledger untouched.
// An amount beyond what the balance column holds is refused (tellUser): columnLimit gives that bound
// (the tab reads the catalogue); it is asked only for an amount beyond kFallbackAmountLimit, which
// every store database holds, and without it that bound applies. A shift whose balances would leave
// 64 bits is refused too, the ledger untouched.
CarriedOverResult ApplyCarriedOver(PartnerLedgerRows& ledger, const QString& carriedOver, BackendKind backendKind,
                                   const std::function<std::int64_t()>& columnLimit = {});
