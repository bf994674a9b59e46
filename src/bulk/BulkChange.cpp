/*
 * Sets one column to one value across a table, in batches of neighbouring keys. CheckNames matches
 * the requested names against the catalogue, ReadPlan counts the rows per key and MakePlan cuts
 * the keys into batches. Runner then updates each batch in its own transaction, so batches already
 * committed stay when a later one fails.
 */
#include "bulk/BulkChange.h"

#include "bulk/BulkTexts.h"
#include "bulk/Catalogue.h"
#include "core/DataModule.h"

#include <algorithm>

namespace bulk {

// Stops at the first name that does not match and returns with refusal set; the names after it
// stay empty.
CheckedNames CheckNames(TDM& dm, const Request& request)
{
    CheckedNames names;
    const std::optional<QString> table = catalogue::Match(catalogue::Tables(dm), request.table);
    if (!table) {
        names.refusal = bulk_text::tableMissing(request.table);
        return names;
    }
    names.table = *table;
    const QStringList columns = catalogue::Columns(dm, names.table);
    const std::optional<QString> column = catalogue::Match(columns, request.column);
    if (!column) {
        names.refusal = bulk_text::columnMissing(bulk_text::columnLabel(), request.column, names.table);
        return names;
    }
    names.column = *column;
    const std::optional<QString> key = catalogue::Match(columns, request.key);
    if (!key) {
        names.refusal = bulk_text::columnMissing(bulk_text::keyLabel(), request.key, names.table);
        return names;
    }
    names.key = *key;
    return names;
}

// Trailing spaces do not count, leading ones do: "AB  " and " A" have two characters, "  " has
// none.
bool IsTwoCharacterKey(const QString& key)
{
    qsizetype length = key.size();
    while (length > 0 && key.at(length - 1) == QLatin1Char(' '))
        --length;
    return length == 2;
}

// Keys must come in the database's order, without NULL, because a batch becomes a range. With
// skipping on and 12 rows in all, A01 (3 rows), B2 (5), C01 (2) and C02 (1) give the batches {A01}
// and {C01, C02}: 6 rows changing, 5 skipped, 1 keyless.
Plan MakePlan(const CheckedNames& names, const Request& request, const std::vector<KeyRows>& keys,
              std::int64_t totalRows, int batchKeys)
{
    Plan plan;
    plan.table = names.table;
    plan.column = names.column;
    plan.key = names.key;
    plan.value = QString::number(request.value);
    plan.skipping = request.skipTwoCharacterKeys;
    plan.totalRows = totalRows;
    const size_t perBatch = static_cast<size_t>(std::max(1, batchKeys));
    std::int64_t keyed = 0;
    // Starts true so that the first key opens a batch before back() is used on the empty list.
    bool closed = true;
    for (const KeyRows& k : keys) {
        keyed += k.rows;
        if (plan.skipping && IsTwoCharacterKey(k.key)) {
            plan.skippedRows += k.rows;
            // A batch is a range of keys: it must not reach over a key that is passed over.
            closed = true;
            continue;
        }
        if (closed || plan.batches.back().keys.size() >= perBatch)
            plan.batches.emplace_back();
        closed = false;
        plan.batches.back().keys.push_back(k);
        plan.batches.back().rows += k.rows;
        plan.changingRows += k.rows;
    }
    plan.keylessRows = totalRows - keyed;
    return plan;
}

Plan ReadPlan(TDM& dm, const CheckedNames& names, const Request& request, int batchKeys)
{
    const QString table = catalogue::Quote(names.table);
    const QString key = catalogue::Quote(names.key);
    // One pass over the table: the rows without a key come as one group of their own (a NULL reads
    // as an empty text, so the third column tells it from the empty key).
    std::vector<KeyRows> keys;
    std::int64_t totalRows = 0;
    dm.forEachRow(DbLink::IB_Connection1,
                  QStringLiteral("SELECT %1, COUNT(*), IIF(%1 IS NULL, 1, 0) FROM %2 GROUP BY %1 ORDER BY %1").arg(key, table),
                  {}, [&keys, &totalRows](const RowView& row) {
                      const std::int64_t rows = row.at(1).toLongLong();
                      totalRows += rows;
                      if (row.at(2) == QLatin1String("0"))
                          keys.push_back({row.at(0), rows});
                  });
    return MakePlan(names, request, keys, totalRows, batchKeys);
}

// The markers take the new value, then one key or the first and last key, in the order update()
// binds them.
QString UpdateStatement(const Plan& plan, bool range)
{
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 ")
               .arg(catalogue::Quote(plan.table), catalogue::Quote(plan.column), catalogue::Quote(plan.key))
        + (range ? QStringLiteral("BETWEEN ? AND ?") : QStringLiteral("= ?"));
}

// Needs at least one key. An exception leaves before the commit.
long long Runner::update(const std::vector<KeyRows>& keys)
{
    const bool range = keys.size() > 1;
    QVariantList values{m_plan.value, keys.front().key};
    if (range)
        values << keys.back().key;
    DbTransaction transaction(m_dm, DbLink::IB_Transaction2);
    const long long touched = m_dm.execute(DbLink::IB_Transaction2, UpdateStatement(m_plan, range), values);
    transaction.commit();
    return touched;
}

// A refused batch is tried again key by key, so only the refused keys count as refused. A lost
// connection is thrown on at once.
void Runner::runBatch(int index)
{
    const Batch& batch = m_plan.batches.at(static_cast<size_t>(index));
    try {
        m_changed += update(batch.keys);
    } catch (const DbError& e) {
        if (e.connectionGone())
            throw;
        for (const KeyRows& k : batch.keys) {
            try {
                m_changed += update({k});
            } catch (const DbError& refused) {
                if (refused.connectionGone())
                    throw;
                m_refused += k.rows;
                if (m_firstRefusal.isEmpty())
                    m_firstRefusal = refused.message();
            }
        }
    }
    m_passed += batch.rows;
    // Skipped and keyless rows belong to no batch, so the last one lifts the progress to the full
    // total.
    if (index + 1 == batches())
        m_passed = m_plan.totalRows;
}

} // namespace bulk
