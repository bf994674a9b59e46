#pragma once

#include "core/UndoJournal.h"
#include "members/PointsCheck.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDM;

// Rewriting members' stored points from their vouchers, one transaction per member, each member's
// values as they stood kept first in an undo file of the run (undo/points beside the program).
namespace points_fix {

using points_check::MemberPoints;
using points_check::Points;
using points_check::Triple;

// One member as a run found and left it.
struct UndoMember
{
    QString code;
    bool hadRow = false;
    Triple before;
    Triple after;
};

struct UndoRun
{
    BackendKind backend = BackendKind::None;
    QString database;  // where it was written, never with a secret
    QDateTime created;
    std::vector<UndoMember> members;
};

// The run's file (see undo_file::Journal), one entry a member, so that a run broken off keeps every
// member it changed.
class UndoJournal
{
public:
    UndoJournal(QString folder, BackendKind backend, QString database);
    bool add(const UndoMember& member, QString* error);
    // The run has ended: its entries folded into the one file (best effort; the file is read with
    // its part either way).
    void finish()
    {
        QString why;
        m_journal.finish(&why);
    }
    const QString& path() const { return m_journal.path(); }
    int memberCount() const { return m_journal.count(); }

private:
    UndoJournal(QString folder, BackendKind backend, QString database, const QDateTime& created);

    undo_file::Journal m_journal;
};

// "undo/points" beside the program.
QString UndoFolder();

enum class Outcome {
    Fixed,
    RowChanged,       // the stored values are no longer those the check read: left alone
    VouchersChanged,  // the vouchers say something else now: check again first
    NoMember,         // the member is gone
    Failed,           // the database refused, or the undo file could not be written
};

struct Result
{
    QString code;
    Outcome outcome = Outcome::Failed;
    QString reason;  // for Failed: the database's or the file's words
};

// Rewrites the member's three stored values from its vouchers as `checked` found them, or makes its
// points row, in one transaction; the values as they stood go into the journal first.
Result FixMember(TDM& dm, BackendKind backend, const MemberPoints& checked, UndoJournal& journal);

// The newest run of the folder not yet put back; nullopt and the reason (empty when there is none).
struct LoadedUndo
{
    QString path;
    UndoRun run;
};
std::optional<LoadedUndo> LoadLastUndo(const QString& folder, QString* error);

struct RestoreResult
{
    int restored = 0;
    QStringList refused;  // "code: reason" for each member changed again since the run
    QString refusal;      // nothing was done, and why
};
// Puts each member of the run back as it stood, where its values are still those the run wrote; the
// file is marked ".restored" when every member went back. Refused for another back end or database.
RestoreResult RestoreUndo(TDM& dm, BackendKind backend, const LoadedUndo& undo);

// The texts of the outcomes.
QString OutcomeText(Outcome outcome);

} // namespace points_fix
