/*
 * Builds the SQL text for the product lookups and the history lines, with separate functions for
 * Firebird and SQL Server. Table names and column lists are inserted as text, while values stay
 * "?" placeholders. The history functions and historyParams must agree on the partner: the flag
 * adds a third placeholder, a non-empty code the third value. The rows are read by position, so
 * the order within each SELECT list matters.
 */
#include "products/ProductSql.h"

#include "core/StoreTables.h"

namespace product_sql {

namespace {

QString table(const char* name) { return QString::fromLatin1(name); }

// Both lists keep barcode, name and detail number at places 0, 1 and 8, which product_lookup reads
// by index.
const QString kFirebirdDetailColumns =
    QStringLiteral("BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT, MODDT, SEQNO");
const QString kSqlServerDetailColumns =
    QStringLiteral("BARCODE, ProductNM, DW, Gyuk, OriWG, SBJAMT, CreateDT, ModifyDT, SEQ");

// The partner condition is there only when a partner is chosen: an empty code lists every partner.
QString partnerCondition(bool withPartner)
{
    // The leading space matters because this text is appended right after a "?": the Firebird
    // result reads "a.SEQNO = ? AND a.BUYERCD = ?".
    return withPartner ? QStringLiteral(" AND a.BUYERCD = ?") : QString();
}

} // namespace

QString firebirdBarcodeLookup()
{
    // Built on the first call and kept, as the text has no part that varies.
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE BARCODE = ? ORDER BY PRODNM")
                                   .arg(kFirebirdDetailColumns, table(store_tables::ProductDetail));
    return sql;
}

QString sqlServerBarcodeLookup()
{
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE BARCODE = ? ORDER BY ProductNM")
                                   .arg(kSqlServerDetailColumns, table(store_tables::SqlServerProductDetail));
    return sql;
}

QString firebirdNameLookup()
{
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE PRODNM LIKE ? ORDER BY PRODNM")
                                   .arg(kFirebirdDetailColumns, table(store_tables::ProductDetail));
    return sql;
}

QString sqlServerNameLookup()
{
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ProductNM LIKE ? ORDER BY ProductNM")
                                   .arg(kSqlServerDetailColumns, table(store_tables::SqlServerProductDetail));
    return sql;
}

QString containsPattern(const QString& fragment)
{
    // An empty fragment gives "%%", which matches every name that is not null.
    return QLatin1Char('%') + fragment + QLatin1Char('%');
}

QString firebirdHistory(HistorySide side, bool withPartner)
{
    const bool sales = side == HistorySide::Sales;
    // The LEFT JOIN keeps a line whose supplier code is not in the supplier table and gives it a
    // null supplier name; an inner join would drop the line from the history.
    return QStringLiteral(
               "SELECT a.ILJA, a.JPNO, a.%1 AS GB, a.BUYERCD, a.BUYERNM, a.PRODNM, a.GYUKUK, a.DANWE, a.INDANGA, "
               "a.SBJAMT, a.QTY, a.DANGA1, a.TOTALAMT, a.DCAMT, a.TAXGB, a.POSNO, b.BUYERNM AS SUPPLIERNM, a.JJSCD "
               "FROM %2 a LEFT JOIN %3 b ON a.MIBUYER = b.BUYERCD "
               "WHERE a.BARCODE = ? AND a.SEQNO = ?%4 ORDER BY a.ILJA, a.BUYERNM")
        .arg(sales ? QStringLiteral("MCGB") : QStringLiteral("MIGB"),
             table(sales ? store_tables::SaleDetail : store_tables::PurchaseDetail),
             table(store_tables::PurchaseSuppliers), partnerCondition(withPartner));
}

QString sqlServerHistory(HistorySide side, bool withPartner)
{
    const bool sales = side == HistorySide::Sales;
    // KIVODB keeps no cost or consumer price on a purchase line, and names the size column apart.
    const QString columns = sales ? QStringLiteral("a.MCDate AS DT, a.JPNO, a.MCGB AS GB, a.BUYERCD, a.BUYERNM, "
                                                   "a.ProductNM, a.GYUK, a.DW, a.OriWG AS WG, a.SBJAMT AS SBJ")
                                  : QStringLiteral("a.MIDate AS DT, a.JPNO, a.MIGB AS GB, a.BUYERCD, a.BUYERNM, "
                                                   "a.ProductNM, a.GYUKUK, a.DW, 0 AS WG, 0 AS SBJ");
    // The zeros of a purchase line hold places 8 and 9, so that the quantity stays at place 10 for
    // both sides. The alias DT lets one ORDER BY serve both date columns.
    return QStringLiteral("SELECT %1, a.QTY, a.DANGA, a.TOTALAMT, a.DCAMT, a.TAXGB, a.POSNO FROM %2 a "
                          "WHERE a.BARCODE = ? AND a.SEQ = ?%3 ORDER BY DT, a.BUYERNM")
        .arg(columns, table(sales ? store_tables::SaleDetail : store_tables::PurchaseDetail),
             partnerCondition(withPartner));
}

QVariantList historyParams(const QString& barcode, int detailNumber, const QString& partnerCode)
{
    QVariantList values{barcode, detailNumber};
    if (!partnerCode.isEmpty())
        values << partnerCode;
    return values;
}

QStringList sqlServerStatements()
{
    QStringList statements{sqlServerBarcodeLookup(), sqlServerNameLookup()};
    // Two sides, each with and without a partner, add four statements to the two lookups, six in
    // all.
    for (const HistorySide side : {HistorySide::Sales, HistorySide::Purchases})
        for (const bool withPartner : {false, true})
            statements << sqlServerHistory(side, withPartner);
    return statements;
}

} // namespace product_sql
