#include "sqlpanel/SqlRun.h"

#include "core/DataModule.h"
#include "sqlpanel/SqlPanelTexts.h"
#include "sqlpanel/SqlStatement.h"

#include <algorithm>

namespace sql_text {

RunOutcome RunSql(TDM& dm, const QString& sql, int maxRows)
{
    const DbLink link = DbLink::IB_Connection1;
    if (!dm.isOpen(link) || !dm.isFirebird(link))
        throw DbError(db_text::notOpen(QStringLiteral("IB_Connection1")), DbFailure::NotOpen);
    const StatementShape shape = Classify(sql);
    if (shape.parameters > 0)
        throw DbError(sqlpanel_text::takesValues(shape.parameters));
    RunOutcome outcome;
    if (shape.returnsRows) {
        outcome.returnedRows = true;
        dm.forEachRow(link, sql, {}, [&outcome, maxRows](const RowView& row) {
            if (outcome.columns.isEmpty())
                outcome.columns = row.columns();
            if (outcome.rowCount < maxRows)
                outcome.rows.push_back(row.values());
            ++outcome.rowCount;
        });
    } else {
        // Outside an explicit transaction the data module commits each statement as it ends, and
        // rolls back one that fails.
        const long long affected = dm.execute(link, sql);
        outcome.changedStructure = shape.changesStructure || affected < 0;
        outcome.rowCountKnown = shape.rowCountKnown && affected >= 0;
        outcome.rowCount = std::max(0LL, affected);
    }
    return outcome;
}

} // namespace sql_text
