/*
 * Writes the rows of a grid to the product tables, one batch per step. A step plans its rows on a
 * copy of the carried state, turns detail rows with a taken barcode into refusals, writes the rest
 * and commits; only then do the known keys, barcode maps, counts and next row move on. The keys
 * already in the table, read by the first step, decide whether a written row counts as an insert
 * or an update. A dry run takes the same path but holds one transaction open until finish rolls it
 * back.
 */
#include "import/ImportRun.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/StoreTables.h"
#include "import/ImportTexts.h"

#include <algorithm>

namespace {

constexpr DbLink kLink = DbLink::IB_Connection1;
// Both statements must name the same savepoint. Each group in writeBatch sets it again, so going
// back undoes that group alone and not the earlier groups of the batch.
const QString kSavepoint = QStringLiteral("SAVEPOINT KIVO_IMPORT_GROUP");
const QString kBackToSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT KIVO_IMPORT_GROUP");

} // namespace

QString RowResultText(RowResult::Kind kind)
{
    switch (kind) {
    case RowResult::Kind::Insert: return import_text::inserted();
    case RowResult::Kind::Update: return import_text::updated();
    case RowResult::Kind::PassOver: return import_text::passedOver();
    case RowResult::Kind::Refuse: return import_text::refused();
    }
    return QString();
}

ImportRun::ImportRun(TDM& dm, const GridModel& grid, ImportRequest request)
    : m_dm(dm), m_grid(grid), m_request(std::move(request))
{
    // A bad mapping is kept as a message instead of thrown: stepCount then gives 0 and step
    // returns false, so no row is planned.
    m_mappingError = CheckMapping(m_request.kind, m_request.mapping);
    // Row 0 holds the column numbers, never data.
    m_firstRow = std::max(1, m_request.mapping.startRow);
    m_endRow = grid.rowCount();
    m_nextRow = m_firstRow;
    m_carry = m_request.carry;
    // At least 1, since stepCount divides by it and an empty batch would never move m_nextRow.
    m_request.batchRows = std::max(1, m_request.batchRows);
}

ImportRun::~ImportRun() { finish(); }

int ImportRun::stepCount() const
{
    if (!m_mappingError.isEmpty() || m_firstRow >= m_endRow)
        return 0;
    // Rounds up so that a short last batch counts: start row 2, end 1203 and 500 rows per batch
    // give (1201 + 499) / 500 = 3 steps.
    return (m_endRow - m_firstRow + m_request.batchRows - 1) / m_request.batchRows;
}

void ImportRun::loadKeys()
{
    const bool basic = m_request.kind == InsertKind::Basic;
    const QString sql = basic ? QStringLiteral("SELECT PDCODE FROM %1").arg(QLatin1String(store_tables::Products))
                              : QStringLiteral("SELECT SEQNO, PDCODE, BARCODE FROM %1").arg(QLatin1String(store_tables::ProductDetail));
    m_dm.forEachRow(kLink, sql, {}, [&](const RowView& row) {
        // The separator keeps the parts apart: without it, number 1 with code 23 and number 12
        // with code 3 would both be 123. The plans' keys must have the same form, as they are
        // compared with these.
        const QString key = basic ? row.at(0) : row.at(0) + QLatin1Char('\x1f') + row.at(1);
        m_keys.insert(key);
        if (!basic && !row.at(2).isEmpty()) {
            m_barcodeOwner.insert(row.at(2), key);
            m_keyBarcode.insert(key, row.at(2));
        }
    });
    m_keysLoaded = true;
}

bool ImportRun::step()
{
    if (m_finished || !m_mappingError.isEmpty() || m_onlyDone || m_nextRow >= m_endRow)
        return false;
    const int first = m_nextRow;
    const int end = std::min(m_endRow, first + m_request.batchRows);

    // Plan the batch on a copy of the state: a batch that fails leaves the run where it was.
    DetailState state = m_carry;
    std::vector<RowPlan> plans;
    std::vector<int> rows;
    bool only = false;
    for (int row = first; row < end && !only; ++row) {
        RowPlan plan = m_request.kind == InsertKind::Basic ? BasicRow(m_grid, row, m_request.mapping)
                                                           : DetailRow(m_grid, row, m_request.mapping, state);
        // "이 자료만 처리": the basic insert stops after its first row, the detail insert after its first
        // row that was not passed over.
        only = m_request.mapping.onlyThis &&
               (m_request.kind == InsertKind::Basic || plan.outcome != RowPlan::Outcome::PassOver);
        plans.push_back(std::move(plan));
        rows.push_back(row);
    }

    std::vector<RowResult> results;
    // Kept apart from m_keys until the batch has gone through, so that a row rolled back is not
    // later counted as an update.
    QSet<QString> newKeys;
    Claims claims;
    try {
        if (!m_keysLoaded)
            loadKeys();
        if (m_request.kind == InsertKind::Detail)
            refuseDuplicateBarcodes(plans, claims);
        // A normal run opens a transaction for each batch, as the commit below ends it; a dry run
        // opens one at its first batch and keeps it, so later batches meet the rows of earlier
        // ones.
        if (!m_inTransaction) {
            m_dm.begin(kLink);
            m_inTransaction = true;
        }
        writeBatch(plans, rows, results, newKeys);
        if (!m_request.dryRun) {
            m_inTransaction = false;
            m_dm.commit(kLink);
        }
    } catch (const DbError& e) {
        m_failure = e.message();
        // In a dry run this takes back the earlier batches too, as they share the transaction.
        if (m_inTransaction) {
            m_inTransaction = false;
            try {
                m_dm.rollback(kLink);
            } catch (const DbError&) {
                // The connection is gone: nothing of the batch was committed.
            }
        }
        // m_nextRow and m_carry are untouched on this path, so both still stand at the start of
        // the failed batch.
        m_lastRow = first;
        return false;
    }

    m_keys.unite(newKeys);
    // An empty owner marks a barcode given up in this batch; it leaves the map so that another
    // detail can take it later.
    for (auto it = claims.owner.cbegin(); it != claims.owner.cend(); ++it) {
        if (it.value().isEmpty())
            m_barcodeOwner.remove(it.key());
        else
            m_barcodeOwner.insert(it.key(), it.value());
    }
    for (auto it = claims.barcode.cbegin(); it != claims.barcode.cend(); ++it)
        m_keyBarcode.insert(it.key(), it.value());
    m_carry = state;
    m_lastRow = rows.back();
    m_nextRow = rows.back() + 1;
    for (RowResult& r : results) {
        switch (r.kind) {
        case RowResult::Kind::Insert: ++m_counts.inserted; break;
        case RowResult::Kind::Update: ++m_counts.updated; break;
        case RowResult::Kind::PassOver: ++m_counts.passedOver; break;
        case RowResult::Kind::Refuse: ++m_counts.refused; break;
        }
        m_results.push_back(std::move(r));
    }
    m_onlyDone = only;
    return !only && m_nextRow < m_endRow;
}

