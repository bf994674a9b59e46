/*
 * Reads the store's name and heading lines from the first row of the business site table, which is
 * queried on Firebird only. A database error costs just the lines that come from the table: the
 * plain name turns out empty, while the heading keeps what the settings supply.
 */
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

QStringList ReadStoreHeading(TDM& dm, BackendKind backend, const AppSettings& settings)
{
    // A name from the settings wins over the site's, but the query still runs for the address.
    QString name = settings.statementStoreName.trimmed();
    QString address;
    if (backend == backend::Firebird) {
        try {
            const QueryResult rows = dm.query(
                DbLink::IB_Connection1,
                QStringLiteral("SELECT FIRST 1 SUJNM, ZIPCODE, ADDRUP, ADDRDN FROM %1").arg(QLatin1String(store_tables::BusinessSite)));
            if (!rows.isEmpty()) {
                if (name.isEmpty())
                    name = rows.value(0, 0).trimmed();
                const QString zip = rows.value(0, 1).trimmed();
                // The outer trim removes the joining blank when either half is empty.
                address = (rows.value(0, 2).trimmed() + QLatin1Char(' ') + rows.value(0, 3).trimmed()).trimmed();
                // A postal code without an address is dropped. Both values go into one arg() call,
                // so a "%1" inside the address is not taken for a placeholder.
                if (!address.isEmpty() && !zip.isEmpty())
                    address = QStringLiteral("(%1) %2").arg(zip, address);
            }
        } catch (const DbError&) {
            // The heading goes without the site's lines.
        }
    }
    QStringList contact;
    if (const QString number = settings.statementBusinessNumber.trimmed(); !number.isEmpty())
        contact << QStringLiteral("사업자등록번호 ") + number;
    if (const QString phone = settings.statementTelephone.trimmed(); !phone.isEmpty())
        contact << QStringLiteral("전화 ") + phone;
    QStringList out;
    for (const QString& line : {name, address, contact.join(QStringLiteral(" · "))})
        if (!line.isEmpty())
            out << line;
    return out;
}
