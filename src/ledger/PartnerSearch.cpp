/*
 * Finds trading partners by a fragment of their name and reduces the rows to an outcome: none, one
 * partner, or a choice for the user. The filter selects the tables, and both the SQL text and its
 * bound values are built from that same selection, so they have to be made with the same filter.
 * Firebird and SQL Server get separate statements with the same result columns, which lets the
 * deciding code ignore the backend. A GB column tells customers from suppliers and is later mapped
 * back to a ledger kind.
 */
#include "ledger/PartnerSearch.h"

#include <vector>

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/StoreTables.h"

namespace {

// The kind is written into the SQL as the GB literal and compared again in ledgerKindFor, so the
// two places must change together.
struct PartnerTable
{
    const char* table;
    const char* alias;
    const char* kind;
};

constexpr PartnerTable kCustomers{store_tables::SalesCustomers, "b", "MC"};
constexpr PartnerTable kSuppliers{store_tables::PurchaseSuppliers, "c", "MI"};

// An unknown filter gives an empty list, which the SQL builders turn into an empty statement and
// params into no values.
QList<PartnerTable> tablesFor(int filter)
{
    switch (filter) {
    case PartnerSearch::All: return {kCustomers, kSuppliers};
    case PartnerSearch::SalesCustomers: return {kCustomers};
    case PartnerSearch::PurchaseSuppliers: return {kSuppliers};
    default: return {};
    }
}

QString firebirdSelect(const PartnerTable& t)
{
    // Table, alias and kind are compile-time constants and are spliced in as text; the name
    // fragment is bound through the placeholder. The LIKE wildcards survive arg because no digit
    // follows their percent sign.
    return QStringLiteral(
               "SELECT %1.BUYERCD AS CODE, %1.BUYERNM AS NAME, %1.SUJDRNO AS OFFNM, %1.TELNO AS TELNO, "
               "%1.FAXNO AS FAXNO, COALESCE(%1.ADDRUP, '') || ' ' || COALESCE(%1.ADDRDN, '') AS Address, "
               "'%2' AS GB, %1.BUYERGB AS GGB FROM %3 %1 WHERE %1.BUYERNM LIKE '%' || ? || '%'")
        .arg(QLatin1String(t.alias), QLatin1String(t.kind), QLatin1String(t.table));
}

// A NULL address part would blank the whole "+" concatenation on SQL Server; ISNULL keeps the other.
QString sqlServerSelect(const PartnerTable& t)
{
    return QStringLiteral(
               "SELECT %1.BUYERCD AS CODE, %1.BUYERNM AS NAME, %1.SUJDRNO AS OFFNM, %1.TELNO AS TELNO, "
               "%1.FAXNO AS FAXNO, ISNULL(%1.ADDRUP, '') + ISNULL(%1.ADDRDN, '') AS Address, "
               "'%2' AS GB, %1.BUYERGB AS GGB FROM %3 %1 WHERE %1.BUYERNM LIKE '%' + ? + '%'")
        .arg(QLatin1String(t.alias), QLatin1String(t.kind), QLatin1String(t.table));
}

} // namespace

QString PartnerSearch::firebirdSql(int filter)
{
    QStringList selects;
    for (const PartnerTable& t : tablesFor(filter))
        selects << firebirdSelect(t);
    if (selects.isEmpty())
        return {};
    // Wrapping the union in p makes NAME and CODE ordinary columns, so one sort covers customers
    // and suppliers together.
    return QStringLiteral("SELECT * FROM (%1) p ORDER BY NAME, CODE").arg(selects.join(QStringLiteral(" UNION ALL ")));
}

QString PartnerSearch::sqlServerSql(int filter)
{
    QStringList selects;
    for (const PartnerTable& t : tablesFor(filter))
        selects << sqlServerSelect(t);
    if (selects.isEmpty())
        return {};
    return selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY NAME, CODE");
}

