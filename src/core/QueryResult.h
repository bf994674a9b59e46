#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// All rows of one statement as texts, the way the grids and the amount helpers take them. A NULL
// reads as an empty text. Column names are kept in upper case; lookups ignore case.
class QueryResult
{
public:
    QStringList columns;
    std::vector<QStringList> rows;

    int size() const { return static_cast<int>(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    // -1 when there is no such column.
    int column(const QString& name) const { return columns.indexOf(name.toUpper()); }
    QString value(int row, int column) const { return rows.at(row).at(column); }
    // Throws DbError when the column does not exist: a misspelt name must not read as empty.
    QString value(int row, const QString& name) const;
};

// One row while a result is streamed (DataModule::forEachRow).
class RowView
{
public:
    RowView(const QStringList& columns, const QStringList& values) : m_columns(columns), m_values(values) {}
    int size() const { return static_cast<int>(m_values.size()); }
    const QString& at(int position) const { return m_values.at(position); }
    int column(const QString& name) const { return m_columns.indexOf(name.toUpper()); }
    QString value(const QString& name) const;
    const QStringList& columns() const { return m_columns; }
    const QStringList& values() const { return m_values; }

private:
    const QStringList& m_columns;
    const QStringList& m_values;
};
