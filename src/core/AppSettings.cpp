#include "core/AppSettings.h"

#include "core/ProfileFile.h"
#include "core/SecretStore.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"

#include <limits>

namespace {

// Our own file: no reason to cut values at the Windows buffer size.
constexpr int kNoLimit = std::numeric_limits<int>::max();

QString iniPath() { return ResolveSettingsPath(QStringLiteral("KivoAdd.ini")); }

// A secret typed into the file by hand: kept protected and taken out of the file, quietly. The value
// still serves this run when either step fails; a note then says so, without the value.
void moveOutOfFile(const SettingKey& key, ProfileDocument& file, bool& fileChanged, AppSettings& s)
{
    const QString clear = file.value(QLatin1String(key.section), QLatin1String(key.key), QString(), kNoLimit);
    s.*key.text = clear;
    QString why;
    if (!SecretStore().write(key.path(), clear, &why)) {
        s.notes << QStringLiteral("KivoAdd.ini의 %1을(를) 보호된 저장소로 옮기지 못해 파일에 그대로 두었습니다: %2").arg(key.caption, why);
        return;
    }
    if (file.removeKey(QLatin1String(key.section), QLatin1String(key.key)) > 0)
        fileChanged = true;
}

} // namespace

AppSettings AppSettings::load()
{
    AppSettings s;
    // Read and parsed once for all keys: a huge line must not cost once per key. A file there but
    // unreadable leaves every default, as a missing one does.
    ProfileDocument file = ProfileFile(iniPath()).load().value_or(ProfileDocument());
    bool fileChanged = false;
    // The protected store read once for every secret as well.
    QStringList secretNames;
    for (const SettingKey* key : SecretSettingKeys())
        secretNames << key->path();
    const std::vector<SecretStore::Entry> keptSecrets = SecretStore().read(secretNames, &s.notes);
    for (const SettingKey& key : AppSettingKeys()) {
        const QString section = QLatin1String(key.section);
        const QString name = QLatin1String(key.key);
        if (key.kind == SettingKey::Kind::Secret) {
            // An empty key holds no secret: it neither replaces nor clears the one kept.
            if (!file.value(section, name, QString(), kNoLimit).isEmpty()) {
                moveOutOfFile(key, file, fileChanged, s);
                continue;
            }
            const SecretStore::Entry& kept = keptSecrets.at(static_cast<size_t>(secretNames.indexOf(key.path())));
            if (kept.state == SecretStore::Entry::State::Unreadable)
                s.unreadableSecrets.push_back({key.path(), key.caption, kept.problem});
            s.*key.text = kept.value;
            continue;
        }
        const QString raw = file.value(section, name, QString(), kNoLimit);
        if (raw.isNull())
            continue;
        if (key.number) {
            // A value that is not a whole number in range keeps the default.
            if (key.refusal(raw).isEmpty())
                s.*key.number = raw.trimmed().toInt();
        } else {
            s.*key.text = raw;
        }
    }
    if (fileChanged) {
        QString why;
        if (!ProfileFile(iniPath()).save(file, &why))
            s.notes << QStringLiteral("KivoAdd.ini에서 옮긴 값을 지우지 못했습니다: %1").arg(why);
    }
    if (s.exportFolder.isEmpty())
        s.exportFolder = ProgramDir();
    return s;
}

bool AppSettings::storeSecret(const QString& name, const QString& value, QString* error)
{
    return SecretStore().write(name, value, error);
}
