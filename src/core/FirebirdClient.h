#pragma once

#include <QString>
#include <QStringList>

// The Firebird client library. On Linux the program links it. On Windows it is the shop's own
// fbclient.dll, loaded when a database is first opened (the program itself does not import it, so
// a workstation without Firebird still starts and says what is missing): beside the program, else
// in the folder of the default Firebird instance that Firebird's installer records in the registry,
// else on PATH.
namespace fbclient {

// Where fbclient.dll is looked for, in order: programDir, the instance folder and its "bin" (older
// installations keep the client there), then each folder of pathVariable (split at ';').
QStringList SearchPlaces(const QString& programDir, const QString& instanceDir, const QString& pathVariable);

// The instance folder that Firebird's installer records: value DefaultInstance of the key
// "HKEY_LOCAL_MACHINE\SOFTWARE\Firebird Project\Firebird Server\Instances" (empty when none, and
// always off Windows).
QString DefaultInstanceDir();

// Loads the client if it is not loaded yet. Empty when it is ready; otherwise the Korean message
// for the user, naming fbclient.dll and the places looked at. A later call searches again.
QString EnsureLoaded();

// The message for a client not found (looked: the places tried) or found but not loadable.
QString MissingMessage(const QStringList& looked);
QString UnloadableMessage(const QString& path, unsigned long code);

} // namespace fbclient
