/*
 * Builds one INSERT with a mark per column when constructed, then gathers rows from add and sends
 * them as a batch once 2000 are waiting. A smaller remainder stays in memory until flush is
 * called, so the owner must end with flush before committing.
 */
#include "demo/TableWriter.h"

#include <stdexcept>

namespace {
constexpr size_t kRowsPerFlush = 2000;
}

TableWriter::TableWriter(TDM& dm, DbLink link, const QString& table, const QStringList& columns)
    : m_dm(dm), m_link(link), m_table(table), m_columns(columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    m_insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    m_pending.reserve(kRowsPerFlush);
}

void TableWriter::add(const QVariantList& row)
{
    if (row.size() != m_columns.size())
        throw std::logic_error(QStringLiteral("%1: %2 values for %3 columns")
                                   .arg(m_table).arg(row.size()).arg(m_columns.size()).toStdString());
    m_pending.push_back(row);
    if (m_pending.size() >= kRowsPerFlush)
        flush();
}

void TableWriter::flush()
{
    if (m_pending.empty())
        return;
    // The count and the clear come after the call, so a batch whose executeMany throws stays
    // pending and is not counted.
    m_dm.executeMany(m_link, m_insert, m_pending);
    m_written += static_cast<qint64>(m_pending.size());
    m_pending.clear();
}
