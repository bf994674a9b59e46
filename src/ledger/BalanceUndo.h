#pragma once

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/Settings.h"  // UndoFolder
#include "core/UndoJournal.h"

#include <QDateTime>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

// The way back from a rewrite of daily balances: before a partner's SAL_JAINFO rows of one side are
// replaced ("기록", the SQL Server rebuild, the all-partner repair), they are read and kept in a file
// of our own beside the program, one file per run; "되돌리기" puts the last run's rows back.

// One partner's rows as they stood: the columns as the table names them, every value as text (NULL
// as an empty text).
struct PartnerBalanceSnapshot
{
    QString code;
    LedgerKind kind = LedgerKind::None;
    QStringList columns;
    std::vector<QStringList> rows;
};

// Where a run wrote: the back end and the database (never a password), and the partners it changed.
struct UndoRun
{
    BackendKind backend = BackendKind::None;
    QString database;
    QDateTime created;
    std::vector<PartnerBalanceSnapshot> partners;
};

// The database a link is open on, as an undo file names it: the Firebird service ("host:path") or
// the SQL Server host and database, without any secret.
QString UndoDatabaseName(const TDM& dm, DbLink link);

// Reads the rows a rewrite of the partner's side would replace. Throws DbError.
PartnerBalanceSnapshot SnapshotBalances(TDM& dm, DbLink link, BackendKind backend, const QString& partnerCode,
                                        LedgerKind kind);

// One run's file (see undo_file::Journal), one entry a partner.
class UndoJournal
{
public:
    UndoJournal(QString folder, BackendKind backend, QString database);

    // Keeps the partner's rows; false (and `error` says why) when the file could not be written, in
    // which case the caller must not rewrite the partner. A partner the run already kept keeps its
    // first rows: those are the ones from before the run.
    bool add(PartnerBalanceSnapshot snapshot, QString* error);
    // The run has ended (done or stopped): the part is folded into the file. False (and `error`) when
    // it could not be; every partner is still kept, the part beside the file is read with it.
    bool finish(QString* error = nullptr);
    const QString& path() const { return m_journal.path(); }
    int partnerCount() const { return m_journal.count(); }

private:
    UndoJournal(QString folder, BackendKind backend, QString database, const QDateTime& created);

    undo_file::Journal m_journal;
    QSet<QPair<QString, int>> m_kept;
};

// The newest run of the folder that has not been restored; nullopt when there is none. A file that
// cannot be read, or whose content is not what this program writes (a value that is not a text, a
// field missing, cut-off JSON), gives nullopt and the reason, naming the file and the first bad place.
struct LoadedUndo
{
    QString path;
    UndoRun run;
};
std::optional<LoadedUndo> LoadLastUndo(const QString& folder, QString* error);

struct RestoreResult
{
    int restored = 0;  // partners put back
    QString refusal;   // nothing was written, and why
};

// Puts every partner of the run back to its kept rows, in one transaction: each partner's side loses
// its current rows and gets the kept ones. Before anything is written every value is checked against
// the table's columns as the catalogue declares them and against what the layout means (the partner
// code and side the file names for the rows, dates, amounts); the first bad value refuses the whole
// file. Refused as well when the link is open on another back end or database than the run's. A
// restored file is marked so it is not restored twice.
RestoreResult RestoreUndo(TDM& dm, DbLink link, const LoadedUndo& undo);
