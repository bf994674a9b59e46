/*
 * Runs one SQL text on the Firebird link, using Classify to choose between reading rows and
 * executing, and gathers the result in a RunOutcome.
 */
#include "sqlpanel/SqlRun.h"

#include "core/DataModule.h"
#include "sqlpanel/SqlStatement.h"

namespace sql_text {

RunOutcome RunSql(TDM& dm, const QString& sql, int maxRows)
{
    const DbLink link = DbLink::IB_Connection1;
    if (!dm.isOpen(link) || !dm.isFirebird(link))
        throw DbError(db_text::notOpen(QStringLiteral("IB_Connection1")), DbFailure::NotOpen);
    RunOutcome outcome;
    if (Classify(sql).returnsRows) {
        outcome.returnedRows = true;
        dm.forEachRow(link, sql, {}, [&outcome, maxRows](const RowView& row) {
            if (outcome.columns.isEmpty())
                outcome.columns = row.columns();
            // Rows past the limit are still counted but not stored: with maxRows 2, a select of 5
            // rows keeps 2 and reports 5.
            if (outcome.rowCount < maxRows)
                outcome.rows.push_back(row.values());
            ++outcome.rowCount;
        });
    } else {
        // Outside an explicit transaction the data module commits each statement as it ends.
        outcome.rowCount = dm.execute(link, sql);
    }
    return outcome;
}

} // namespace sql_text
