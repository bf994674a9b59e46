#include "core/UndoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace undo_file {

namespace {

std::atomic<qint64> g_written{0};

bool syncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    // QFile keeps a file opened by name behind a handle of its own: a second one flushes the same
    // cached data.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(file.fileName()).utf16()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool synced = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return synced;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A file just made is only found after a crash once its folder's entry is on disk too.
void syncFolder([[maybe_unused]] const QString& path)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace

QString NewPath(const QString& folder, const QDateTime& created, QString* why)
{
    if (!QDir().mkpath(folder)) {
        *why = folder;
        return {};
    }
    const QString stamp = created.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path;
    for (int n = 0; path.isEmpty() || QFile::exists(path) || QFile::exists(path + QLatin1String(RestoredSuffix)) ||
                    QFile::exists(path + QLatin1String(PartSuffix));
         ++n)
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
    g_written += json.size();
    if (!file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

bool Append(const QString& path, qint64 expected, const QByteArray& bytes, QString* why)
{
    QFile file(path);
    const bool made = !file.exists();
    if (!file.open(QIODevice::ReadWrite)) {
        *why = file.errorString();
        return false;
    }
    if (file.size() != expected && !file.resize(expected)) {
        *why = file.errorString();
        return false;
    }
    if (!file.seek(expected)) {
        *why = file.errorString();
        return false;
    }
    const qint64 wrote = file.write(bytes);
    g_written += qMax<qint64>(wrote, 0);
    if (wrote != bytes.size() || !file.flush() || !syncToDisk(file)) {
        *why = file.errorString().isEmpty() ? QDir::toNativeSeparators(path) : file.errorString();
        return false;
    }
    if (made)
        syncFolder(path);
    return true;
}

qint64 BytesWritten() { return g_written.load(); }

} // namespace undo_file
