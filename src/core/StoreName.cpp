#include "core/StoreName.h"

#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/QueryResult.h"
#include "core/StoreTables.h"

QString ReadStoreName(TDM& dm, BackendKind backend)
{
    if (backend != backend::Firebird)
        return {};
    try {
        const QueryResult rows = dm.query(DbLink::IB_Connection1,
                                          QStringLiteral("SELECT FIRST 1 SUJNM FROM %1").arg(QLatin1String(store_tables::BusinessSite)));
        return rows.isEmpty() ? QString() : rows.value(0, 0).trimmed();
    } catch (const DbError&) {
        return {};
    }
}
