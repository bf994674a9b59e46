/*
 * Builds the SQL for reading members, summing their vouchers and writing their points row, with
 * column names chosen by back end. Names are put into the text with arg(), while values stay ?
 * placeholders that callers fill by position. The order of placeholders and of selected columns is
 * therefore a contract with the calling code.
 */
#include "members/PointsSql.h"

#include "core/StoreTables.h"

namespace points_sql {
namespace {

bool fb(BackendKind backend) { return backend == backend::Firebird; }
QString t(const char* name) { return QLatin1String(name); }

struct Names
{
    QString code, name, left, earnedVoucher, usedVoucher;
};
// Every back end other than Firebird gets the second set. TOTALMILE and USEMILE are the same in
// both and stand directly in the statements.
Names names(BackendKind backend)
{
    if (fb(backend))
        return {QStringLiteral("MBRCD"), QStringLiteral("MBRNM"), QStringLiteral("CURRMILE"), QStringLiteral("JRAMT"),
                QStringLiteral("IGJRG")};
    return {QStringLiteral("MemberID"), QStringLiteral("Name"), QStringLiteral("JYMILE"), QStringLiteral("JRJYAMT"),
            QStringLiteral("PointAMT")};
}

} // namespace

// Sorted by the database itself, whose comparison the BETWEEN of the range queries uses too, so
// ranges cut from this list fit its order.
QString memberCodes(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(n.code, t(store_tables::Members));
}

// The LEFT JOIN keeps members without a points row. For them b.%1 is NULL, which tells a missing
// row from one whose values are NULL.
QString membersInRange(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("SELECT a.%1, a.%2, b.%1, b.TOTALMILE, b.USEMILE, b.%3 FROM %4 a LEFT JOIN %5 b ON (a.%1 = b.%1) "
                          "WHERE a.%1 BETWEEN ? AND ? ORDER BY a.%1")
        .arg(n.code, n.name, n.left, t(store_tables::Members), t(store_tables::MemberMileage));
}

// Vouchers of 10, NULL and 5 earned points give a count of 3 and a sum of 15. A member without
// vouchers gets no result row at all.
QString voucherSumsInRange(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("SELECT %1, COUNT(*), SUM(COALESCE(%2, 0)), SUM(COALESCE(%3, 0)) FROM %4 "
                          "WHERE %1 BETWEEN ? AND ? GROUP BY %1")
        .arg(n.code, n.earnedVoucher, n.usedVoucher, t(store_tables::SaleMaster));
}

QString memberWithRow(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("SELECT a.%1, a.%2, b.%1, b.TOTALMILE, b.USEMILE, b.%3 FROM %4 a LEFT JOIN %5 b ON (a.%1 = b.%1) "
                          "WHERE a.%1 = ?")
        .arg(n.code, n.name, n.left, t(store_tables::Members), t(store_tables::MemberMileage));
}

QString voucherSumsOfMember(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("SELECT %1, COUNT(*), SUM(COALESCE(%2, 0)), SUM(COALESCE(%3, 0)) FROM %4 WHERE %1 = ? GROUP BY %1")
        .arg(n.code, n.earnedVoucher, n.usedVoucher, t(store_tables::SaleMaster));
}

// COALESCE is needed because the check reads NULL as 0: a NULL column would never equal the 0
// passed for it, and the row would look changed.
QString updateIfUnchanged(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("UPDATE %1 SET TOTALMILE = ?, USEMILE = ?, %2 = ? WHERE %3 = ? "
                          "AND COALESCE(TOTALMILE, 0) = ? AND COALESCE(USEMILE, 0) = ? AND COALESCE(%2, 0) = ?")
        .arg(t(store_tables::MemberMileage), n.left, n.code);
}

// The code comes last, so the parameters start in the same order as for the updates.
QString insertRow(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("INSERT INTO %1 (TOTALMILE, USEMILE, %2, %3) VALUES (?, ?, ?, ?)")
        .arg(t(store_tables::MemberMileage), n.left, n.code);
}

// Has no test of the old values; RestoreUndo compares them itself beforehand, in the same
// transaction.
QString updateRow(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("UPDATE %1 SET TOTALMILE = ?, USEMILE = ?, %2 = ? WHERE %3 = ?").arg(t(store_tables::MemberMileage), n.left, n.code);
}

QString deleteRow(BackendKind backend)
{
    const Names n = names(backend);
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t(store_tables::MemberMileage), n.code);
}

} // namespace points_sql
