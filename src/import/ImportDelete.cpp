/*
 * Names, counts and empties one of the two product tables, chosen by the same enum value
 * throughout. CountRows takes its table from TableName, while DeleteAllRows holds its own literal
 * statements, so a renamed table has to be changed in both places.
 */
#include "import/ImportDelete.h"

#include "core/DataModule.h"
#include "core/StoreTables.h"

QString TableName(ProductTable table)
{
    return QLatin1String(table == ProductTable::Basic ? store_tables::Products : store_tables::ProductDetail);
}

long long CountRows(TDM& dm, ProductTable table)
{
    const QueryResult result = dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM %1").arg(TableName(table)));
    return result.rows.empty() ? 0 : result.rows.front().at(0).toLongLong();
}

long long DeleteAllRows(TDM& dm, ProductTable table)
{
    const QString sql = table == ProductTable::Basic ? QStringLiteral("Delete FROM BAS_Product") : QStringLiteral("Delete FROM BAS_ProdDetail");
    // Outside a transaction of our own each statement is committed at once.
    return dm.execute(DbLink::IB_Connection1, sql);
}