// A barcode already held by another detail row refuses the row; a row that rewrites its own detail
// gives its old barcode up.
void ImportRun::refuseDuplicateBarcodes(std::vector<RowPlan>& plans, Claims& claims) const
{
    for (RowPlan& plan : plans) {
        if (plan.outcome != RowPlan::Outcome::Write || plan.barcode.isEmpty())
            continue;
        // The batch's own claims go first and are tested with contains, since an empty value there
        // means given up and must hide the older owner in m_barcodeOwner. If one row moves its
        // detail from barcode X to Y, a later row of the batch can therefore take X.
        const QString owner = claims.owner.contains(plan.barcode) ? claims.owner.value(plan.barcode) : m_barcodeOwner.value(plan.barcode);
        if (!owner.isEmpty() && owner != plan.key) {
            const qsizetype cut = owner.indexOf(QLatin1Char('\x1f'));
            plan.outcome = RowPlan::Outcome::Refuse;
            plan.reason = import_text::duplicateBarcode(plan.barcode, owner.mid(cut + 1), owner.left(cut));
            continue;
        }
        const QString previous = claims.barcode.contains(plan.key) ? claims.barcode.value(plan.key) : m_keyBarcode.value(plan.key);
        if (!previous.isEmpty() && previous != plan.barcode)
            claims.owner.insert(previous, QString());
        claims.owner.insert(plan.barcode, plan.key);
        claims.barcode.insert(plan.key, plan.barcode);
    }
}

// Rows with the same columns go to the server as one prepared statement; when the server refuses
// one of them, the group is taken back to its savepoint and written row by row, so that each refusal
// is told with its own row and message and the others are kept.
void ImportRun::writeBatch(const std::vector<RowPlan>& plans, const std::vector<int>& rows,
                           std::vector<RowResult>& results, QSet<QString>& newKeys)
{
    results.resize(plans.size());
    const auto written = [&](size_t i) {
        const QString& key = plans[i].key;
        // A key written earlier in the run or batch also counts as present: two written rows with
        // the same new key give an insert, then an update.
        results[i].kind = m_keys.contains(key) || newKeys.contains(key) ? RowResult::Kind::Update : RowResult::Kind::Insert;
        newKeys.insert(key);
    };
    size_t i = 0;
    while (i < plans.size()) {
        results[i].row = rows[i];
        if (plans[i].outcome != RowPlan::Outcome::Write) {
            results[i].kind = plans[i].outcome == RowPlan::Outcome::PassOver ? RowResult::Kind::PassOver : RowResult::Kind::Refuse;
            results[i].reason = plans[i].reason;
            ++i;
            continue;
        }
        // Only neighbours are grouped, which keeps the grid order: column sets A, A, B, A make
        // three groups.
        size_t j = i;
        while (j < plans.size() && plans[j].outcome == RowPlan::Outcome::Write && plans[j].columns == plans[i].columns)
            ++j;
        const QString sql = UpsertSql(m_request.kind, plans[i].columns);
        std::vector<QVariantList> values;
        values.reserve(j - i);
        for (size_t k = i; k < j; ++k)
            values.push_back(plans[k].values);
        m_dm.execute(kLink, kSavepoint);
        bool groupWritten = true;
        try {
            m_dm.executeMany(kLink, sql, values);
        } catch (const DbError& e) {
            if (e.connectionGone())
                throw;
            groupWritten = false;
        }
        if (groupWritten) {
            for (size_t k = i; k < j; ++k) {
                results[k].row = rows[k];
                written(k);
            }
        } else {
            // Clears whatever part of the group went in before the error, so the row by row pass
            // starts from a known point.
            m_dm.execute(kLink, kBackToSavepoint);
            for (size_t k = i; k < j; ++k) {
                results[k].row = rows[k];
                try {
                    m_dm.execute(kLink, sql, plans[k].values);
                    written(k);
                } catch (const DbError& e) {
                    if (e.connectionGone())
                        throw;
                    results[k].kind = RowResult::Kind::Refuse;
                    results[k].reason = e.message();
                }
            }
        }
        i = j;
    }
}

void ImportRun::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // A normal run's transaction is committed or rolled back within step, so the one still open
    // here is a dry run's.
    if (m_inTransaction) {
        m_inTransaction = false;
        try {
            m_dm.rollback(kLink);
        } catch (const DbError&) {
            // The connection is gone, and with it everything the dry run did.
        }
    }
}
