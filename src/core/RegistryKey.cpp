#include "core/RegistryKey.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

QString& storeOverride()
{
    static QString path;
    return path;
}

// Outer separators go, so "\Software\KivoAdd\" becomes "Software/KivoAdd" and callers can append
// "/" and a value name.
QString toSettingsPath(const QString& keyPath)
{
    QString p = keyPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

std::unique_ptr<QSettings> openCurrentUser()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    const QString file = registry::StandInStore();
    QDir().mkpath(QFileInfo(file).absolutePath());
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
#endif
}

} // namespace

namespace registry {

QString StandInStore()
{
    if (!storeOverride().isEmpty())
        return storeOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/KivoAdd/HKEY_CURRENT_USER.ini");
}

void SetStandInStore(const QString& filePath)
{
    storeOverride() = filePath;
}

bool DeleteCurrentUserKey(const QString& keyPath)
{
    const QString path = toSettingsPath(keyPath);
    // A path of nothing but slashes is empty by now too, and QSettings::remove() with an empty
    // string clears the whole current group.
    if (path.isEmpty())
        return false;  // never the whole hive
    auto settings = openCurrentUser();
    // Removing a group removes every value and subkey below it, and only those: a sibling whose
    // name merely starts the same ("KivoAdd2") is another group.
    settings->remove(path);
    // The removal may still be pending until sync(), so status() is asked only after it.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString CurrentUserValue(const QString& keyPath, const QString& name)
{
    auto settings = openCurrentUser();
    return settings->value(toSettingsPath(keyPath) + QLatin1Char('/') + name).toString();
}

void SetCurrentUserValue(const QString& keyPath, const QString& name, const QString& value)
{
    auto settings = openCurrentUser();
    settings->setValue(toSettingsPath(keyPath) + QLatin1Char('/') + name, value);
    settings->sync();
}

} // namespace registry
