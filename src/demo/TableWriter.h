#pragma once

#include "core/DataModule.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

// Inserts many rows into one table quickly: rows are gathered and written a few thousand at a time
// through one prepared INSERT (TDM::executeMany), every value a bound parameter.
class TableWriter
{
public:
    TableWriter(TDM& dm, DbLink link, const QString& table, const QStringList& columns);
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // One row, its values in the order of the columns; a null QVariant writes NULL.
    void add(const QVariantList& row);
    // Writes the rows gathered so far; the caller commits.
    void flush();

    qint64 rowsWritten() const { return m_written; }
    const QString& table() const { return m_table; }

private:
    TDM& m_dm;
    DbLink m_link;
    QString m_table;
    QStringList m_columns;
    QString m_insert;
    std::vector<QVariantList> m_pending;
    qint64 m_written = 0;
};
