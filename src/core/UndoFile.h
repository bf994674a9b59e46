#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The files the rewrites keep for "되돌리기" (the ledger's balances, the points check's values): one
// JSON file per run, written whole (atomically); a restored one is renamed with ".restored". A long
// run may append its later entries, one line each, to a ".part" file beside it until it folds them in.
namespace undo_file {

inline constexpr auto Suffix = ".json";
inline constexpr auto RestoredSuffix = ".restored";
inline constexpr auto PartSuffix = ".part";

// A new file in `folder` (made when missing) for a run created at `created`: the name sorts by
// time, a counter keeps two runs of one millisecond apart. Empty, with `why`, when the folder
// cannot be made.
QString NewPath(const QString& folder, const QDateTime& created, QString* why);

// The whole run written in place, all or nothing; false with `why` when it could not be.
bool Write(const QString& path, const QJsonObject& run, QString* why);
// The same for a run already turned into its JSON text.
bool Write(const QString& path, const QByteArray& json, QString* why);

// Appends `bytes` to the file at `path` (made when missing) and syncs it to disk before returning
// true. The file is first cut back to `expected` bytes, the end of the last append that succeeded,
// so that what a failed append left is never followed by a good line.
bool Append(const QString& path, qint64 expected, const QByteArray& bytes, QString* why);

// The bytes Write and Append have written in this process (what a run costs the disk).
qint64 BytesWritten();

} // namespace undo_file
