#include "core/UndoFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace undo_file {

QString NewPath(const QString& folder, const QDateTime& created, QString* why)
{
    if (!QDir().mkpath(folder)) {
        *why = folder;
        return {};
    }
    const QString stamp = created.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path;
    for (int n = 0; path.isEmpty() || QFile::exists(path) || QFile::exists(path + QLatin1String(RestoredSuffix)); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2%3").arg(stamp).arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(Suffix)));
    return path;
}

bool Write(const QString& path, const QJsonObject& run, QString* why)
{
    return Write(path, QJsonDocument(run).toJson(QJsonDocument::Compact), why);
}

bool Write(const QString& path, const QByteArray& json, QString* why)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = file.errorString();
        return false;
    }
    file.write(json);
    if (!file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace undo_file
