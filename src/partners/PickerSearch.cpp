#include "partners/PickerSearch.h"

#include "partners/PartnerSelect.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/StoreTables.h"

namespace {

using partner_select::AddressJoin;
using partner_select::Side;
using partner_select::WhereContains;

QString firebirdPersons(int n)
{
    const QString members = QStringLiteral(
        "SELECT a.MBRCD AS CODE, a.MBRNM AS NAME, a.OFFICENM AS OFFNM, a.HOMETEL AS TELNO, a.MOBILENO AS FAXNO, "
        "COALESCE(a.ADDRUP, '') || ' ' || COALESCE(a.ADDRDN, '') AS Address, 'MR' AS GB, '11' AS GGB "
        "FROM %1 a").arg(QLatin1String(store_tables::Members)) + WhereContains(backend::Firebird, QStringLiteral("a.MBRNM"), n);
    return QStringLiteral("SELECT * FROM (%1 UNION ALL %2 UNION ALL %3) p ORDER BY NAME, CODE")
        .arg(members, partner_select::Select(backend::Firebird, Side::SalesCustomers, n, AddressJoin::Spaced),
             partner_select::Select(backend::Firebird, Side::PurchaseSuppliers, n, AddressJoin::Spaced));
}

// JRBY is a number; cast so that the union's third column stays text like SUJDRNO. ISNULL keeps one
// address part when the other is NULL ("+" would blank both).
QString sqlServerPersons(int n)
{
    const QString members = QStringLiteral(
        "SELECT a.MemberID AS CODE, a.Name AS NAME, CAST(a.JRBY AS nvarchar(30)) AS OFFNM, a.HOMETEL AS TELNO, "
        "a.MOBILENO AS FAXNO, ISNULL(a.ADDRUP, '') + ' ' + ISNULL(a.ADDRDN, '') AS Address, 'MR' AS GB, "
        "'11' AS GGB FROM %1 a").arg(QLatin1String(store_tables::Members)) + WhereContains(backend::SqlServer, QStringLiteral("a.Name"), n);
    return QStringLiteral("%1 UNION ALL %2 UNION ALL %3 ORDER BY NAME, CODE")
        .arg(members, partner_select::Select(backend::SqlServer, Side::SalesCustomers, n, AddressJoin::Spaced),
             partner_select::Select(backend::SqlServer, Side::PurchaseSuppliers, n, AddressJoin::Spaced));
}

QString firebirdProducts(int n)
{
    return QStringLiteral(
               "SELECT BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT, MODDT, SEQNO FROM %1")
               .arg(QLatin1String(store_tables::ProductDetail))
        + WhereContains(backend::Firebird, QStringLiteral("PRODNM"), n) + QStringLiteral(" ORDER BY PRODNM");
}

QString sqlServerProducts(int n)
{
    return QStringLiteral(
               "SELECT BARCODE, ProductNM AS PRODNM, DW AS DANWE, 0 AS INDANGA, OriWG AS SILWONGA, SBJAMT, "
               "CreateDT AS CRTDT, ModifyDT AS MODDT, SEQ AS SEQNO FROM %1")
               .arg(QLatin1String(store_tables::SqlServerProductDetail))
        + WhereContains(backend::SqlServer, QStringLiteral("ProductNM"), n) + QStringLiteral(" ORDER BY ProductNM");
}

} // namespace

QString PickerSearch::conditionLabel(const QStringList& conditions)
{
    return QStringLiteral("[검색조건:") + conditions.join(QLatin1Char('+')) + QLatin1Char(']');
}

QString PickerSearch::firebirdSql(PickerMode mode, int conditionCount)
{
    return mode == PickerMode::Products ? firebirdProducts(conditionCount) : firebirdPersons(conditionCount);
}

QString PickerSearch::sqlServerSql(PickerMode mode, int conditionCount)
{
    return mode == PickerMode::Products ? sqlServerProducts(conditionCount) : sqlServerPersons(conditionCount);
}

QVariantList PickerSearch::params(PickerMode mode, const QStringList& conditions)
{
    QVariantList values;
    const int selects = mode == PickerMode::Products ? 1 : 3;
    for (int s = 0; s < selects; ++s)
        for (const QString& c : conditions)
            values << c;
    return values;
}

QStringList PickerSearch::sqlServerStatements()
{
    return {sqlServerSql(PickerMode::Persons, 1), sqlServerSql(PickerMode::Persons, 3), sqlServerSql(PickerMode::Products, 1),
            sqlServerSql(PickerMode::Products, 3)};
}

QueryResult PickerSearch::run(TDM& dm, BackendKind backendKind, PickerMode mode, const QStringList& conditions)
{
    const int n = static_cast<int>(conditions.size());
    if (backendKind == backend::Firebird)
        return dm.query(DbLink::IB_Connection1, firebirdSql(mode, n), params(mode, conditions));
    return dm.query(DbLink::ZCon, sqlServerSql(mode, n), params(mode, conditions));
}
