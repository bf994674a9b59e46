#include "core/ConnectionText.h"

#include "core/Cp949.h"
#include "core/DbError.h"
#include "core/DbText.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

QString RedactSecret(const QString& message, const QString& secret)
{
    QString out = message;
    // "password=...", "PWD=..." in a quoted connection text, whatever the value.
    static const QRegularExpression keyed(QStringLiteral(R"((password|pwd)\s*=\s*("[^"]*"|\{[^}]*\}|[^\s;"]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    out.replace(keyed, QStringLiteral("\\1=***"));
    // The value itself, wherever a library quotes it; very short ones only in the keyed form above, so
    // that a one-letter password does not blank out every such letter of the message.
    if (secret.size() >= 3)
        out.replace(secret, QStringLiteral("***"));
    return out;
}

namespace connection_text {

std::string FirebirdValue(const QString& value, const QString& what, bool secret)
{
    std::string bytes;
    try {
        bytes = cp949::encodeStrict(value);
    } catch (const cp949::Unencodable& e) {
        // Not even one character of a secret goes into a message.
        throw DbError(what + QStringLiteral(": ") +
                      (secret ? QStringLiteral("CP949로 나타낼 수 없는 글자가 있습니다.") : e.message()));
    }
    if (bytes.find('"') == std::string::npos)
        return '"' + bytes + '"';
    const bool blank = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
    if (blank || bytes.front() == '"')
        throw DbError(db_text::valueNotCarried(what));
    return bytes;
}

QString OdbcPassword(const QString& connectionString)
{
    static const QRegularExpression pwd(QStringLiteral(R"(PWD\s*=\s*(\{[^}]*\}|[^;]*))"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pwd.match(connectionString);
    QString password = m.hasMatch() ? m.captured(1) : QString();
    if (password.startsWith(QLatin1Char('{')) && password.endsWith(QLatin1Char('}')))
        password = password.mid(1, password.size() - 2);
    return password;
}

QString OdbcPlace(const QString& connectionString)
{
    QStringList place;
    for (const char* key : {"SERVER", "DATABASE"}) {
        const QRegularExpression part(QStringLiteral(R"((?:^|;)\s*%1\s*=\s*([^;]*))").arg(QLatin1String(key)),
                                      QRegularExpression::CaseInsensitiveOption);
        place << part.match(connectionString).captured(1).trimmed();
    }
    return place.join(QLatin1Char('/'));
}

} // namespace connection_text
