#include "core/AppSettings.h"

#include "core/ProfileFile.h"
#include "core/Settings.h"

#include <limits>

namespace {

// Our own file: no reason to cut values at the Windows buffer size.
constexpr int kNoLimit = std::numeric_limits<int>::max();

class Reader
{
public:
    explicit Reader(const ProfileDocument& file) : m_file(file) {}

    void text(const char* section, const char* key, QString& target) const
    {
        target = m_file.value(QLatin1String(section), QLatin1String(key), target, kNoLimit);
    }

    // A value that is not a whole number in range keeps the default.
    void number(const char* section, const char* key, int& target, int min, int max) const
    {
        const QString raw = m_file.value(QLatin1String(section), QLatin1String(key), QString(), kNoLimit);
        bool ok = false;
        const int value = raw.toInt(&ok);
        if (ok && value >= min && value <= max)
            target = value;
    }

private:
    const ProfileDocument& m_file;
};

} // namespace

AppSettings AppSettings::load()
{
    AppSettings s;
    // Read and parsed once for all keys: a huge line must not cost once per key. A file there but
    // unreadable leaves every default, as a missing one does.
    const ProfileDocument file =
        ProfileFile(ResolveSettingsPath(QStringLiteral("KivoAdd.ini"))).load().value_or(ProfileDocument());
    const Reader r(file);
    r.text("Firebird", "User", s.firebirdUser);
    r.text("Firebird", "Password", s.firebirdPassword);
    r.number("Firebird", "ReconnectPort", s.reconnectPort, 1, 65535);
    r.number("Firebird", "LockTimeout", s.lockTimeoutSeconds, 1, 3600);
    r.number("Firebird", "ConnectTimeout", s.connectTimeoutSeconds, 1, 3600);
    r.number("Socket", "ListenPort", s.listenPort, 1, 65535);
    r.text("SqlServer", "Driver", s.odbcDriver);
    r.number("SqlServer", "LoginTimeout", s.loginTimeoutSeconds, 1, 3600);
    r.text("SqlServer", "TdsVersion", s.tdsVersion);
    r.text("Postal", "Host", s.postalHost);
    r.text("Postal", "ServiceKey", s.postalKey);
    r.number("Postal", "Port", s.postalPort, 1, 65535);
    r.number("Postal", "Timeout", s.postalTimeoutSeconds, 1, 3600);
    r.text("Update", "Host", s.updateHost);
    r.number("Update", "Port", s.updatePort, 1, 65535);
    r.number("Update", "Timeout", s.updateTimeoutSeconds, 1, 3600);
    r.text("Export", "Folder", s.exportFolder);
    if (s.exportFolder.isEmpty())
        s.exportFolder = ProgramDir();
    return s;
}
