#pragma once

#include "core/AppState.h"
#include "ledger/AllPartnerRepair.h"

#include <QString>

#include <memory>
#include <vector>

class TDM;
class UndoJournal;

// Records the balances of partners that a Firebird all-partner repair found different from what
// "기록" would write. Each partner goes the way "기록" goes: its ledger built afresh from the vouchers,
// the same checks (PlanRecord, with no carried-over balance), the comparison with the stored days, its
// old rows kept in one undo file for the whole run, and one transaction of its own (WriteRecord). A
// partner whose stored days already agree is left alone. Stepped one partner at a time:
//   RepairRecording rec(dm, kind, partners, UndoFolder());
//   for i in 0..count()-1: if (!rec.step(i)) break;   // false only when the server was lost
//   rec.result()                                       // listed as the SQL Server run lists its partners
class RepairRecording
{
public:
    struct Partner
    {
        QString code;
        QString name;
    };

    RepairRecording(TDM& dm, LedgerKind kind, std::vector<Partner> partners, const QString& undoFolder);
    ~RepairRecording();
    RepairRecording(const RepairRecording&) = delete;
    RepairRecording& operator=(const RepairRecording&) = delete;

    int count() const { return static_cast<int>(m_partners.size()); }
    bool step(int index);
    AllPartnerRepair::Result& result() { return m_result; }
    // The undo file of the run ("되돌리기" puts the newest back); empty until a partner was kept.
    QString undoPath() const;

    // The differing partners of a Firebird repair's result, in its order (what the offer preselects).
    static std::vector<Partner> differing(const AllPartnerRepair::Result& result);

private:
    bool recordPartner(int index);

    TDM& m_dm;
    LedgerKind m_kind;
    std::vector<Partner> m_partners;
    std::unique_ptr<UndoJournal> m_journal;
    AllPartnerRepair::Result m_result;
};
