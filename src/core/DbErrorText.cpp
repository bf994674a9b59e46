#include "core/DbErrorText.h"

#include <QRegularExpression>

namespace db_error_text {
namespace {

// The SQL state the ODBC layer appends: "... (SQL state 42S02)".
QString sqlState(const QString& message)
{
    static const QRegularExpression state(QStringLiteral("\\(SQL state ([0-9A-Z]{5})\\)"));
    const QRegularExpressionMatch m = state.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The first capture of `pattern` in `message` (case-insensitive, '.' not crossing lines), or a null
// string when it does not match.
QString find(const QString& message, const QString& pattern)
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(message);
    if (!m.hasMatch())
        return {};
    return m.lastCapturedIndex() >= 1 ? m.captured(1).trimmed() : QStringLiteral("");
}

bool has(const QString& message, const QString& pattern) { return !find(message, pattern).isNull(); }

// A name as the servers quote it: "T"."NM", 'dbo.T', [T] — shown bare.
QString bare(QString name)
{
    name.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return name.trimmed();
}

QString named(const QString& what, const QString& name, const QString& rest)
{
    return name.isEmpty() ? what + QStringLiteral("이(가) ") + rest : what + QLatin1Char(' ') + name + QStringLiteral("이(가) ") + rest;
}

// The part of each sentence that stays whatever it names: a text that holds it has been told already.
QString stem(Refusal kind)
{
    switch (kind) {
    case Refusal::UnknownTable: return QStringLiteral("이(가) 데이터베이스에 없습니다.");
    case Refusal::UnknownColumn: return QStringLiteral("이(가) 테이블에 없습니다.");
    case Refusal::Syntax: return QStringLiteral("SQL 문장의 문법이 틀렸습니다");
    case Refusal::NotNull: return QStringLiteral("값이 꼭 있어야");
    default: return {};
    }
}

Explanation explained(Refusal kind, const QString& name = {})
{
    switch (kind) {
    case Refusal::UnknownTable:
        return {kind, named(QStringLiteral("테이블"), name, QStringLiteral("데이터베이스에 없습니다."))};
    case Refusal::UnknownColumn:
        return {kind, named(QStringLiteral("필드"), name, QStringLiteral("테이블에 없습니다."))};
    case Refusal::Syntax:
        return {kind, name.isEmpty() ? QStringLiteral("SQL 문장의 문법이 틀렸습니다.")
                                     : QStringLiteral("SQL 문장의 문법이 틀렸습니다: '%1' 부근.").arg(name)};
    case Refusal::LockConflict:
        return {kind, QStringLiteral("다른 사용자(매장 프로그램 등)가 같은 자료를 고치고 있어 바꾸지 못했습니다. 잠시 후 다시 하십시오.")};
    case Refusal::DuplicateKey:
        return {kind, QStringLiteral("같은 키의 자료가 이미 있어 넣지 못했습니다(중복 키).")};
    case Refusal::ForeignKey:
        return {kind, QStringLiteral("연결된 자료가 없거나 다른 자료가 이 자료를 가리키고 있어 거부되었습니다(참조 키).")};
    case Refusal::NotNull:
        return {kind, name.isEmpty() ? QStringLiteral("값이 꼭 있어야 하는 필드가 비어 있습니다.")
                                     : QStringLiteral("필드 %1에는 값이 꼭 있어야 합니다.").arg(name)};
    case Refusal::ConnectionLost:
        return {kind, QStringLiteral("데이터베이스 서버와의 연결이 끊겼습니다. 다시 연결한 뒤 하십시오.")};
    case Refusal::NumericOverflow:
        return {kind, QStringLiteral("숫자가 필드에 담을 수 있는 범위를 넘었습니다.")};
    case Refusal::StringTruncation:
        return {kind, QStringLiteral("글자가 필드에 담을 수 있는 길이보다 깁니다.")};
    case Refusal::None:
        break;
    }
    return {};
}

} // namespace

Explanation Explain(const QString& message)
{
    if (message.isEmpty())
        return {};
    const QString state = sqlState(message);
    QString name;

    // Firebird: "Table unknown" / "Column unknown" with the name on the next line; SQL Server:
    // "Invalid object name 'X'." (42S02), "Invalid column name 'X'." (42S22).
    if (!(name = find(message, QStringLiteral("Table unknown\\s+(\\S+)"))).isNull()
        || !(name = find(message, QStringLiteral("Invalid object name '([^']*)'"))).isNull())
        return explained(Refusal::UnknownTable, bare(name));
    if (state == QLatin1String("42S02") || has(message, QStringLiteral("Table unknown")))
        return explained(Refusal::UnknownTable);
    if (!(name = find(message, QStringLiteral("Column unknown\\s+(\\S+)"))).isNull()
        || !(name = find(message, QStringLiteral("Invalid column name '([^']*)'"))).isNull())
        return explained(Refusal::UnknownColumn, bare(name));
    if (state == QLatin1String("42S22") || has(message, QStringLiteral("Column unknown")))
        return explained(Refusal::UnknownColumn);

    // Firebird: "Token unknown - line 1, column 8" and the token on the next line; "Unexpected end
    // of command". SQL Server: "Incorrect syntax near 'X'." or "... near the keyword 'FROM'."
    if (!(name = find(message, QStringLiteral("Token unknown - line \\d+, column \\d+\\s+(\\S+)"))).isNull()
        || !(name = find(message, QStringLiteral("Incorrect syntax near (?:the keyword )?'([^']*)'"))).isNull())
        return explained(Refusal::Syntax, name);
    if (has(message, QStringLiteral("Token unknown|Unexpected end of command|Incorrect syntax")))
        return explained(Refusal::Syntax);

    if (has(message, QStringLiteral("lock conflict on no wait transaction|lock time-out on wait transaction|"
                                    "update conflicts with concurrent update|\\bdeadlock|"
                                    "Lock request time out period exceeded"))
        || state == QLatin1String("40001") || state == QLatin1String("HYT00"))
        return explained(Refusal::LockConflict);

    if (has(message, QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint|Violation of (?:PRIMARY|UNIQUE) KEY constraint|"
                                    "Cannot insert duplicate key|attempt to store duplicate value")))
        return explained(Refusal::DuplicateKey);
    if (has(message, QStringLiteral("violation of FOREIGN KEY constraint|conflicted with the (?:FOREIGN KEY|REFERENCE) constraint")))
        return explained(Refusal::ForeignKey);

