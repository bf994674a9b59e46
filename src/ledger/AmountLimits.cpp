/*
 * Turns the column descriptions of a database catalogue into the largest whole amount that fits
 * each column. ReadAmountLimits runs the catalogue query, passes the rows to the converter for the
 * server's type system and stores the bounds through set; of and fits then answer by column name.
 * A column without an entry gets the fallback bound, so a lookup does not fail.
 */
#include "ledger/AmountLimits.h"

#include "core/Amounts.h"
#include "ledger/LedgerSql.h"

#include <algorithm>
#include <limits>

void AmountLimits::set(const QString& column, std::int64_t limit)
{
    // Firebird pads catalogue names with blanks, so they are trimmed before they become keys. The
    // lookup in of() upper-cases but does not trim, so its callers pass the bare name.
    const QString key = column.trimmed().toUpper();
    const auto found = m_limits.constFind(key);
    // With 999 stored for a column, a second call with 500 lowers the bound to 500 and a later one
    // with 2000 leaves it there.
    m_limits.insert(key, found == m_limits.constEnd() ? limit : std::min(*found, limit));
}

std::int64_t AmountLimits::of(const QString& column) const
{
    return m_limits.value(column.toUpper(), kFallbackAmountLimit);
}

bool AmountLimits::fits(const QString& column, std::int64_t value) const { return FitsLimit(value, of(column)); }

namespace {
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();
// Whole numbers a double holds exactly.
constexpr std::int64_t kDoubleExact = std::int64_t(1) << 53;
constexpr std::int64_t kFloatExact = std::int64_t(1) << 24;
} // namespace

std::optional<std::int64_t> FirebirdColumnLimit(int fieldType, int precision, int scale)
{
    std::int64_t storage = 0;
    switch (fieldType) {
    case 7: storage = kInt16Max; break;       // SMALLINT
    case 8: storage = kInt32Max; break;       // INTEGER
    case 16: storage = kInt64Max; break;      // BIGINT, NUMERIC(10..18)
    case 26: storage = kInt64Max; break;      // INT128: we bind 64 bits
    case 27: storage = kDoubleExact; break;   // DOUBLE PRECISION (dialect 1 NUMERIC)
    case 10: storage = kFloatExact; break;    // FLOAT
    default: return std::nullopt;
    }
    // Firebird keeps two decimals as scale -2, so the sign is turned: an INTEGER field with scale
    // -2 is judged with 2 decimals and 2147483647 as its storage bound.
    return NumericWholeLimit(precision, -scale, storage);
}

std::optional<std::int64_t> SqlServerColumnLimit(const QString& dataType, int precision, int scale)
{
    const QString type = dataType.trimmed().toLower();
    if (type == QLatin1String("numeric") || type == QLatin1String("decimal"))
        return NumericWholeLimit(precision, scale);
    if (type == QLatin1String("bigint"))
        return kInt64Max;
    if (type == QLatin1String("int"))
        return kInt32Max;
    if (type == QLatin1String("smallint"))
        return kInt16Max;
    // Both money types are integers counting ten-thousandths, hence the fixed 4 decimals whatever
    // scale the catalogue reports; smallmoney has 32 bits for that count.
    if (type == QLatin1String("money"))
        return NumericWholeLimit(0, 4);
    if (type == QLatin1String("smallmoney"))
        return NumericWholeLimit(0, 4, kInt32Max);
    if (type == QLatin1String("float"))
        return kDoubleExact;
    if (type == QLatin1String("real"))
        return kFloatExact;
    return std::nullopt;
}

AmountLimits ReadAmountLimits(TDM& dm, DbLink link, const QString& table)
{
    AmountLimits limits;
    const bool firebird = dm.isFirebird(link);
    try {
        // Both queries must give the same column order: name, type, precision, scale. The type is
        // a numeric code on Firebird and a type name on SQL Server.
        const QueryResult rows = dm.query(link, firebird ? ledger_sql::firebirdColumnTypes() : ledger_sql::sqlServerColumnTypes(),
                                          {table.toUpper()});
        for (int r = 0; r < rows.size(); ++r) {
            const QString type = rows.value(r, 1);
            const int precision = rows.value(r, 2).toInt();
            const int scale = rows.value(r, 3).toInt();
            const std::optional<std::int64_t> limit =
                firebird ? FirebirdColumnLimit(type.toInt(), precision, scale) : SqlServerColumnLimit(type, precision, scale);
            if (limit)
                limits.set(rows.value(r, 0), *limit);
        }
    } catch (const DbError&) {
        // A catalogue we may not read: every column keeps the fallback bound, which every store
        // database's amount columns hold.
    }
    return limits;
}
