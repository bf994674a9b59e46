#include "core/SecretStore.h"

#include "core/ProfileFile.h"
#include "core/SecretProtect.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <optional>

namespace {

constexpr int kNoLimit = std::numeric_limits<int>::max();
const QByteArray kHeading = QByteArrayLiteral("; KIVOII-ADD: protected settings of KivoAdd.ini. Written by the program, do not edit.\r\n");

QString sectionOf(const QString& name) { return name.section(QLatin1Char('/'), 0, 0); }
QString keyOf(const QString& name) { return name.section(QLatin1Char('/'), 1); }

// The file as it may be used: tightened to its owner when it let others read; nullopt and why not
// when it belongs to another account, cannot be tightened or cannot be read.
std::optional<ProfileDocument> openStore(const QString& path, QStringList* notes, QString* problem)
{
    using secret_protect::FileAccess;
    switch (secret_protect::fileAccess(path)) {
    case FileAccess::Missing: return ProfileDocument();
    case FileAccess::NotAFile:
        *problem = QStringLiteral("보호된 설정 파일 자리(%1)에 파일이 아닌 것이 있습니다").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    case FileAccess::OtherOwner:
        *problem = QStringLiteral("보호된 설정 파일 %1이(가) 다른 사용자 계정의 것입니다").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    case FileAccess::OthersMayRead:
        if (!secret_protect::restrictToOwner(path)) {
            *problem = QStringLiteral("보호된 설정 파일 %1을(를) 다른 사용자도 읽을 수 있는데 권한을 고치지 못했습니다")
                           .arg(QDir::toNativeSeparators(path));
            return std::nullopt;
        }
        if (notes)
            notes->append(QStringLiteral("보호된 설정 파일 %1을(를) 다른 사용자도 읽을 수 있어서 주인만 읽도록 고쳤습니다")
                              .arg(QDir::toNativeSeparators(path)));
        break;
    case FileAccess::OwnerOnly: break;
    }
    QString why;
    std::optional<ProfileDocument> doc = ProfileFile(path).load(&why);
    if (!doc || !doc->error().isEmpty()) {
        *problem = QStringLiteral("보호된 설정 파일 %1을(를) 읽지 못했습니다").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    return doc;
}

} // namespace

QString SecretStore::defaultPath() { return ResolveSettingsPath(QStringLiteral("KivoAdd.secrets")); }

SecretStore::SecretStore(QString path) : m_path(std::move(path)) {}

SecretStore::Entry SecretStore::read(const QString& name, QStringList* notes) const
{
    return read(QStringList{name}, notes).front();
}

std::vector<SecretStore::Entry> SecretStore::read(const QStringList& names, QStringList* notes) const
{
    QString problem;
    const std::optional<ProfileDocument> doc = openStore(m_path, notes, &problem);
    std::vector<Entry> entries;
    for (const QString& name : names) {
        Entry& entry = entries.emplace_back();
        const auto unreadable = [&](const QString& why) {
            entry.state = Entry::State::Unreadable;
            entry.problem = why;
        };
        if (!doc) {
            unreadable(problem);
            continue;
        }
        const QString stored = doc->value(sectionOf(name), keyOf(name), QString(), kNoLimit);
        if (stored.isNull())
            continue;
        const QString scheme = stored.section(QLatin1Char(':'), 0, 0);
        if (scheme != secret_protect::scheme()) {
            unreadable(QStringLiteral("다른 방식(%1)으로 저장된 값입니다").arg(scheme.left(16)));
            continue;
        }
        const QByteArray::FromBase64Result sealed = QByteArray::fromBase64Encoding(
            stored.section(QLatin1Char(':'), 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QString why;
        const std::optional<QByteArray> plain = sealed ? secret_protect::unprotect(*sealed, name, &why) : std::nullopt;
        if (!plain) {
            unreadable(QStringLiteral("이 컴퓨터의 이 사용자 계정에서 풀 수 없는 값입니다 (다른 컴퓨터나 계정에서 저장했거나 손상되었습니다)"));
            continue;
        }
        entry.state = Entry::State::Ok;
        entry.value = QString::fromUtf8(*plain);
    }
    return entries;
}

bool SecretStore::write(const QString& name, const QString& value, QString* error) const
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QString why;
    const std::optional<QByteArray> sealed = secret_protect::protect(value.toUtf8(), name, &why);
    if (!sealed)
        return fail(QStringLiteral("값을 보호하지 못했습니다: %1").arg(why));
    // A file that cannot be used (another account's, unreadable) is replaced: the value typed now is
    // the one that counts.
    QString problem;
    std::optional<ProfileDocument> doc = openStore(m_path, nullptr, &problem);
    if (!doc || doc->lines().isEmpty())
        doc = ProfileDocument::parse(kHeading);
    if (!doc->setValue(sectionOf(name), keyOf(name), secret_protect::scheme() + QLatin1Char(':') + QString::fromLatin1(sealed->toBase64())))
        return fail(QStringLiteral("보호된 설정 파일에 넣지 못했습니다"));
    return ProfileFile(m_path).save(*doc, error, ProfileFile::Access::OwnerOnly);
}

bool SecretStore::remove(const QString& name, QString* error) const
{
    QString problem;
    std::optional<ProfileDocument> doc = openStore(m_path, nullptr, &problem);
    if (!doc) {
        if (error)
            *error = problem;
        return false;
    }
    if (doc->removeKey(sectionOf(name), keyOf(name)) == 0)
        return true;
    return ProfileFile(m_path).save(*doc, error, ProfileFile::Access::OwnerOnly);
}
