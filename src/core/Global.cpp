/*
 * Loads the start-up settings into one object and writes the network port out when that object
 * ends. The process-wide pointer is only stored here, not owned: whoever calls SetGlobal() also
 * ends the object.
 */
#include "core/Global.h"

#include "core/ProfileFile.h"
#include "core/Settings.h"

namespace {
TGlobal* g_global = nullptr;
constexpr int kNetworkPort = 58085;
} // namespace

TGlobal::TGlobal() { Load(); }

TGlobal::~TGlobal()
{
    if (!m_writeOnEnd)
        return;
    // Nobody is told when this fails: the process is ending.
    WriteIniValue(QStringLiteral("NetDBServer.ini"), QStringLiteral("Network"), QStringLiteral("Port"),
                  QString::number(NetworkPort));
}

void TGlobal::Load()
{
    const ProfileFile env(ResolveSettingsPath(QStringLiteral("Environment.ini")));
    ServerHost = env.read(QStringLiteral("SYSTEM"), QStringLiteral("DBSvrIP"), QStringLiteral("127.0.0.1"));
    DatabasePath = env.read(QStringLiteral("SYSTEM"), QStringLiteral("DBPathDB"),
                            QStringLiteral("D:\\Database\\KIVOII\\KIVOII.FDB"));
    UserID = env.read(QStringLiteral("SYSTEMLogin"), QStringLiteral("USERID"), QStringLiteral("999"));
    // The port is not read from the file, so each Load() puts it back to 58085.
    NetworkPort = kNetworkPort;
}

// ServerHost is left out: an empty host still counts as complete.
bool TGlobal::SettingsComplete() const { return !DatabasePath.isEmpty() && !UserID.isEmpty(); }

TGlobal* Global() { return g_global; }

void SetGlobal(TGlobal* global) { g_global = global; }
