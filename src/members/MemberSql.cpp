/*
 * Builds the SQL text of the member search, the member list and the member ledger, and runs none
 * of it. Each statement has a Firebird and a SQL Server form, because column names and string
 * operators differ between the two. Table names are put in with arg, while searched values stay as
 * ? markers for the caller to bind. The two forms return their columns in the same positions, so
 * one reader can serve both.
 */
#include "members/MemberSql.h"

#include "core/StoreCodes.h"
#include "core/StoreTables.h"

namespace member_sql {
namespace {

// %1 the members, %2 their points.
QString tables(const char* format)
{
    // QString::arg warns when no marker is left to fill, so the second name is put in only when
    // the format has a %2.
    QString sql = QString::fromLatin1(format).arg(QLatin1String(store_tables::Members));
    return sql.contains(QLatin1String("%2")) ? sql.arg(QLatin1String(store_tables::MemberMileage)) : sql;
}

// A member search's rows are told apart from the partners' by their kind column.
QString memberKind() { return store_codes::SqlLiterals({store_codes::Member}); }

} // namespace

QString firebirdMembers(Match match)
{
    // The wildcards are joined on in SQL, so the caller binds the bare fragment: "kim" is matched
    // as '%kim%'.
    const QString where = match == Match::Code ? QStringLiteral("a.MBRCD = ?") : QStringLiteral("a.MBRNM LIKE '%' || ? || '%'");
    return QStringLiteral("SELECT a.MBRCD AS CODE, a.MBRNM AS NAME, a.OFFICENM AS OFFNM, a.HOMETEL AS TELNO, "
                          "a.MOBILENO AS FAXNO, COALESCE(a.ADDRUP, '') || ' ' || COALESCE(a.ADDRDN, '') AS Address, "
                          "%2 AS GB, '11' AS GGB FROM %1 a WHERE ")
               .arg(QLatin1String(store_tables::Members), memberKind())
        + where + QStringLiteral(" ORDER BY 2, 1");
}

QString sqlServerMembers(Match match)
{
    // SQL Server joins strings with + where Firebird uses ||; the one bound value is the same.
    const QString where = match == Match::Code ? QStringLiteral("a.MemberID = ?") : QStringLiteral("a.Name LIKE '%' + ? + '%'");
    // ISNULL keeps one address part when the other is NULL ("+" would blank both).
    return QStringLiteral("SELECT a.MemberID AS CODE, a.Name AS NAME, a.JRBY AS OFFNM, a.HOMETEL AS TELNO, "
                          "a.MOBILENO AS FAXNO, ISNULL(a.ADDRUP, '') + ' ' + ISNULL(a.ADDRDN, '') AS Address, "
                          "%2 AS GB, '11' AS GGB FROM %1 a WHERE ")
               .arg(QLatin1String(store_tables::Members), memberKind())
        + where + QStringLiteral(" ORDER BY NAME, CODE");
}

QString firebirdAllMembers()
{
    // The left join gives NULL in the three b columns for a member without a point row. The code
    // as second sort key keeps members of the same name in a fixed order.
    return tables("SELECT a.MBRCD, a.MBRNM, a.HOMETEL, a.MOBILENO, b.TOTALMILE, b.USEMILE, b.CURRMILE "
                  "From %1 a LEFT JOIN %2 b ON (a.MBRCD = b.MBRCD) ORDER BY a.MBRNM, a.MBRCD");
}

QString sqlServerAllMembers()
{
    return tables("SELECT a.MemberID, a.Name, a.HOMETEL, a.MOBILENO, b.TOTALMILE, b.USEMILE, b.JYMILE "
                  "From %1 a LEFT JOIN %2 b ON (a.MemberID = b.MemberID) ORDER BY a.Name, a.MemberID");
}

QString firebirdMemberLedger()
{
    // Built on the first call and kept. COALESCE counts a NULL payment as 0, which would otherwise
    // make the whole sum NULL: IGCASH 7000, IGJRG 500 and the rest NULL give IGTOTALAMT 7500.
    // JRAMT is not part of the sum.
    static const QString sql =
        QStringLiteral("Select ILJA, JPNO, JPNY, TOTALAMT, JRAMT, IGJRG, IGCASH, IGCARD, DCAMT, CUTAMT, "
                       "(COALESCE(IGCASH, 0) + COALESCE(IGCARD, 0) + COALESCE(IGJRG, 0) + COALESCE(DCAMT, 0) "
                       "+ COALESCE(CUTAMT, 0)) As IGTOTALAMT, CRTID, CRTDT "
                       "From %1 Where MBRCD = ? Order By ILJA")
            .arg(QLatin1String(store_tables::SaleMaster));
    return sql;
}

QString sqlServerMemberLedger()
{
    // Column for column in the order of the Firebird ledger; a column added to one must go to the
    // same place in the other.
    static const QString sql =
        QStringLiteral("Select MCDate, JPNO, JPNYGRPNM, TOTALAMT, JRJYAMT, PointAMT, CASHAMT, CARDAMT, DCAMT, CUTAMT, "
                       "(COALESCE(CASHAMT, 0) + COALESCE(CARDAMT, 0) + COALESCE(PointAMT, 0) + COALESCE(DCAMT, 0) "
                       "+ COALESCE(CUTAMT, 0)) As IGTOTALAMT, CreateID, CreateDT "
                       "From %1 Where MemberID = ? Order By MCDate")
            .arg(QLatin1String(store_tables::SaleMaster));
    return sql;
}

QStringList sqlServerStatements()
{
    // The search appears twice because its WHERE clause depends on the match.
    return {sqlServerMembers(Match::Code), sqlServerMembers(Match::Name), sqlServerAllMembers(), sqlServerMemberLedger()};
}

} // namespace member_sql
