/*
 * Turns a request into a ledger on screen and reports what the grid now holds. BuildLedger first
 * checks that the active page has a subject, then hands member kinds to a callback, reads a
 * Firebird partner ledger into the grid, or runs the daily balance rebuild for another back end.
 * The stamp reaches the result only once an outcome is known, so an early return or an exception
 * gives the caller none.
 */
#include "ledger/LedgerBuilder.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "ledger/BalanceRebuild.h"
#include "ledger/LedgerColumns.h"
#include "ledger/LedgerSql.h"
#include "ledger/PartnerLedger.h"

namespace {

PartnerLedgerRows buildPartnerLedger(TDM& dm, LedgerKind kind, const QString& partnerCode, const LedgerTargets& targets)
{
    PartnerLedger ledger(kind);
    const bool customer = kind == ledger_kind::SalesCustomer;
    const QString sql = customer ? ledger_sql::firebirdCustomerLedger() : ledger_sql::firebirdSupplierLedger();
    const QVariantList params = customer ? ledger_sql::firebirdCustomerLedgerParams(partnerCode)
                                         : ledger_sql::firebirdSupplierLedgerParams(partnerCode);
    if (customer && targets.showStatement)
        targets.showStatement(sql);
    dm.forEachRow(DbLink::IB_Connection1, sql, params, [&ledger](const RowView& row) { ledger.add(row.values()); });
    // finish must follow the last row and come before takeRows, and the grid is filled only then:
    // a query that throws midway leaves the grid's earlier content.
    ledger.finish();
    PartnerLedgerRows rows = ledger.takeRows();
    ShowPartnerLedger(targets.ledgerGrid, rows);
    return rows;
}

} // namespace

LedgerBuildResult BuildLedger(TDM& dm, const LedgerRequest& request, const LedgerTargets& targets)
{
    LedgerBuildResult result;
    if (request.activePage == LedgerPage::Ledger && request.partnerBox.trimmed().isEmpty())
        return result;
    if (request.activePage == LedgerPage::Member && request.memberCode.trimmed().isEmpty())
        return result;

    const bool firebird = request.BackendKind == backend::Firebird;
    const LedgerKind kind = request.LedgerKind;
    const QString memberCode = request.memberCode.trimmed();
    // Assumes success; a failed rebuild clears `built` below. Partner kinds are stamped with
    // PartnerCode, the rest with the trimmed member code.
    LedgerStamp stamp{kind == ledger_kind::SalesCustomer || kind == ledger_kind::PurchaseSupplier ? request.PartnerCode
                                                                                                   : memberCode,
                      kind, request.BackendKind, true};

    switch (kind) {
    case ledger_kind::Member:
    case ledger_kind::ProductSearch:
        if (targets.showMemberLedger)
            targets.showMemberLedger(memberCode, kind == ledger_kind::Member);
        break;
    case ledger_kind::SalesCustomer:
    case ledger_kind::PurchaseSupplier:
        if (firebird) {
            result.partnerLedger = buildPartnerLedger(dm, kind, request.PartnerCode, targets);
        } else {
            // The record grid shows the written days after the rebuild; a rebuild that fails leaves it
            // empty (the partner keeps its old rows).
            // The written days are kept whether shown or not: they are what the table now holds.
            std::vector<DayRecord> written;
            // Collects the days while the rebuild is still running, so the list can be trusted as
            // the table's content only after `rebuilt.ok`.
            auto onDay = [&written](const DayRecord& day) { written.push_back(day); };
            RebuildResult rebuilt;
            try {
                rebuilt = RebuildDailyBalances(dm, request.PartnerCode, kind, onDay, targets.setBalanceLabel,
                                               targets.showStatement, targets.keepOldRows);
            } catch (...) {
                ShowRecordGrid(targets.ledgerGrid, {});
                throw;
            }
            result.rowsWritten = rebuilt.rowsWritten;
            // A refusal is returned, not thrown. The days collected so far are left out of the
            // result, because they were rolled back.
            if (!rebuilt.ok) {
                ShowRecordGrid(targets.ledgerGrid, {});
                result.outcome = LedgerBuildResult::RebuildFailed;
                result.message = rebuilt.message;
                stamp.built = false;
                result.stamp = stamp;
                return result;
            }
            if (request.showWrittenRows)
                ShowRecordGrid(targets.ledgerGrid, written);
            else
                ShowRecordGrid(targets.ledgerGrid, {});
            // Moved out last, since the grid above still reads the list.
            result.writtenDays = std::move(written);
        }
        break;
    default:
        // A kind without a ledger leaves the outcome Unchanged, and the caller's earlier stamp
        // still holds.
        return result;
    }
    result.outcome = LedgerBuildResult::Built;
    result.stamp = stamp;
    return result;
}
