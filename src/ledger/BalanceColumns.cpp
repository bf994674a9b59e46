/*
 * Decides whether a text value may be put back into a column of the daily balances.
 * ReadStoredColumns describes the columns from the catalogue, BalanceColumnRole tells from the
 * name what a column means, and CheckRestoreValue tests a value first against that meaning and
 * then against the storage. Numbers stay strings of digits in ParseExactDecimal, so no binary
 * rounding can alter an amount before it is judged. The result is a text to bind, a NULL or a
 * refusal; nothing is written here.
 */
#include "ledger/BalanceColumns.h"

#include "core/Amounts.h"
#include "core/Cp949.h"
#include "ledger/AmountLimits.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <limits>

namespace {

// Digits after the point that a column of floating type keeps for a won amount.
constexpr int kFloatScale = 6;
// Longer texts are no amount anyone wrote; they are refused before any work on their digits.
constexpr int kLongestNumber = 64;
// Also caps the zeros that ParseExactDecimal adds when it moves the point: at most 40 on either
// side.
constexpr int kLargestExponent = 40;

// Drops trailing blanks, such as the padding of a CHAR column, and keeps leading ones, which count
// as part of the value. A text of blanks becomes empty.
QString rightTrimmed(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The pattern checks the shape and QDate the calendar: 2023-02-29 matches the pattern but is
// refused as a day that does not exist.
bool isDate(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2})(?:\\.\\d{1,7})?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || !QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return false;
    // The time part is optional, so an empty hour group means a plain date. With a time, the hour,
    // minute and second must be in range, while a fraction of up to seven digits needs no further
    // test.
    return m.captured(4).isEmpty() || QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()).isValid();
}

// Without a limit the kind stays Unsupported, and CheckRestoreValue then refuses any value but
// NULL for the column. The type is filled in either way because the refusal message shows it.
StoredColumn number(const QString& name, const QString& type, std::optional<std::int64_t> limit, int scale, bool notNull)
{
    StoredColumn c;
    c.name = name;
    c.type = type;
    c.nullable = !notNull;
    if (limit) {
        c.kind = StoredColumn::Kind::Number;
        c.wholeLimit = *limit;
        c.scale = scale;
    }
    return c;
}

QString numericType(const char* base, int precision, int scale)
{
    // A precision of 15 and a scale of 2 give "NUMERIC(15,2)"; with precision 0 the catalogue has
    // no digits to show and the bare name is returned.
    return precision > 0 ? QStringLiteral("%1(%2,%3)").arg(QLatin1String(base)).arg(precision).arg(scale) : QLatin1String(base);
}

} // namespace

// Gives the plain form without an exponent. For a parsed number the result is canonical: "+007.50"
// comes back as "7.5".
QString ExactDecimal::text() const
{
    QString out = negative ? QStringLiteral("-") : QString();
    out += whole;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

std::optional<ExactDecimal> ParseExactDecimal(const QString& text)
{
    if (text.size() > kLongestNumber)
        return std::nullopt;
    // Both digit groups may be empty so that "5." and ".5" are accepted; the test below then
    // refuses texts without any digit, such as ".", "-" or "e5".
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,3}))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const int exponent = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    if (exponent > kLargestExponent || exponent < -kLargestExponent)
        return std::nullopt;
    const QString digits = m.captured(2) + m.captured(3);
    // The number of digits that stand before the point once the exponent is applied. For "1.5e+3"
    // the digits are "15" and point is 1 + 3 = 4, so two zeros are appended and the whole part is
    // "1500". For "12.5e-1" point is 1, which splits "125" into "1" and "25".
    const qsizetype point = m.captured(2).size() + exponent;
    ExactDecimal d;
    // The point lies at or before the first digit, so the gap is filled with zeros: "5e-3" has
    // point -2 and the fraction "005".
    if (point <= 0) {
        d.whole = QString();
        d.fraction = QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        d.whole = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        d.whole = digits.left(point);
        d.fraction = digits.mid(point);
    }
    qsizetype lead = 0;
    // Leading zeros would count as digits in the length test of CheckRestoreValue. If nothing else
    // is left, or the whole part was empty as in ".5", a single "0" stands for it.
    while (lead < d.whole.size() && d.whole.at(lead) == QLatin1Char('0'))
        ++lead;
    d.whole = lead == d.whole.size() ? QStringLiteral("0") : d.whole.mid(lead);
    // Trailing zeros carry no value, and dropping them lets "100.00" pass for a column that keeps
    // no decimals.
    qsizetype end = d.fraction.size();
    while (end > 0 && d.fraction.at(end - 1) == QLatin1Char('0'))
        --end;
    d.fraction.truncate(end);
    // Runs after both trims because it compares with the trimmed forms: "-0.00" loses its sign and
    // equals zero.
    d.negative = m.captured(1) == QLatin1String("-") && (d.whole != QLatin1String("0") || !d.fraction.isEmpty());
    return d;
}