    // Firebird 3: validation error for column "T"."NM", value "*** null ***". SQL Server: Cannot insert
    // the value NULL into column 'NM', table 'db.dbo.T'.
    if (!(name = find(message, QStringLiteral("validation error for column ((?:\"[^\"]*\"\\.)?\"?[^\",]*\"?), value \"\\*\\*\\* null \\*\\*\\*\""))).isNull()
        || !(name = find(message, QStringLiteral("Cannot (?:insert|update) the value NULL into column '([^']*)'"))).isNull())
        return explained(Refusal::NotNull, bare(name));

    if (has(message, QStringLiteral("Error reading data from the connection|Error writing data to the connection|"
                                    "connection shutdown|Connection lost to database|Unable to complete network request|"
                                    "Communication link failure|connection (?:is )?(?:lost|broken)"))
        || state == QLatin1String("08S01") || state == QLatin1String("08003"))
        return explained(Refusal::ConnectionLost);

    // Firebird says "arithmetic exception, numeric overflow, or string truncation" for both and names
    // which on a line of its own.
    // SOCI refuses a bound text longer than its column before the server sees it.
    if (has(message, QStringLiteral("string right truncation|String or binary data would be truncated|"
                                    "is too long \\(\\d+ bytes\\) to be stored in column"))
        || state == QLatin1String("22001"))
        return explained(Refusal::StringTruncation);
    if (has(message, QStringLiteral("numeric value is out of range|Integer overflow|numeric overflow|Arithmetic overflow error"))
        || state == QLatin1String("22003"))
        return explained(Refusal::NumericOverflow);
    return {};
}

namespace {
bool told(const QString& message, const Explanation& e)
{
    const QString fixed = stem(e.kind);
    return message.contains(e.sentence) || (!fixed.isEmpty() && message.contains(fixed));
}
} // namespace

QString ForBox(const QString& message)
{
    const Explanation e = Explain(message);
    if (e.sentence.isEmpty() || told(message, e))
        return message;
    return e.sentence + QStringLiteral("\n\n") + message;
}

QString ForLine(const QString& message)
{
    const Explanation e = Explain(message);
    if (e.sentence.isEmpty() || told(message, e))
        return message;
    QString server = message;
    server.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return e.sentence + QStringLiteral(" (") + server.simplified() + QLatin1Char(')');
}

} // namespace db_error_text
