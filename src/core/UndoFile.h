#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The files the rewrites keep for "되돌리기" (the ledger's balances, the points check's values): one
// JSON file per run, rewritten whole as the run goes on; a restored one is renamed with ".restored".
namespace undo_file {

inline constexpr auto Suffix = ".json";
inline constexpr auto RestoredSuffix = ".restored";

// A new file in `folder` (made when missing) for a run created at `created`: the name sorts by
// time, a counter keeps two runs of one millisecond apart. Empty, with `why`, when the folder
// cannot be made.
QString NewPath(const QString& folder, const QDateTime& created, QString* why);

// The whole run written in place, all or nothing; false with `why` when it could not be.
bool Write(const QString& path, const QJsonObject& run, QString* why);
// The same for a run already turned into its JSON text.
bool Write(const QString& path, const QByteArray& json, QString* why);

} // namespace undo_file
