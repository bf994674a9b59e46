/*
 * Looks typed names up in Firebird's system tables and quotes them for use in a statement. Tables
 * and Columns read the lists, Match picks the listed spelling, and Quote wraps it as an
 * identifier.
 */
#include "bulk/Catalogue.h"

#include "core/DataModule.h"

namespace catalogue {

std::optional<QString> Match(const QStringList& listed, const QString& typed)
{
    if (typed.isEmpty())
        return std::nullopt;
    // An exact hit wins first: with "Item" and "ITEM" listed, "ITEM" finds itself, while "item"
    // fits both and gives nothing.
    if (listed.contains(typed))
        return typed;
    std::optional<QString> found;
    for (const QString& name : listed) {
        if (name.compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            return std::nullopt;
        found = name;
    }
    return found;
}

QString Quote(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

namespace {

QStringList firstColumn(const QueryResult& result)
{
    QStringList names;
    for (const QStringList& row : result.rows)
        names << row.at(0);
    return names;
}

} // namespace

QStringList Tables(TDM& dm)
{
    // Names in the system tables are padded with blanks, hence TRIM; a NULL system flag counts as
    // a user table.
    return firstColumn(dm.query(DbLink::IB_Connection1,
                                QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")));
}

QStringList Columns(TDM& dm, const QString& table)
{
    return firstColumn(dm.query(DbLink::IB_Connection1,
                                QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                               "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"),
                                {table}));
}

} // namespace catalogue
