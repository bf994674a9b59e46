#pragma once

#include <QString>

// Deleting a key of the current user's registry, with its values and subkeys; its parent keys stay. The path uses backslashes, as the registry does:
// "Software\CoolTrayIcon\KivoAdd".
//
// On Windows this is the registry itself (HKEY_CURRENT_USER, through QSettings' native format).
// Elsewhere there is no registry, so a stand-in store keeps the same tree in an INI file:
// <generic config folder>/KivoAdd/HKEY_CURRENT_USER.ini (for example
// ~/.config/KivoAdd/HKEY_CURRENT_USER.ini), one section per first path element, the rest of the
// path in the key names (an empty key holds nothing there, so it has no line). SetStandInStore()
// points it elsewhere (tests do).
namespace registry {

bool DeleteCurrentUserKey(const QString& keyPath);

// The stand-in store's file (unused on Windows).
QString StandInStore();
void SetStandInStore(const QString& filePath);

// One value of a current-user key (empty when missing), and writing one; the registry on Windows,
// the stand-in store elsewhere.
QString CurrentUserValue(const QString& keyPath, const QString& name);
void SetCurrentUserValue(const QString& keyPath, const QString& name, const QString& value);

} // namespace registry
