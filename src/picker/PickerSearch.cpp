/*
 * Builds and runs the picker's search over persons or products for either database. The statement
 * text and the list of bound values are made separately, and run() gives both the same conditions,
 * because the number of ? markers must equal the number of values. The person search joins three
 * selects into one sorted list, each with its own set of markers, while the product search reads a
 * single table. Both dialects name their result columns alike, so the picker can address them by
 * position.
 */
#include "picker/PickerSearch.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/StoreTables.h"

namespace {

// One name column matched against every condition; no condition lists everything.
QString whereAll(const QString& column, int conditionCount, const QString& containsPattern)
{
    // The text brings its own leading space. Two conditions on a.MBRNM give " WHERE a.MBRNM LIKE
    // '%' || ? || '%' AND a.MBRNM LIKE '%' || ? || '%'", and none gives an empty text without a
    // marker.
    if (conditionCount <= 0)
        return {};
    QStringList parts;
    for (int i = 0; i < conditionCount; ++i)
        parts << column + QStringLiteral(" LIKE ") + containsPattern;
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

const QString kFirebirdContains = QStringLiteral("'%' || ? || '%'");
const QString kSqlServerContains = QStringLiteral("'%' + ? + '%'");

QString firebirdPersons(int n)
{
    const QString members = QStringLiteral(
        "SELECT a.MBRCD AS CODE, a.MBRNM AS NAME, a.OFFICENM AS OFFNM, a.HOMETEL AS TELNO, a.MOBILENO AS FAXNO, "
        "COALESCE(a.ADDRUP, '') || ' ' || COALESCE(a.ADDRDN, '') AS Address, 'MR' AS GB, '11' AS GGB "
        "FROM %1 a").arg(QLatin1String(store_tables::Members)) + whereAll(QStringLiteral("a.MBRNM"), n, kFirebirdContains);
    // %1 is the table alias, %2 the partner kind and %3 the table. With "b" and "MC" the select
    // reads b.BUYERCD and so on, and marks its rows 'MC' in GB.
    auto partners = [n](const char* table, const char* alias, const char* kind) {
        return QStringLiteral(
                   "SELECT %1.BUYERCD AS CODE, %1.BUYERNM AS NAME, %1.SUJDRNO AS OFFNM, %1.TELNO AS TELNO, "
                   "%1.FAXNO AS FAXNO, COALESCE(%1.ADDRUP, '') || ' ' || COALESCE(%1.ADDRDN, '') AS Address, "
                   "'%2' AS GB, %1.BUYERGB AS GGB FROM %3 %1")
                   .arg(QLatin1String(alias), QLatin1String(kind), QLatin1String(table))
            + whereAll(QLatin1String(alias) + QStringLiteral(".BUYERNM"), n, kFirebirdContains);
    };
    // UNION ALL matches columns by position, so the three selects must keep the same eight columns
    // in the same order. The outer select sorts the joined rows as one list.
    return QStringLiteral("SELECT * FROM (%1 UNION ALL %2 UNION ALL %3) p ORDER BY NAME, CODE")
        .arg(members, partners(store_tables::SalesCustomers, "b", "MC"), partners(store_tables::PurchaseSuppliers, "c", "MI"));
}

// JRBY is a number; cast so that the union's third column stays text like SUJDRNO. ISNULL keeps one
// address part when the other is NULL ("+" would blank both).
QString sqlServerPersons(int n)
{
    const QString members = QStringLiteral(
        "SELECT a.MemberID AS CODE, a.Name AS NAME, CAST(a.JRBY AS nvarchar(30)) AS OFFNM, a.HOMETEL AS TELNO, "
        "a.MOBILENO AS FAXNO, ISNULL(a.ADDRUP, '') + ' ' + ISNULL(a.ADDRDN, '') AS Address, 'MR' AS GB, "
        "'11' AS GGB FROM %1 a").arg(QLatin1String(store_tables::Members)) + whereAll(QStringLiteral("a.Name"), n, kSqlServerContains);
    auto partners = [n](const char* table, const char* alias, const char* kind) {
        return QStringLiteral(
                   "SELECT %1.BUYERCD AS CODE, %1.BUYERNM AS NAME, %1.SUJDRNO AS OFFNM, %1.TELNO AS TELNO, "
                   "%1.FAXNO AS FAXNO, ISNULL(%1.ADDRUP, '') + ' ' + ISNULL(%1.ADDRDN, '') AS Address, "
                   "'%2' AS GB, %1.BUYERGB AS GGB FROM %3 %1")
                   .arg(QLatin1String(alias), QLatin1String(kind), QLatin1String(table))
            + whereAll(QLatin1String(alias) + QStringLiteral(".BUYERNM"), n, kSqlServerContains);
    };
    // SQL Server applies a closing ORDER BY to the whole union, so no outer select is needed here.
    return QStringLiteral("%1 UNION ALL %2 UNION ALL %3 ORDER BY NAME, CODE")
        .arg(members, partners(store_tables::SalesCustomers, "b", "MC"), partners(store_tables::PurchaseSuppliers, "c", "MI"));
}

QString firebirdProducts(int n)
{
    return QStringLiteral(
               "SELECT BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT, MODDT, SEQNO FROM %1")
               .arg(QLatin1String(store_tables::ProductDetail))
        + whereAll(QStringLiteral("PRODNM"), n, kFirebirdContains) + QStringLiteral(" ORDER BY PRODNM");
}

QString sqlServerProducts(int n)
{
    // The aliases give the columns the Firebird names and order, which keeps the prices in columns
    // 3 to 5 and SEQNO in column 8, where the picker expects them.
    return QStringLiteral(
               "SELECT BARCODE, ProductNM AS PRODNM, DW AS DANWE, 0 AS INDANGA, OriWG AS SILWONGA, SBJAMT, "
               "CreateDT AS CRTDT, ModifyDT AS MODDT, SEQ AS SEQNO FROM %1")
               .arg(QLatin1String(store_tables::SqlServerProductDetail))
        + whereAll(QStringLiteral("ProductNM"), n, kSqlServerContains) + QStringLiteral(" ORDER BY ProductNM");
}

} // namespace

QString PickerSearch::conditionLabel(const QStringList& conditions)
{
    return QStringLiteral("[검색조건:") + conditions.join(QLatin1Char('+')) + QLatin1Char(']');
}

QString PickerSearch::firebirdSql(int mode, int conditionCount)
{
    // Every mode other than Products is treated as Persons, the same rule as in params().
    return mode == Products ? firebirdProducts(conditionCount) : firebirdPersons(conditionCount);
}

QString PickerSearch::sqlServerSql(int mode, int conditionCount)
{
    return mode == Products ? sqlServerProducts(conditionCount) : sqlServerPersons(conditionCount);
}

QVariantList PickerSearch::params(int mode, const QStringList& conditions)
{
    QVariantList values;
    // Persons has three selects and each repeats all markers: conditions x and y bind as x, y, x,
    // y, x, y, while Products binds x, y. A change in the number of selects has to be matched
    // here.
    const int selects = mode == Products ? 1 : 3;
    for (int s = 0; s < selects; ++s)
        for (const QString& c : conditions)
            values << c;
    return values;
}

QStringList PickerSearch::sqlServerStatements()
{
    return {sqlServerSql(Persons, 1), sqlServerSql(Persons, 3), sqlServerSql(Products, 1),
            sqlServerSql(Products, 3)};
}

QueryResult PickerSearch::run(TDM& dm, BackendKind backendKind, int mode, const QStringList& conditions)
{
    const int n = static_cast<int>(conditions.size());
    if (backendKind == backend::Firebird)
        return dm.query(DbLink::IB_Connection1, firebirdSql(mode, n), params(mode, conditions));
    return dm.query(DbLink::ZCon, sqlServerSql(mode, n), params(mode, conditions));
}
