/*
 * Finds a cell by column name, in a whole result or in one streamed row; an unknown name throws
 * before any cell is read.
 */
#include "core/QueryResult.h"

#include "core/DbError.h"

QString QueryResult::value(int row, const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(name));
    return rows.at(static_cast<size_t>(row)).at(c);
}

QString RowView::value(const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(name));
    return m_values.at(c);
}
