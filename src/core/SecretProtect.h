#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How this system keeps a setting's secret at rest; the one platform file behind the secret store.
//
// Windows: DPAPI (CryptProtectData) in the user's scope, with an entropy of our own bound to the
// setting, so only the same account on the same machine reads the value back, wherever the file
// lies and whoever may read the folder.
// Elsewhere: the value in a file that only its owner may read (mode 0600); the stored form carries a
// check sum, so a damaged or hand-edited entry reads as unreadable rather than as a wrong secret.
namespace secret_protect {

// The form this system writes, named in front of every stored value: "dpapi" or "owner". A value
// in another form (a file brought from another system) does not read here.
QString scheme();

// `purpose` names the setting ("Firebird/Password"): a stored value moved to another key does not
// read. nullopt, and why in *error (never the value), when the system refuses.
std::optional<QByteArray> protect(const QByteArray& plain, const QString& purpose, QString* error);
std::optional<QByteArray> unprotect(const QByteArray& stored, const QString& purpose, QString* error);

// Who may read a file. Windows: the values guard themselves, so a file there is OwnerOnly.
// NotAFile: something else (a folder) stands at the path.
enum class FileAccess { Missing, OwnerOnly, OthersMayRead, OtherOwner, NotAFile };
FileAccess fileAccess(const QString& path);
// Takes every permission of the group and of others away from a file of ours.
bool restrictToOwner(const QString& path);

} // namespace secret_protect
