#pragma once

#include "core/AppState.h"
#include "ledger/BalanceComparison.h"
#include "ledger/LedgerBuilder.h"
#include "ledger/LedgerStamp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TDM;
struct AppState;

// "전체조회기록": BuildLedger for every partner of one kind, in the order the database lists them.
// On SQL Server each run rebuilds the partner's daily balances; on Firebird it only builds the
// ledger on screen. The ledger tab steps it one partner at a time from the long-run runner:
//   int n = repair.begin(kind, showWrittenRows);   // lists the partners
//   runner: step(0) ... step(n - 1), false only when the server was lost
//   repair.result()                                     // what was done; never throws
// start() does the same at once on the caller's thread. Callbacks (all optional):
//   partnerListed(code, name)  the tab's lists of the partners to go through
//   partnerStarting(step)      the partner box, the carried-over box, the shared partner
//   partnerDone(step, built)   the progress label, built.stamp kept for "기록"
//   partnerFailed(step, why)   the partner reached but not built
// The state given (LedgerKind, PartnerCode, PartnerName) is set before each partner, so after the
// run it names the last partner. requestStop() ends start() before the next partner.
class AllPartnerRepair
{
public:
    struct Step
    {
        int index = 0;
        QString code;
        QString name;
        QString partnerBox;   // "(" + code + ")" + name
        QString carriedOver;  // "0"
        QString progress;     // "진행: " + (index + 1) + " / " + count
    };

    // What the run did to one partner: its balance days changed (how many), stayed the same, or it
    // failed (why; on SQL Server its old rows stay).
    struct PartnerOutcome
    {
        enum State { Changed, Same, Failed };
        QString code;
        QString name;
        State state = Same;
        int changedDays = 0;
        QString reason;
    };

    struct Callbacks
    {
        std::function<void(const QString& code, const QString& name)> partnerListed;
        std::function<void(const Step&)> partnerStarting;
        std::function<void(const Step&, const LedgerBuildResult&)> partnerDone;
        // The partner's ledger could not be built; what the grid holds of it is not to be used.
        std::function<void(const Step&, const QString& reason)> partnerFailed;
    };

    struct Result
    {
        int listed = 0;
        int processed = 0;
        bool stopped = false;          // requestStop() ended the run early
        // Whether the run wrote the balances (SQL Server, or recording the differing partners); a
        // Firebird repair only compares what "기록" would write with what is stored.
        bool wrote = false;
        QString listError;             // the partner list failed (kept, as the run goes on with what was listed)
        QString error;                 // the server was lost; the run ended there
        LedgerStamp lastStamp;         // the ledger left on screen
        // One per partner reached, in list order. A partner that fails is listed with its reason and
        // the run goes on with the next (partnerDone is not called for it).
        std::vector<PartnerOutcome> outcomes;
        int count(PartnerOutcome::State state) const;
    };

    AllPartnerRepair(TDM& dm, AppState& state, LedgerTargets targets, Callbacks callbacks);

    // kind: the sales customers or the purchase suppliers; any other kind lists nothing.
    // The whole run at once, on the caller's thread.
    Result start(LedgerKind kind, bool showWrittenRows = true);
    void requestStop() { m_stopRequested = true; }

    // The same run one partner at a time, for a runner that steps from the event loop: begin()
    // lists the partners and returns how many; step(i) processes partner i and returns false only when the
    // server was lost (result().error says why). A failed partner list that lost the server lists none.
    int begin(LedgerKind kind, bool showWrittenRows = true);
    bool step(int index);
    Result& result() { return m_result; }

private:
    TDM& m_dm;
    AppState& m_state;
    // The caller's targets, except that on SQL Server the rows the rebuild replaces also give the
    // partner's balances before it (m_before), so that one read serves the undo file and the comparison.
    LedgerTargets m_targets;
    std::vector<StoredBalance> m_before;
    bool m_beforeRead = false;
    Callbacks m_callbacks;
    bool m_stopRequested = false;
    bool m_showWrittenRows = true;
    LedgerKind m_kind = LedgerKind::None;
    std::vector<std::pair<QString, QString>> m_partners;
    Result m_result;
};
