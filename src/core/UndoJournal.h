#pragma once

#include "core/AppState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The undo file of a run that rewrites one entry after another (a partner's balances, a member's
// points), kept as the run goes; and its reading back.
namespace undo_file {

// Made with the first entry, so that a run broken off still keeps every entry it reached. Each
// further entry is appended as one line to "<file>.part" and synced, so that an entry costs what its
// own text costs; the part is folded into the file (rewritten whole, atomically) once it outgrows
// it, and at finish(), which then leaves the one file.
class Journal
{
public:
    // `head`: the run's own fields; the entries go in its array `listKey`.
    Journal(QString folder, const QDateTime& created, QJsonObject head, QString listKey);
    // Folds what finish() did not, best effort.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Keeps the entry; false (and `why`) when it could not be written, in which case the caller
    // must not rewrite what it describes.
    bool add(const QJsonObject& entry, QString* why);
    // The run has ended (done or stopped). False (and `why`) when the part could not be folded in;
    // every entry is still kept, the part beside the file is read with it.
    bool finish(QString* why);
    const QString& path() const { return m_path; }
    int count() const { return m_count; }

private:
    bool fold(QString* why);

    QString m_folder;
    QDateTime m_created;
    QJsonObject m_run;  // the run whole, when its text cannot be built in pieces
    QString m_listKey;
    int m_count = 0;
    // The file's text so far: the run's fields up to its list, and the entries, each turned into
    // JSON once.
    QByteArray m_head;
    QByteArray m_entries;
    QString m_path;
    qint64 m_fileBytes = 0;  // the file as last written whole
    qint64 m_partBytes = 0;  // the part file's good length
};

// A run's back end as its file names it ("firebird", "sqlserver"), and back; None for any other name.
QString BackendName(BackendKind backend);
BackendKind BackendFromName(const QString& name);

// The newest run of the folder that has not been restored; empty when there is none.
QString NewestRun(const QString& folder);

// A run's file read back with its part: the entries appended after the file was last written whole
// join its array `listKey`. A last line cut off or unreadable is an entry whose add() never returned
// true (what it describes was not rewritten).
struct RunRead
{
    enum class Problem { None, Unreadable, NotJson, NotObject };
    std::optional<QJsonObject> run;  // set when problem is None
    Problem problem = Problem::None;
    QString file;       // the file the problem is in (the run's, or its part's), as the system writes it
    QString detail;     // the system's or the parser's reason
    int offset = 0;     // NotJson: where in the file or line
    int partLine = 0;   // a problem in the part: its line, from 1
};
RunRead ReadRun(const QString& path, const QString& listKey);

// The run's file and its part renamed as restored, so that no later restore reads them again.
void MarkRestored(const QString& path);

} // namespace undo_file
