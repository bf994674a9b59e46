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

QStringList ReadStoreHeading(TDM& dm, BackendKind backend)
{
    if (backend != backend::Firebird)
        return {};
    try {
        const QueryResult rows = dm.query(
            DbLink::IB_Connection1,
            QStringLiteral("SELECT FIRST 1 SUJNM, ZIPCODE, ADDRUP, ADDRDN FROM %1").arg(QLatin1String(store_tables::BusinessSite)));
        if (rows.isEmpty())
            return {};
        QStringList out;
        if (const QString name = rows.value(0, 0).trimmed(); !name.isEmpty())
            out << name;
        const QString zip = rows.value(0, 1).trimmed();
        const QString address = (rows.value(0, 2).trimmed() + QLatin1Char(' ') + rows.value(0, 3).trimmed()).trimmed();
        if (!address.isEmpty())
            out << (zip.isEmpty() ? address : QStringLiteral("(%1) %2").arg(zip, address));
        return out;
    } catch (const DbError&) {
        return {};
    }
}
