/*
 * Runs the ledger build for each listed partner and records whether its daily balances changed,
 * stayed the same or failed. begin() resets the run and lists the partners, step() handles one of
 * them, and start() drives both in a loop. The balances before and after are compared in step();
 * on SQL Server the old ones arrive through the keepOldRows hook while BuildLedger runs, on
 * Firebird they are read beforehand. One partner's failure is noted and the run goes on, but a
 * lost connection ends it.
 */
#include "ledger/AllPartnerRepair.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "ledger/BalanceComparison.h"
#include "ledger/BalanceRecords.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"

#include <algorithm>
#include <utility>
#include <vector>

AllPartnerRepair::AllPartnerRepair(TDM& dm, AppState& state, LedgerTargets targets, Callbacks callbacks)
    : m_dm(dm), m_state(state), m_targets(std::move(targets)), m_callbacks(std::move(callbacks))
{
    // The caller's hook is moved into the lambda before the lambda takes its place, so it still
    // runs and its refusal and error text are passed on. The lambda holds `this`, so the object
    // must stay where it is: a copy's hook would fill the original's m_before.
    m_targets.keepOldRows = [this, keep = std::move(m_targets.keepOldRows)](const PartnerBalanceSnapshot& oldRows,
                                                                            QString* error) {
        m_before = StoredBalancesOf(oldRows, backend::SqlServer);
        m_beforeRead = true;
        return !keep || keep(oldRows, error);
    };
}

AllPartnerRepair::Result AllPartnerRepair::start(LedgerKind kind, bool showWrittenRows)
{
    const int count = begin(kind, showWrittenRows);
    for (int i = 0; i < count; ++i) {
        // Looked at only between partners, and only here: a caller that uses step() directly has
        // to stop by itself. A request made during the last partner leaves `stopped` false, as
        // nothing was cut off.
        if (m_stopRequested) {
            m_result.stopped = true;
            break;
        }
        if (!step(i))
            break;
    }
    return m_result;
}

int AllPartnerRepair::begin(LedgerKind kind, bool showWrittenRows)
{
    m_result = {};
    m_result.wrote = m_state.BackendKind == backend::SqlServer;
    m_partners.clear();
    // Clears an earlier request, so requestStop() has an effect only once begin() has passed this
    // point.
    m_stopRequested = false;
    m_showWrittenRows = showWrittenRows;
    m_kind = kind == ledger_kind::SalesCustomer || kind == ledger_kind::PurchaseSupplier ? kind : LedgerKind::None;
    if (m_kind == LedgerKind::None)
        return 0;
    // Reached only for a supported kind; with any other the shared state keeps its old value.
    m_state.LedgerKind = m_kind;

    const DbLink link = ReadLink(m_state.BackendKind);
    try {
        m_dm.forEachRow(link, ledger_sql::partnerList(m_kind), {}, [&](const RowView& row) {
            m_partners.emplace_back(row.at(0), row.at(1));
            if (m_callbacks.partnerListed)
                m_callbacks.partnerListed(row.at(0), row.at(1));
        });
    } catch (const DbError& e) {
        // As far as the list came, its partners are processed; a lost server ends the run at once.
        m_result.listError = e.message();
        // partnerListed may already have been called for partners that are dropped here. Any other
        // failure keeps them: if the list breaks after 5 rows, those 5 are run and listError is
        // set.
        if (e.connectionGone()) {
            m_result.error = e.message();
            m_partners.clear();
        }
    } catch (const std::exception& e) {
        m_result.listError = QString::fromStdString(e.what());
    }
    m_result.listed = static_cast<int>(m_partners.size());
    return m_result.listed;
}

int AllPartnerRepair::Result::count(PartnerOutcome::State state) const
{
    return static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(), [state](const PartnerOutcome& o) { return o.state == state; }));
}

