#pragma once

#include "core/AppSettings.h"
#include "core/AppState.h"
#include "core/DataModule.h"

#include <QString>

#include <memory>

class TGlobal;

// The back end named by [SYSTEM] APPName of "Environment.ini": "KIVOII.exe" is Firebird,
// "KIVOStationery.exe" SQL Server, anything else (the read default "Null" too) none. The comparison is
// exact, letter case included, as the store product writes the name.
BackendKind BackendKindForAppName(const QString& appName);

namespace app_name {
inline const QString Firebird = QStringLiteral("KIVOII.exe");
inline const QString SqlServer = QStringLiteral("KIVOStationery.exe");
} // namespace app_name

// The working Firebird database as the settings name it: host and path from "Environment.ini",
// user, password and lock time-out from "KivoAdd.ini".
FirebirdTarget FirebirdTargetFromSettings(const TGlobal& global, const AppSettings& settings);

// Opens the database that "Environment.ini" names ([SYSTEM] APPName) with the settings given, and
// returns its back end; None (nothing opened) for an APPName that names neither. Throws what the
// data module throws when the database cannot be opened.
BackendKind OpenConfiguredDatabase(TDM& dm, const TGlobal& global, const AppSettings& settings);

// The configured Firebird database, opened on a thread of its own (see FirebirdOpening); none when the
// settings name another back end or a secret must be asked for first.
std::unique_ptr<FirebirdOpening> StartConfiguredFirebird(const TGlobal& global);

// The same database reached through the host typed into the host box: the text trimmed, then
// "/" and the reconnect port (the Firebird client's "host/port" form).
FirebirdTarget ReconnectTarget(const QString& hostBoxText, const TGlobal& global, const AppSettings& settings);