QVariantList PartnerSearch::params(int filter, const QString& fragment)
{
    QVariantList values;
    // Each select holds one placeholder, so the fragment is repeated per table: twice for All,
    // once for a single side.
    for (qsizetype i = 0; i < tablesFor(filter).size(); ++i)
        values << fragment;
    return values;
}

QStringList PartnerSearch::sqlServerStatements()
{
    return {sqlServerSql(All), sqlServerSql(SalesCustomers), sqlServerSql(PurchaseSuppliers)};
}

QueryResult PartnerSearch::run(TDM& dm, BackendKind backendKind, int filter, const QString& fragment)
{
    if (!isValidFilter(filter))
        return {};
    if (backendKind == backend::Firebird)
        return dm.query(DbLink::IB_Connection1, firebirdSql(filter), params(filter, fragment));
    return dm.query(DbLink::ZCon, sqlServerSql(filter), params(filter, fragment));
}

SearchOutcome PartnerSearch::decide(const QueryResult& rows)
{
    SearchOutcome outcome;
    if (rows.size() == 0)
        return outcome;
    if (rows.size() > 1) {
        outcome.kind = SearchOutcome::Pick;
        return outcome;
    }
    outcome.kind = SearchOutcome::One;
    outcome.code = rows.value(0, QStringLiteral("CODE"));
    outcome.name = rows.value(0, QStringLiteral("NAME"));
    outcome.partnerKind = rows.value(0, QStringLiteral("GB"));
    return outcome;
}

std::optional<PartnerSearch::Boxed> PartnerSearch::parseBox(const QString& text)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('(')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(')'));
    // For "(C01)Kim" the bracket closes at 4, giving code "C01" and name "Kim". "()Kim" closes at
    // 1 and "(C01)" has nothing after the bracket, so both are refused. The first closing bracket
    // ends the code; later ones belong to the name.
    if (close <= 1 || close + 1 >= t.size())
        return std::nullopt;
    Boxed boxed{t.mid(1, close - 1), t.mid(close + 1)};
    if (boxed.code.trimmed().isEmpty() || boxed.name.trimmed().isEmpty())
        return std::nullopt;
    return boxed;
}

// Looks for the partner whose code is already known among rows found by name. When that doesn't
// leave exactly one row, the general rule in decide applies.
SearchOutcome PartnerSearch::decideFor(const QueryResult& rows, const QString& code, LedgerKind currentKind)
{
    std::vector<int> same;
    const int codeColumn = rows.column(QStringLiteral("CODE"));
    for (int r = 0; codeColumn >= 0 && r < rows.size(); ++r)
        if (rows.value(r, codeColumn) == code)
            same.push_back(r);
    if (same.size() > 1) {
        // A customer and a supplier of one code: the side of the ledger there was.
        std::vector<int> ofKind;
        // Passing None as the fallback keeps a row with an unrecognised GB from counting as the
        // current kind.
        for (const int r : same)
            if (ledgerKindFor(rows.value(r, QStringLiteral("GB")), LedgerKind::None) == currentKind)
                ofKind.push_back(r);
        same = ofKind;
    }
    // Also reached when CODE is absent from the result, since the loop above then collects
    // nothing.
    if (same.size() != 1)
        return decide(rows);
    SearchOutcome outcome;
    outcome.kind = SearchOutcome::One;
    outcome.code = rows.value(same.front(), QStringLiteral("CODE"));
    outcome.name = rows.value(same.front(), QStringLiteral("NAME"));
    outcome.partnerKind = rows.value(same.front(), QStringLiteral("GB"));
    return outcome;
}

// An unrecognised partner kind leaves the caller's ledger kind as it was.
LedgerKind PartnerSearch::ledgerKindFor(const QString& partnerKind, LedgerKind currentLedgerKind)
{
    if (partnerKind == QLatin1String("MC"))
        return ledger_kind::SalesCustomer;
    if (partnerKind == QLatin1String("MI"))
        return ledger_kind::PurchaseSupplier;
    return currentLedgerKind;
}