bool AllPartnerRepair::step(int i)
{
    // This false leaves result().error as it was, unlike the one for a lost connection.
    if (i < 0 || i >= m_result.listed)
        return false;
    // These are references into m_partners, so a callback must not call begin() during a step,
    // which would clear the list beneath them.
    const auto& [code, name] = m_partners[static_cast<size_t>(i)];
    const Step step{i, code, name, ledger_text::partnerBox(code, name), ledger_text::noCarriedOver(),
                    ledger_text::progress(i, m_result.listed)};
    // Set before the callback, so that partnerStarting already sees the new partner in the shared
    // state.
    m_state.PartnerCode = code;
    m_state.PartnerName = name;
    if (m_callbacks.partnerStarting)
        m_callbacks.partnerStarting(step);

    LedgerRequest request;
    request.activePage = LedgerPage::Ledger;
    request.partnerBox = step.partnerBox;
    request.BackendKind = m_state.BackendKind;
    request.LedgerKind = m_kind;
    request.PartnerCode = code;
    request.showWrittenRows = m_showWrittenRows;
    const bool sqlServer = m_state.BackendKind == backend::SqlServer;
    PartnerOutcome outcome{code, name, PartnerOutcome::Same, 0, {}};
    // Adds the partner to the outcomes but not to `processed`: with 5 partners reached and 1
    // failed, there are 5 outcomes and `processed` is 4.
    const auto failed = [&](const QString& reason) {
        outcome.state = PartnerOutcome::Failed;
        outcome.reason = reason;
        m_result.outcomes.push_back(outcome);
        if (m_callbacks.partnerFailed)
            m_callbacks.partnerFailed(step, reason);
    };
    LedgerBuildResult built;
    try {
        // Cleared first, so that a partner that fails does not leave the stamp of the one before
        // it.
        m_result.lastStamp = {};
        // On SQL Server the rebuild reads the rows it replaces (m_before, through keepOldRows); on
        // Firebird nothing is written and the stored rows are read here.
        m_before.clear();
        // Turns true only if the build calls the keepOldRows hook. If it does not, no comparison
        // is made on SQL Server and the partner counts as the same with 0 days.
        m_beforeRead = false;
        if (!sqlServer)
            m_before = ReadStoredBalances(m_dm, code, m_kind, m_state.BackendKind);
        built = BuildLedger(m_dm, request, m_targets);
        if (built.outcome == LedgerBuildResult::RebuildFailed) {
            // Rolled back: the partner keeps its old rows.
            failed(built.message);
            return true;
        }
        // What changed: on SQL Server the rows the rebuild wrote (committed in the transaction that
        // deleted the old ones, so they are the side's rows now; a rebuild that did not run changed
        // nothing), on Firebird the rows "기록" would write from the ledger built (the repair itself
        // writes nothing there).
        if (!sqlServer)
            outcome.changedDays = ChangedDays(CompareBalances(std::move(m_before),
                                                              BalanceRowsFromLedger(built.partnerLedger, code, name, 0)));
        else if (m_beforeRead)
            outcome.changedDays = ChangedDays(CompareBalances(std::move(m_before), StoredBalancesOf(built.writtenDays)));
        outcome.state = outcome.changedDays > 0 ? PartnerOutcome::Changed : PartnerOutcome::Same;
    } catch (const DbError& e) {
        // A partner hit by a lost connection is still listed as failed before the run ends, so the
        // outcomes show how far it came.
        failed(e.message());
        if (e.connectionGone()) {
            m_result.error = ledger_text::repairFailed(code, e.message());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        failed(QString::fromStdString(e.what()));
        return true;
    }
    m_result.outcomes.push_back(outcome);
    ++m_result.processed;
    // Any outcome other than Built leaves the stamp empty. partnerDone is still called for it, so
    // the callback has to look at built.outcome itself.
    if (built.outcome == LedgerBuildResult::Built)
        m_result.lastStamp = built.stamp;
    // Outside the try block: an exception from this callback leaves step() with the partner
    // already recorded, and is not counted as its failure.
    if (m_callbacks.partnerDone)
        m_callbacks.partnerDone(step, built);
    return true;
}
