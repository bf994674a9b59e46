#pragma once

#include "ledger/LedgerBuilder.h"
#include "ledger/LedgerStamp.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDM;
struct AppState;

// "전체조회기록": BuildLedger for every partner of one kind, in the order the database lists them.
// On SQL Server each run rebuilds the partner's daily balances; on Firebird it only builds the
// ledger on screen. Runs on the caller's thread; the window stays current through the callbacks.
//
// Wiring (btnAllRepairClick):
//   btnAllRepair off; clear cbNoCode and cbNoName;
//   AllPartnerRepair::Result r = m_repair.start(cbBuyerGB->currentIndex(), cbMiss->isChecked());
//   btnAllRepair on (always: start() never throws); r.error for the user.
// Callbacks (all optional):
//   partnerListed(code, name)  add the partner to cbNoCode / cbNoName
//   partnerStarting(step)      select item step.index in both lists, txtBuyerNm := step.partnerBox
//                              (repaint), txtZan := step.carriedOver
//   partnerDone(step, built)   refresh sgMI, Label65 := step.progress, keep built.stamp for "기록"
// The shared state (LedgerKind, PartnerCode, PartnerName) is set before each partner, so after the
// run it names the last partner. requestStop() (from a callback, e.g. a Stop button served while the
// window processes events there) ends the run before the next partner.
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
        QString progress;     // "진행수: " + index
    };

    struct Callbacks
    {
        std::function<void(const QString& code, const QString& name)> partnerListed;
        std::function<void(const Step&)> partnerStarting;
        std::function<void(const Step&, const LedgerBuildResult&)> partnerDone;
    };

    struct Result
    {
        int listed = 0;
        int processed = 0;
        bool stopped = false;          // requestStop() ended the run early
        QString listError;             // the partner list failed (kept, as the run goes on with what was listed)
        QString error;                 // a partner failed (its ledger query, or its rebuild was rolled
                                       // back); the run stopped there, partnerDone was not called for it
        LedgerStamp lastStamp;         // the ledger left on screen
    };

    AllPartnerRepair(TDM& dm, AppState& state, LedgerTargets targets, Callbacks callbacks);

    // kindItem: the item of cbBuyerGB (0 "전체": nothing, 1 "매출처": kind 2, 2 "매입처": kind 3).
    Result start(int kindItem, bool cbMiss = true);
    void requestStop() { m_stopRequested = true; }

private:
    TDM& m_dm;
    AppState& m_state;
    LedgerTargets m_targets;
    Callbacks m_callbacks;
    bool m_stopRequested = false;
};