StoredColumn FirebirdStoredColumn(const QString& name, int fieldType, int precision, int scale, int characterLength,
                                  bool notNull)
{
    // Digits after the point as a positive count; the catalogue value itself goes on to
    // FirebirdColumnLimit, which turns the sign on its own.
    const int digits = -scale;
    switch (fieldType) {
    case 14:  // CHAR
    case 37:  // VARCHAR
    {
        StoredColumn c;
        c.name = name;
        c.type = QStringLiteral("%1(%2)").arg(fieldType == 14 ? QLatin1String("CHAR") : QLatin1String("VARCHAR")).arg(characterLength);
        c.kind = StoredColumn::Kind::Text;
        c.length = characterLength;  // a link of ours sends one byte per character of the set
        c.nullable = !notNull;
        return c;
    }
    case 12:  // DATE
    case 35:  // TIMESTAMP
    {
        StoredColumn c;
        c.name = name;
        c.type = fieldType == 12 ? QStringLiteral("DATE") : QStringLiteral("TIMESTAMP");
        c.kind = StoredColumn::Kind::Date;
        c.nullable = !notNull;
        return c;
    }
    // Firebird keeps a short NUMERIC in an integer field, and the precision tells the two apart:
    // type 7 with precision 4 and scale -2 is shown as NUMERIC(4,2), with precision 0 as SMALLINT.
    case 7:
        return number(name, precision > 0 ? numericType("NUMERIC", precision, digits) : QStringLiteral("SMALLINT"),
                      FirebirdColumnLimit(fieldType, precision, scale), digits, notNull);
    case 8:
        return number(name, precision > 0 ? numericType("NUMERIC", precision, digits) : QStringLiteral("INTEGER"),
                      FirebirdColumnLimit(fieldType, precision, scale), digits, notNull);
    case 16:
    case 26:
        // Decimals alone also mark a NUMERIC here, so a scaled 64-bit field without a recorded
        // precision is not shown as BIGINT.
        return number(name, precision > 0 || digits > 0 ? numericType("NUMERIC", precision, digits) : QStringLiteral("BIGINT"),
                      FirebirdColumnLimit(fieldType, precision, scale), digits, notNull);
    // A floating column has no declared decimals, so kFloatScale decides how many a value may
    // have.
    case 10:
    case 27:
        return number(name, fieldType == 10 ? QStringLiteral("FLOAT") : QStringLiteral("DOUBLE PRECISION"),
                      FirebirdColumnLimit(fieldType, precision, scale), kFloatScale, notNull);
    // The kind stays Unsupported, and the bare type code, as in "type 261", is what the message
    // can show.
    default:
    {
        StoredColumn c;
        c.name = name;
        c.type = QStringLiteral("type %1").arg(fieldType);
        c.nullable = !notNull;
        return c;
    }
    }
}

StoredColumn SqlServerStoredColumn(const QString& name, const QString& dataType, int precision, int scale, int maxLength,
                                   bool notNull)
{
    const QString type = dataType.trimmed().toLower();
    // SQL Server reports -1 for a "max" column. That becomes length 0, which CheckRestoreValue
    // takes as no limit, so the -1 must not be copied into the length.
    const auto text = [&](bool unicode) {
        StoredColumn c;
        c.name = name;
        c.type = maxLength > 0 ? QStringLiteral("%1(%2)").arg(type).arg(maxLength) : QStringLiteral("%1(max)").arg(type);
        c.kind = StoredColumn::Kind::Text;
        c.length = maxLength > 0 ? maxLength : 0;
        c.unicodeLength = unicode;
        c.nullable = !notNull;
        return c;
    };
    if (type == QLatin1String("char") || type == QLatin1String("varchar") || type == QLatin1String("text"))
        return text(false);
    if (type == QLatin1String("nchar") || type == QLatin1String("nvarchar") || type == QLatin1String("ntext"))
        return text(true);
    if (type == QLatin1String("date") || type == QLatin1String("datetime") || type == QLatin1String("datetime2")
        || type == QLatin1String("smalldatetime")) {
        StoredColumn c;
        c.name = name;
        c.type = type;
        c.kind = StoredColumn::Kind::Date;
        c.nullable = !notNull;
        return c;
    }
    // Stays 0 for the integer types, which makes CheckRestoreValue refuse a fraction for them.
    // Types that hold no amount pass through here too and become Unsupported in number().
    int digits = 0;
    if (type == QLatin1String("numeric") || type == QLatin1String("decimal"))
        digits = scale;
    else if (type == QLatin1String("money") || type == QLatin1String("smallmoney"))
        digits = 4;
    else if (type == QLatin1String("float") || type == QLatin1String("real"))
        digits = kFloatScale;
    const QString shown = type == QLatin1String("numeric") || type == QLatin1String("decimal")
                              ? QStringLiteral("%1(%2,%3)").arg(type).arg(precision).arg(scale)
                              : type;
    return number(name, shown, SqlServerColumnLimit(type, precision, scale), digits, notNull);
}

