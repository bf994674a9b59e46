#include "core/FirebirdClient.h"

#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace fbclient {

namespace {
const QString kFile = QStringLiteral("fbclient.dll");
}

QStringList SearchPlaces(const QString& programDir, const QString& instanceDir, const QString& pathVariable)
{
    QStringList places;
    auto add = [&](const QString& dir) {
        const QString trimmed = dir.trimmed();
        if (trimmed.isEmpty())
            return;
        const QString file = QDir::toNativeSeparators(QDir::cleanPath(QDir(trimmed).filePath(kFile)));
        if (!places.contains(file, Qt::CaseInsensitive))
            places << file;
    };
    add(programDir);
    if (!instanceDir.trimmed().isEmpty()) {
        add(instanceDir);
        add(QDir(instanceDir.trimmed()).filePath(QStringLiteral("bin")));
    }
    for (const QString& dir : pathVariable.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString d = dir.trimmed();
        if (d.size() > 1 && d.startsWith(QLatin1Char('"')) && d.endsWith(QLatin1Char('"')))
            d = d.mid(1, d.size() - 2);
        add(d);
    }
    return places;
}

QString DefaultInstanceDir()
{
#ifdef Q_OS_WIN
    QSettings instances(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances"),
                        QSettings::NativeFormat);
    return instances.value(QStringLiteral("DefaultInstance")).toString().trimmed();
#else
    return {};
#endif
}

QString MissingMessage(const QStringList& looked)
{
    QString text = QStringLiteral("Firebird 클라이언트(fbclient.dll)를 찾지 못해 데이터베이스를 열 수 없습니다.\n찾아본 곳:");
    for (const QString& place : looked)
        text += QStringLiteral("\n  ") + place;
    text += QStringLiteral("\nFirebird(64비트)를 설치하거나 fbclient.dll을 프로그램 폴더에 두고 다시 접속하세요.");
    return text;
}

QString UnloadableMessage(const QString& path, unsigned long code)
{
    return QStringLiteral("Firebird 클라이언트(fbclient.dll)를 불러오지 못했습니다: %1 (오류 %2)\n"
                          "이 프로그램은 64비트입니다. 64비트 Firebird의 fbclient.dll이 필요합니다.")
        .arg(path)
        .arg(code);
}

QString EnsureLoaded()
{
#ifdef Q_OS_WIN
    static HMODULE loaded = nullptr;
    if (loaded)
        return {};
    const QStringList places =
        SearchPlaces(ProgramDir(), DefaultInstanceDir(), qEnvironmentVariable("PATH"));
    QString firstFailure;
    for (const QString& place : places) {
        if (!QFileInfo(place).isFile())
            continue;
        // The client's own libraries (the C runtime, its plugins) sit beside it: search there first.
        loaded = LoadLibraryExW(reinterpret_cast<const wchar_t*>(place.utf16()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        // The program's calls go through a delay-load import of "fbclient.dll", which now finds
        // this module already loaded.
        if (loaded)
            return {};
        if (firstFailure.isEmpty())
            firstFailure = UnloadableMessage(place, GetLastError());
    }
    return firstFailure.isEmpty() ? MissingMessage(places) : firstFailure;
#else
    return {};
#endif
}

} // namespace fbclient
