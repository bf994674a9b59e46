#pragma once

#include <QString>

// Our SQL Server statements in the dialect of the Firebird stand-in, so that their tables, columns,
// conditions and ordering run against the SQL Server layout. Only what the two servers spell
// differently is changed: "+" joins text, ISNULL, nvarchar casts, and Firebird ordering a union by
// column names only from outside it.
inline QString onStandIn(QString sql)
{
    sql.replace(QStringLiteral(" + "), QStringLiteral(" || "))
        .replace(QStringLiteral("ISNULL("), QStringLiteral("COALESCE("))
        .replace(QStringLiteral("nvarchar("), QStringLiteral("varchar("));
    const qsizetype orderBy = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (sql.contains(QStringLiteral(" UNION ALL ")) && orderBy > 0)
        sql = QStringLiteral("SELECT * FROM (%1) u%2").arg(sql.left(orderBy), sql.mid(orderBy));
    return sql;
}