QHash<QString, StoredColumn> ReadStoredColumns(TDM& dm, DbLink link, const QString& table)
{
    const bool firebird = dm.isFirebird(link);
    // The same queries as in ReadAmountLimits, read further: field 4 is the character length and
    // field 5 is 1 for NOT NULL. A DbError is left to the caller instead of ending in fallback
    // values, since an empty hash would look like a table without columns.
    const QueryResult rows =
        dm.query(link, firebird ? ledger_sql::firebirdColumnTypes() : ledger_sql::sqlServerColumnTypes(), {table.toUpper()});
    QHash<QString, StoredColumn> columns;
    for (int r = 0; r < rows.size(); ++r) {
        // Trimmed because Firebird pads catalogue names. The key is upper-case, while the
        // description keeps the catalogue's own spelling.
        const QString name = rows.value(r, 0).trimmed();
        const bool notNull = rows.value(r, 5).toInt() == 1;
        const StoredColumn c =
            firebird ? FirebirdStoredColumn(name, rows.value(r, 1).toInt(), rows.value(r, 2).toInt(), rows.value(r, 3).toInt(),
                                            rows.value(r, 4).toInt(), notNull)
                     : SqlServerStoredColumn(name, rows.value(r, 1), rows.value(r, 2).toInt(), rows.value(r, 3).toInt(),
                                             rows.value(r, 4).toInt(), notNull);
        // One table in two schemas: the first description counts.
        if (!columns.contains(name.toUpper()))
            columns.insert(name.toUpper(), c);
    }
    return columns;
}

// Each back end has its own list, so a name counts only in its own layout: SALEDT is the date on
// Firebird but Other on SQL Server. JIJA and DIJA are amounts in both.
BalanceRole BalanceColumnRole(BackendKind backend, const QString& column)
{
    static const QStringList firebirdAmounts = {
        QStringLiteral("JIJA"),   QStringLiteral("PMIAMT1"), QStringLiteral("BPAMT1"), QStringLiteral("IGTOTAMT"),
        QStringLiteral("DCAMT"),  QStringLiteral("CUTAMT"),  QStringLiteral("DIJA"),   QStringLiteral("IGCASH"),
        QStringLiteral("IGCARD"), QStringLiteral("IGBANK"),  QStringLiteral("IGEE"),   QStringLiteral("IGJRG"),
        QStringLiteral("PMIAMT2"), QStringLiteral("BPAMT2"), QStringLiteral("IGSPG"),  QStringLiteral("IGCP1"),
        QStringLiteral("IGCP2")};
    static const QStringList sqlServerAmounts = {
        QStringLiteral("JIJA"),     QStringLiteral("DIPMAMT"),  QStringLiteral("DIMSAMT"),  QStringLiteral("DIPMTAX"),
        QStringLiteral("DIMCCASH"), QStringLiteral("DIMCCARD"), QStringLiteral("DIMCPOINT"), QStringLiteral("DIMCCP1"),
        QStringLiteral("DIMCCP2"),  QStringLiteral("DIMCDC"),   QStringLiteral("DIMCCUT"),  QStringLiteral("DIMCJRG"),
        QStringLiteral("DIMC"),     QStringLiteral("DIBPAMT"),  QStringLiteral("DIBPTAX"),  QStringLiteral("DIBP"),
        QStringLiteral("DIIGCASH"), QStringLiteral("DIIGCARD"), QStringLiteral("DIIGCP"),   QStringLiteral("DIIGDC"),
        QStringLiteral("DIIGCUT"),  QStringLiteral("DIIGEE"),   QStringLiteral("DIIGBANK"), QStringLiteral("DIIG"),
        QStringLiteral("DIJA"),     QStringLiteral("DIBPDC"),   QStringLiteral("DIBPCUT"),  QStringLiteral("DIBPTOT")};
    const QString name = column.trimmed().toUpper();
    if (name == QLatin1String("BUYERCD"))
        return BalanceRole::PartnerCode;
    if (name == QLatin1String("JAGB"))
        return BalanceRole::Side;
    const bool sqlServer = backend == backend::SqlServer;
    if (name == (sqlServer ? QLatin1String("JYDATE") : QLatin1String("SALEDT")))
        return BalanceRole::Date;
    if ((sqlServer ? sqlServerAmounts : firebirdAmounts).contains(name))
        return BalanceRole::Amount;
    // Other is no refusal: CheckRestoreValue skips the test of meaning for it and still applies
    // the one of storage.
    return BalanceRole::Other;
}

