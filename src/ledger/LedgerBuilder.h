#pragma once

#include "core/AppState.h"
#include "ledger/BalanceRebuild.h"
#include "ledger/LedgerStamp.h"
#include "ledger/PartnerLedgerRows.h"

#include <QString>

#include <functional>
#include <vector>

class GridModel;
class TDM;

// What a ledger is built for.
struct LedgerRequest
{
    LedgerPage activePage = LedgerPage::Other;
    QString partnerBox;   // the partner box's text; blank on the ledger page builds nothing
    QString memberCode;   // Member and ProductSearch; blank on the member page builds nothing
    ::BackendKind BackendKind = ::BackendKind::None;
    ::LedgerKind LedgerKind = ::LedgerKind::None;
    QString PartnerCode;  // SalesCustomer and PurchaseSupplier
    bool showWrittenRows = true;  // SQL Server rebuild: show the written rows
};

// Where BuildLedger writes. The callbacks may be empty.
struct LedgerTargets
{
    GridModel& ledgerGrid;  // the partner ledger or the SQL Server record grid
    // Member and ProductSearch: the member's ledger is shown where members are (with its header for
    // Member).
    std::function<void(const QString& memberCode, bool withHeader)> showMemberLedger;
    std::function<void(const QString&)> setBalanceLabel;  // the running balance as the rebuild goes, shown at once
    std::function<void(const QString&)> showStatement;    // the statement run, for diagnosis
    // The SQL Server rebuild hands it the partner's rows it is about to replace, read in its own
    // transaction, to keep them for "되돌리기"; false (with the reason) stops that partner's rebuild
    // before anything is written (see RebuildDailyBalances).
    KeepOldRows keepOldRows;
};

struct LedgerBuildResult
{
    // Unchanged: the entry guard applied or the kind has no form; the grids were not touched and the
    // previous stamp still holds. Built: the grid holds the ledger of `stamp`. RebuildFailed: the
    // SQL Server rebuild was rolled back (message says why); the partner keeps its old rows.
    enum Outcome { Unchanged, Built, RebuildFailed };
    Outcome outcome = Unchanged;
    LedgerStamp stamp;
    int rowsWritten = 0;  // SQL Server rebuild
    // SQL Server rebuild that was committed: the rows written, which are then the partner's rows of
    // the side in the table (the rebuild deletes the side's rows and writes these in one transaction).
    std::vector<DayRecord> writtenDays;
    QString message;
    // Firebird SalesCustomer and PurchaseSupplier: the ledger shown, which the carried-over balance and the record step use.
    PartnerLedgerRows partnerLedger;
};

// Turns the current subject into a ledger on screen:
//   Member            member ledger with header (showMemberLedger)
//   ProductSearch     member ledger, header left alone
//   SalesCustomer, PurchaseSupplier
//                     Firebird: the partner ledger (ledger grid); SQL Server: the daily balance
//                     rebuild (the ledger grid becomes the record grid)
// The grids are filled in one bulk update each. A failing source query throws (DbError, or
// ConversionError for a value that is not an amount) and leaves a partial grid: keep no stamp then,
// e.g. `stamp = {}; auto r = BuildLedger(...); if (r.outcome != Unchanged) stamp = r.stamp;`.
LedgerBuildResult BuildLedger(TDM& dm, const LedgerRequest& request, const LedgerTargets& targets);
