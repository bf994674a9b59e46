/*
 * Records freshly computed balances for a list of partners, one partner per step, so the caller
 * can act between partners. Each step rebuilds the ledger from the database, plans the rows,
 * compares them with the stored ones and writes when they differ. The writes of a run share one
 * undo journal. A partner that fails is noted in the result and the run goes on; a lost connection
 * ends it.
 */
#include "ledger/RepairRecording.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "ledger/BalanceComparison.h"
#include "ledger/BalanceRecords.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerBuilder.h"
#include "ledger/LedgerColumns.h"
#include "ledger/LedgerTexts.h"

#include <utility>

RepairRecording::RepairRecording(TDM& dm, LedgerKind kind, std::vector<Partner> partners, const QString& undoFolder)
    : m_dm(dm), m_kind(kind), m_partners(std::move(partners)),
      m_journal(std::make_unique<UndoJournal>(undoFolder, backend::Firebird, UndoDatabaseName(dm, DbLink::IB_Connection1)))
{
    m_result.wrote = true;
    m_result.listed = count();
}

// Defaulted here because destroying the unique_ptr needs UndoJournal to be a complete type.
RepairRecording::~RepairRecording() = default;

QString RepairRecording::undoPath() const { return m_journal->path(); }

// Partners whose outcome was Same or Failed are left out.
std::vector<RepairRecording::Partner> RepairRecording::differing(const AllPartnerRepair::Result& result)
{
    std::vector<Partner> out;
    for (const auto& o : result.outcomes)
        if (o.state == AllPartnerRepair::PartnerOutcome::Changed)
            out.push_back({o.code, o.name});
    return out;
}

// An index outside the list returns false and leaves the journal alone. The last partner still
// returns true if its connection held, so false doesn't mark a normal end. Finishing is tied to
// the last index, so the steps must run in ascending order.
bool RepairRecording::step(int index)
{
    if (index < 0 || index >= count())
        return false;
    const bool goOn = recordPartner(index);
    // The run has ended: its undo file is left whole. A stopped run folds when the journal goes.
    if (!goOn || index == count() - 1)
        m_journal->finish();
    return goOn;
}

bool RepairRecording::recordPartner(int index)
{
    const Partner& partner = m_partners[static_cast<size_t>(index)];
    using O = AllPartnerRepair::PartnerOutcome;
    O outcome{partner.code, partner.name, O::Same, 0, {}};
    // Stores the outcome itself, so the caller must return straight after it; falling through to
    // the end would list the partner twice.
    const auto failed = [&](const QString& reason) {
        outcome.state = O::Failed;
        outcome.reason = reason;
        m_result.outcomes.push_back(outcome);
    };

    AppState state;
    state.BackendKind = backend::Firebird;
    state.LedgerKind = m_kind;
    state.PartnerCode = partner.code;
    state.PartnerName = partner.name;
    try {
        // The ledger as the vouchers stand now, not as the repair saw them.
        GridModel ledgerGrid(2, kLedgerColumnCount);
        LedgerRequest request;
        request.activePage = LedgerPage::Ledger;
        request.partnerBox = ledger_text::partnerBox(partner.code, partner.name);
        request.BackendKind = backend::Firebird;
        request.LedgerKind = m_kind;
        request.PartnerCode = partner.code;
        const LedgerBuildResult built = BuildLedger(m_dm, request, LedgerTargets{ledgerGrid, {}, {}, {}, {}});
        if (built.outcome != LedgerBuildResult::Built) {
            failed(built.message.isEmpty() ? ledger_text::nothingToRecord() : built.message);
            return true;
        }
        const RecordPlan plan = PlanRecord(m_dm, state, built.partnerLedger, built.stamp, ledger_text::noCarriedOver());
        if (!plan.refusal.isEmpty()) {
            failed(plan.refusal);
            return true;
        }
        // Identical balances skip the write, and the outcome keeps its initial state Same with 0
        // changed days.
        const BalanceComparison comparison = CompareBalances(ReadStoredBalances(m_dm, partner.code, m_kind), plan.rows);
        if (!comparison.identical()) {
            const RecordResult written = WriteRecord(m_dm, state, plan.rows, m_journal.get());
            if (!written.written) {
                // A lost server shows at the next partner's first statement, which ends the run.
                failed(written.message);
                return true;
            }
            outcome.state = O::Changed;
            outcome.changedDays = ChangedDays(comparison);
        }
    } catch (const DbError& e) {
        failed(e.message());
        // Further partners would meet the same dead connection, so the error is set for the whole
        // run and false stops it.
        if (e.connectionGone()) {
            m_result.error = ledger_text::repairFailed(partner.code, e.message());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        failed(QString::fromStdString(e.what()));
        return true;
    }
    m_result.outcomes.push_back(outcome);
    // Counts partners that ended as Same or Changed; failed ones returned earlier and appear just
    // in the outcomes.
    ++m_result.processed;
    return true;
}