// The first test that fails ends the check. A refusal found in the storage step leaves text filled
// as well, so callers must look at refusal before they use text or isNull.
CheckedValue CheckRestoreValue(const StoredColumn& column, BalanceRole role, const QString& value,
                               const QString& partnerCode, LedgerKind kind)
{
    CheckedValue out;
    const auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    // NULL is settled before anything else. Partner code and side are refused even if their column
    // is nullable, because the row would no longer belong to the partner and side it was saved
    // for; a date or an amount may be NULL where the column allows it.
    if (value.isEmpty()) {
        if (role == BalanceRole::PartnerCode)
            return refuse(ledger_text::undoNotThePartner(partnerCode));
        if (role == BalanceRole::Side)
            return refuse(ledger_text::undoNotTheSide(kind));
        if (!column.nullable)
            return refuse(ledger_text::undoNullInNotNull());
        out.isNull = true;
        return out;
    }

    // What the layout means by the column.
    std::optional<ExactDecimal> decimal;
    switch (role) {
    case BalanceRole::PartnerCode:
        // Blanks at the end are ignored on both sides, so "A01  " matches "A01"; case and leading
        // blanks must agree.
        if (rightTrimmed(value) != rightTrimmed(partnerCode))
            return refuse(ledger_text::undoNotThePartner(partnerCode));
        break;
    case BalanceRole::Side:
    {
        const QStringList sides =
            kind == ledger_kind::SalesCustomer ? ledger_text::salesSides() : ledger_text::purchaseSides();
        if (!sides.contains(rightTrimmed(value)))
            return refuse(ledger_text::undoNotTheSide(kind));
        break;
    }
    case BalanceRole::Date:
        if (!isDate(value))
            return refuse(ledger_text::undoNotADate());
        break;
    case BalanceRole::Amount:
        // Kept for the storage step, which then need not parse again. An amount in a text column
        // must be a number too, but is bound as it was written.
        decimal = ParseExactDecimal(value);
        if (!decimal)
            return refuse(ledger_text::undoNotAnAmount());
        break;
    case BalanceRole::Other: break;
    }

    // What the column can hold.
    out.text = value;
    switch (column.kind) {
    case StoredColumn::Kind::Text:
    {
        // QString counts UTF-16 units, which is the measure of the n-types. Other text is counted
        // in code page bytes, where a Hangul syllable takes two: three syllables have length 3 in
        // an nvarchar and 6 in a varchar.
        qsizetype length = value.size();
        if (!column.unicodeLength) {
            // Must come before the strict encoding, so that a character outside the code page
            // gives a message naming it and only encodable text is measured.
            if (const std::optional<char32_t> bad = cp949::firstUnencodable(value))
                return refuse(cp949::unencodableMessage(*bad));
            length = static_cast<qsizetype>(cp949::encodeStrict(value).size());
        }
        if (column.length > 0 && length > column.length)
            return refuse(ledger_text::undoTextTooLong(column.type, length));
        break;
    }
    case StoredColumn::Kind::Number:
    {
        // Still empty when the role is not Amount, for instance a numeric column that the layout
        // does not name.
        if (!decimal)
            decimal = ParseExactDecimal(value);
        if (!decimal)
            return refuse(ledger_text::undoNotANumber(column.type));
        // Refused instead of rounded: with scale 1, "12.50" passes because its last zero is gone,
        // while "12.34" does not.
        if (decimal->fraction.size() > column.scale)
            return refuse(ledger_text::undoTooManyDecimals(column.type));
        // The largest 64-bit number has 19 digits, so longer texts are not converted. One of 19
        // digits can still be too big, such as 9999999999999999999, and then toLongLong clears
        // fits. The digits carry no sign, so the value is zero or more and negating it cannot
        // overflow.
        bool fits = decimal->whole.size() <= 19;
        const qlonglong whole = fits ? decimal->whole.toLongLong(&fits) : 0;
        if (!fits || !FitsLimit(decimal->negative ? -whole : whole, column.wholeLimit))
            return refuse(ledger_text::undoBeyondColumn(column.type, column.wholeLimit));
        // Binds the plain form, so a value given as "1.5e+3" goes to the database as "1500".
        out.text = decimal->text();
        break;
    }
    case StoredColumn::Kind::Date:
        if (!isDate(value))
            return refuse(ledger_text::undoNotADate());
        break;
    // Reached only with a non-empty value; NULL for such a column has already been accepted above
    // if it is nullable.
    case StoredColumn::Kind::Unsupported: return refuse(ledger_text::undoUnsupportedColumn(column.type));
    }
    return out;
}
