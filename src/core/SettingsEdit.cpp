#include "core/SettingsEdit.h"

#include "core/ProfileFile.h"
#include "core/SecretStore.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"

#include <QDir>
#include <QRegularExpression>

#include <limits>

namespace {

constexpr int kNoLimit = std::numeric_limits<int>::max();

QString iniPath() { return ResolveSettingsPath(QStringLiteral("KivoAdd.ini")); }

bool isPasswordKey(const QString& key)
{
    const QString k = key.trimmed().toUpper();
    return k == QLatin1String("UPW") || k.endsWith(QLatin1String("PASSWORD")) || k.endsWith(QLatin1String("PWD"))
           || k.endsWith(QLatin1String("PASSWD"));
}

} // namespace

SettingsForEdit ReadSettingsForEdit()
{
    SettingsForEdit out;
    QString why;
    const std::optional<ProfileDocument> doc = ProfileFile(iniPath()).load(&why);
    if (!doc)
        out.problem = why;
    else if (!doc->error().isEmpty())
        out.problem = doc->error();
    QStringList secretNames;
    for (const SettingKey& key : AppSettingKeys()) {
        if (key.kind == SettingKey::Kind::Secret) {
            secretNames << key.path();
            continue;
        }
        out.texts.insert(key.path(), doc ? doc->value(QLatin1String(key.section), QLatin1String(key.key), QString(), kNoLimit)
                                         : QString());
    }
    const std::vector<SecretStore::Entry> kept = SecretStore().read(secretNames);
    for (qsizetype i = 0; i < secretNames.size(); ++i) {
        const SecretStore::Entry& e = kept.at(static_cast<size_t>(i));
        out.secretKept.insert(secretNames.at(i), e.state != SecretStore::Entry::State::Missing);
        out.secretUnreadable.insert(secretNames.at(i), e.state == SecretStore::Entry::State::Unreadable);
    }
    return out;
}

SettingsSaveResult SaveSettingsEdits(const QHash<QString, QString>& fields, const QHash<QString, QString>& secrets)
{
    SettingsSaveResult result;
    // Every value checked first: a refused one saves nothing.
    for (const SettingKey& key : AppSettingKeys()) {
        const QString text = key.kind == SettingKey::Kind::Secret ? secrets.value(key.path()) : fields.value(key.path());
        const QString why = text.trimmed().isEmpty() ? QString() : key.refusal(text);
        if (!why.isEmpty()) {
            result.error = QStringLiteral("%1: %2").arg(key.caption, why);
            return result;
        }
    }
    QString why;
    std::optional<ProfileDocument> doc = ProfileFile(iniPath()).load(&why);
    if (!doc || !doc->error().isEmpty()) {
        result.error = QStringLiteral("KivoAdd.ini를 읽지 못해 저장하지 않았습니다: %1").arg(doc ? doc->error() : why);
        return result;
    }
    const auto note = [&](const SettingKey& key) {
        result.changed << key.caption;
        if (key.takes == SettingKey::Takes::Reconnect)
            result.reconnect << key.caption;
        else if (key.takes == SettingKey::Takes::Restart)
            result.restart << key.caption;
    };
    bool fileChanged = false;
    for (const SettingKey& key : AppSettingKeys()) {
        const QString section = QLatin1String(key.section);
        const QString name = QLatin1String(key.key);
        if (key.kind == SettingKey::Kind::Secret || !fields.contains(key.path()))
            continue;
        const QString was = doc->value(section, name, QString(), kNoLimit);
        const QString now = fields.value(key.path()).trimmed();
        if ((was.isNull() ? QString() : was) == now)
            continue;
        if (now.isEmpty()) {
            doc->removeKey(section, name);
        } else if (!doc->setValue(section, name, now)) {
            result.error = QStringLiteral("%1: 파일에 쓸 수 없는 값입니다").arg(key.caption);
            return result;
        }
        fileChanged = true;
        note(key);
    }
    if (fileChanged && !ProfileFile(iniPath()).save(*doc, &why)) {
        result.error = QStringLiteral("KivoAdd.ini에 저장하지 못했습니다: %1").arg(why);
        return result;
    }
    for (const SettingKey* key : SecretSettingKeys()) {
        const QString typed = secrets.value(key->path());
        if (typed.isEmpty())
            continue;
        if (!SecretStore().write(key->path(), typed, &why)) {
            result.error = QStringLiteral("%1을(를) 보호된 저장소에 넣지 못했습니다: %2").arg(key->caption, why);
            return result;
        }
        note(*key);
    }
    result.saved = true;
    return result;
}

QStringList EnvironmentLinesShown(const QString& path, QString* problem)
{
    QString why;
    const std::optional<ProfileDocument> doc = ProfileFile(path).load(&why);
    if (!doc) {
        if (problem)
            *problem = why;
        return {};
    }
    static const QRegularExpression pair(QStringLiteral("^(\\s*([^=;\\[][^=]*?)\\s*=)(.*)$"));
    QStringList lines;
    for (const QString& line : doc->lines()) {
        const QRegularExpressionMatch m = pair.match(line);
        if (m.hasMatch() && isPasswordKey(m.captured(2)) && !m.captured(3).trimmed().isEmpty())
            lines << m.captured(1) + QStringLiteral("●●●●");
        else
            lines << line;
    }
    if (problem && !doc->error().isEmpty())
        *problem = doc->error();
    return lines;
}
