/*
 * Builds the SQL text of the partner searches for both back ends. Select() writes one partner
 * table's select with Address() and WhereContains() filled in, and Ordered() joins such selects
 * into the final statement. Only text is made here: the caller must bind one value per "?", in the
 * order of the selects and of the conditions within each.
 */
#include "partners/PartnerSelect.h"

#include "core/StoreCodes.h"
#include "core/StoreTables.h"

namespace partner_select {

QString WhereContains(BackendKind backend, const QString& column, int conditions)
{
    // Without conditions there is no WHERE at all, so the select returns the whole table.
    if (conditions <= 0)
        return {};
    const QString contains = backend == backend::Firebird ? QStringLiteral("'%' || ? || '%'") : QStringLiteral("'%' + ? + '%'");
    QStringList parts;
    // Two conditions on b.BUYERNM give two LIKE tests joined by AND, each with its own
    // placeholder.
    for (int i = 0; i < conditions; ++i)
        parts << column + QStringLiteral(" LIKE ") + contains;
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString Address(BackendKind backend, const QString& alias, AddressJoin join)
{
    // A NULL address part would blank the whole "+" concatenation on SQL Server; ISNULL keeps the other.
    const QString address = backend == backend::Firebird
                                ? QStringLiteral("COALESCE(%1.ADDRUP, '') || ' ' || COALESCE(%1.ADDRDN, '')")
                            : join == AddressJoin::Spaced ? QStringLiteral("ISNULL(%1.ADDRUP, '') + ' ' + ISNULL(%1.ADDRDN, '')")
                                                          : QStringLiteral("ISNULL(%1.ADDRUP, '') + ISNULL(%1.ADDRDN, '')");
    return address.arg(alias);
}

QString Select(BackendKind backend, Side side, int conditions, AddressJoin join)
{
    // Table, alias and GB literal must change together; GB later tells which table a row came
    // from.
    const bool customers = side == Side::SalesCustomers;
    const QLatin1String table(customers ? store_tables::SalesCustomers : store_tables::PurchaseSuppliers);
    const QLatin1String alias(customers ? "b" : "c");
    const QLatin1String kind(customers ? store_codes::SalesCustomer : store_codes::PurchaseSupplier);
    return QStringLiteral("SELECT %1.BUYERCD AS CODE, %1.BUYERNM AS NAME, %1.SUJDRNO AS OFFNM, %1.TELNO AS TELNO, "
                          "%1.FAXNO AS FAXNO, %4 AS Address, '%2' AS GB, %1.BUYERGB AS GGB FROM %3 %1")
               .arg(alias, kind, table, Address(backend, alias, join))
        + WhereContains(backend, alias + QStringLiteral(".BUYERNM"), conditions);
}

QString Ordered(BackendKind backend, const QStringList& selects)
{
    // UNION ALL matches columns by position, so every select passed in must list them in the same
    // order.
    const QString unionAll = selects.join(QStringLiteral(" UNION ALL "));
    if (backend == backend::Firebird)
        return QStringLiteral("SELECT * FROM (%1) p ORDER BY NAME, CODE").arg(unionAll);
    return unionAll + QStringLiteral(" ORDER BY NAME, CODE");
}

} // namespace partner_select
