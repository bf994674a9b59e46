#include "core/BackendChoice.h"

#include "core/AppState.h"
#include "core/Global.h"
#include "core/Settings.h"
#include "core/SqlServerTarget.h"

BackendKind BackendKindForAppName(const QString& appName)
{
    if (appName == app_name::Firebird)
        return backend::Firebird;
    if (appName == app_name::SqlServer)
        return backend::SqlServer;
    return backend::None;
}

FirebirdTarget FirebirdTargetFromSettings(const TGlobal& global, const AppSettings& settings)
{
    FirebirdTarget target;
    target.server = global.ServerHost;
    target.path = global.DatabasePath;
    target.user = settings.firebirdUser;
    target.password = settings.firebirdPassword;
    target.lockTimeoutSeconds = settings.lockTimeoutSeconds;
    target.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    return target;
}

BackendKind OpenConfiguredDatabase(TDM& dm, const TGlobal& global, const AppSettings& settings)
{
    const QString appName = ReadIniValue(QStringLiteral("Environment.ini"), QStringLiteral("SYSTEM"), QStringLiteral("APPName"));
    const BackendKind kind = BackendKindForAppName(appName);
    switch (kind) {
    case backend::Firebird: dm.OpenFirebird(FirebirdTargetFromSettings(global, settings)); break;
    case backend::SqlServer: dm.OpenSqlServer(BuildSqlServerTarget(SqlServerLogin::read(), settings)); break;
    default: break;
    }
    return kind;
}

std::unique_ptr<FirebirdOpening> StartConfiguredFirebird(const TGlobal& global)
{
    const QString appName = ReadIniValue(QStringLiteral("Environment.ini"), QStringLiteral("SYSTEM"), QStringLiteral("APPName"));
    if (BackendKindForAppName(appName) != backend::Firebird)
        return nullptr;
    const AppSettings settings = AppSettings::load();
    if (!settings.unreadableSecrets.empty())
        return nullptr;
    return std::make_unique<FirebirdOpening>(FirebirdTargetFromSettings(global, settings));
}

FirebirdTarget ReconnectTarget(const QString& hostBoxText, const TGlobal& global, const AppSettings& settings)
{
    // Starting from the settings' own target keeps path, user, password and both timeouts the
    // same; only the server is replaced, so " shop " with port 3050 gives "shop/3050".
    FirebirdTarget target = FirebirdTargetFromSettings(global, settings);
    target.server = hostBoxText.trimmed() + QLatin1Char('/') + QString::number(settings.reconnectPort);
    return target;
}
