/*
 * On Windows this tries the path in the local encoding, then the short name, and gives back the
 * lossy local bytes when neither can carry the name.
 */
#include "core/NarrowPath.h"

#include <QDir>
#include <QFile>

#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

QByteArray NarrowPath(const QString& path)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    const QByteArray local = native.toLocal8Bit();
    if (QString::fromLocal8Bit(local) == native)
        return local;
    const auto* wide = reinterpret_cast<const wchar_t*>(native.utf16());
    const DWORD size = GetShortPathNameW(wide, nullptr, 0);
    if (size > 0) {
        std::wstring shortName(size, L'\0');
        const DWORD written = GetShortPathNameW(wide, shortName.data(), size);
        // Success returns the length without the terminator, so it stays below size; a larger
        // value means the buffer was too small.
        if (written > 0 && written < size) {
            shortName.resize(written);
            return QString::fromStdWString(shortName).toLocal8Bit();
        }
    }
    return local;
#else
    return QFile::encodeName(path);
#endif
}
