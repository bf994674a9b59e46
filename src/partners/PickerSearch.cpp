/*
 * Builds and runs the picker's narrowing search, over persons or over product details. columnsOf()
 * supplies the names that differ between the back ends, persons() and products() make the
 * statement from them, and run() sends it with the values of params(). The placeholders are
 * positional, so the number of selects in persons() and the repeat count in params() must change
 * together.
 */
#include "partners/PickerSearch.h"

#include "partners/PartnerSelect.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/StoreCodes.h"
#include "core/StoreTables.h"

namespace {

using partner_select::AddressJoin;
using partner_select::Side;
using partner_select::WhereContains;

// The members' and the product details' columns on one back end (members under the alias a).
struct PickerColumns
{
    const char* memberCode;
    const char* memberName;
    const char* memberOffice;
    // A ready select list, renamed where needed so that both back ends return the same column
    // names in the same order.
    const char* productColumns;
    const char* productTable;
    // The table's own column name: a WHERE clause cannot use the alias given in the select list.
    const char* productName;
};

// JRBY is a number; cast so that the union's third column stays text like SUJDRNO. SAL_PRODDETAIL
// has no purchase unit price, so INDANGA reads 0 there.
PickerColumns columnsOf(BackendKind backend)
{
    if (backend == backend::Firebird)
        return {"a.MBRCD", "a.MBRNM", "a.OFFICENM", "BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT, MODDT, SEQNO",
                store_tables::ProductDetail, "PRODNM"};
    return {"a.MemberID", "a.Name", "CAST(a.JRBY AS nvarchar(30))",
            "BARCODE, ProductNM AS PRODNM, DW AS DANWE, 0 AS INDANGA, OriWG AS SILWONGA, SBJAMT, CreateDT AS CRTDT, "
            "ModifyDT AS MODDT, SEQ AS SEQNO",
            store_tables::SqlServerProductDetail, "ProductNM"};
}

// Three selects in one union: members, customers, suppliers. Each carries the same n conditions on
// its own name column.
QString persons(BackendKind backend, int n)
{
    const PickerColumns c = columnsOf(backend);
    const QLatin1String name(c.memberName);
    // The members' columns are brought into the eight-column shape of partner_select::Select().
    // Their order must follow that select, because the union matches by position.
    const QString members =
        QStringLiteral("SELECT %1 AS CODE, %2 AS NAME, %3 AS OFFNM, a.HOMETEL AS TELNO, a.MOBILENO AS FAXNO, "
                       "%4 AS Address, '%6' AS GB, '11' AS GGB FROM %5 a")
            .arg(QLatin1String(c.memberCode), name, QLatin1String(c.memberOffice),
                 partner_select::Address(backend, QStringLiteral("a"), AddressJoin::Spaced), QLatin1String(store_tables::Members),
                 QLatin1String(store_codes::Member))
        + WhereContains(backend, name, n);
    return partner_select::Ordered(backend, {members, partner_select::Select(backend, Side::SalesCustomers, n, AddressJoin::Spaced),
                                             partner_select::Select(backend, Side::PurchaseSuppliers, n, AddressJoin::Spaced)});
}

QString products(BackendKind backend, int n)
{
    const PickerColumns c = columnsOf(backend);
    const QLatin1String name(c.productName);
    return QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.productColumns), QLatin1String(c.productTable))
        + WhereContains(backend, name, n) + QStringLiteral(" ORDER BY ") + name;
}

QString sqlFor(BackendKind backend, PickerMode mode, int conditionCount)
{
    return mode == PickerMode::Products ? products(backend, conditionCount) : persons(backend, conditionCount);
}

} // namespace

QString PickerSearch::conditionLabel(const QStringList& conditions)
{
    // Conditions "a" and "b" read "[검색조건:a+b]"; an empty list leaves just the frame.
    return QStringLiteral("[검색조건:") + conditions.join(QLatin1Char('+')) + QLatin1Char(']');
}

QString PickerSearch::firebirdSql(PickerMode mode, int conditionCount)
{
    return sqlFor(backend::Firebird, mode, conditionCount);
}

QString PickerSearch::sqlServerSql(PickerMode mode, int conditionCount)
{
    return sqlFor(backend::SqlServer, mode, conditionCount);
}

QVariantList PickerSearch::params(PickerMode mode, const QStringList& conditions)
{
    QVariantList values;
    // Must equal the number of selects in the statement: one for products, three for persons.
    const int selects = mode == PickerMode::Products ? 1 : 3;
    // The whole list is repeated per select, not each value in turn: persons with "a" and "b" bind
    // a, b, a, b, a, b.
    for (int s = 0; s < selects; ++s)
        for (const QString& c : conditions)
            values << c;
    return values;
}

QStringList PickerSearch::sqlServerStatements()
{
    // Three conditions bring in the AND chain, which a single one does not show.
    return {sqlServerSql(PickerMode::Persons, 1), sqlServerSql(PickerMode::Persons, 3), sqlServerSql(PickerMode::Products, 1),
            sqlServerSql(PickerMode::Products, 3)};
}

QueryResult PickerSearch::run(TDM& dm, BackendKind backendKind, PickerMode mode, const QStringList& conditions)
{
    // The placeholder count comes from the same list that params() binds, so the two agree for any
    // number of conditions.
    const QString sql = sqlFor(backendKind, mode, static_cast<int>(conditions.size()));
    return dm.query(ReadLink(backendKind), sql, params(mode, conditions));
}
