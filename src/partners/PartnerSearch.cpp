/*
 * Searches the sales customers and purchase suppliers by a name fragment and decides what the rows
 * mean for the caller. The filter becomes a list of sides, and both the statement and its bound
 * values are built from that list, so placeholders and values stay equal in number. After run(),
 * decide() judges the row count alone, while decideFor() first looks for the code that parseBox()
 * took out of a chosen partner's text. The functions keep no state between calls.
 */
#include "partners/PartnerSearch.h"

#include "partners/PartnerSelect.h"

#include <vector>

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/StoreCodes.h"

namespace {

using partner_select::Side;

// One entry gives one select and one bound value, in this order.
QList<Side> sidesFor(PartnerFilter filter)
{
    switch (filter) {
    case PartnerFilter::All: return {Side::SalesCustomers, Side::PurchaseSuppliers};
    case PartnerFilter::SalesCustomers: return {Side::SalesCustomers};
    case PartnerFilter::PurchaseSuppliers: return {Side::PurchaseSuppliers};
    }
    return {};
}

QStringList selects(BackendKind backend, PartnerFilter filter)
{
    QStringList texts;
    for (const Side side : sidesFor(filter))
        texts << partner_select::Select(backend, side, 1, partner_select::AddressJoin::Direct);
    return texts;
}

} // namespace

QString PartnerSearch::firebirdSql(PartnerFilter filter)
{
    return partner_select::Ordered(backend::Firebird, selects(backend::Firebird, filter));
}

QString PartnerSearch::sqlServerSql(PartnerFilter filter)
{
    return partner_select::Ordered(backend::SqlServer, selects(backend::SqlServer, filter));
}

QVariantList PartnerSearch::params(PartnerFilter filter, const QString& fragment)
{
    QVariantList values;
    // One value per select: with All, the fragment "kim" is bound twice, once for each side of the
    // union.
    for (qsizetype i = 0; i < sidesFor(filter).size(); ++i)
        values << fragment;
    return values;
}

QStringList PartnerSearch::sqlServerStatements()
{
    return {sqlServerSql(PartnerFilter::All), sqlServerSql(PartnerFilter::SalesCustomers), sqlServerSql(PartnerFilter::PurchaseSuppliers)};
}

QueryResult PartnerSearch::run(TDM& dm, BackendKind backendKind, PartnerFilter filter, const QString& fragment)
{
    const QString sql = partner_select::Ordered(backendKind, selects(backendKind, filter));
    return dm.query(ReadLink(backendKind), sql, params(filter, fragment));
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
    // The first ")" ends the code, so a name may hold brackets itself. "(12)Kim" has close at 3
    // and gives "12" and "Kim"; a missing ")" (-1), "()Kim" (1) and "(12)" without a name are
    // refused.
    if (close <= 1 || close + 1 >= t.size())
        return std::nullopt;
    Boxed boxed{t.mid(1, close - 1), t.mid(close + 1)};
    // Blanks alone do not count as a code or a name, but blanks around a real one are kept in the
    // result.
    if (boxed.code.trimmed().isEmpty() || boxed.name.trimmed().isEmpty())
        return std::nullopt;
    return boxed;
}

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
        // None as the fallback keeps a row of some other GB from taking over currentKind and so
        // matching itself.
        for (const int r : same)
            if (ledgerKindFor(rows.value(r, QStringLiteral("GB")), LedgerKind::None) == currentKind)
                ofKind.push_back(r);
        same = ofKind;
    }
    // No match, or still several, falls back to all the rows and not just the matching ones, so a
    // lone row with another code is taken as One.
    if (same.size() != 1)
        return decide(rows);
    SearchOutcome outcome;
    outcome.kind = SearchOutcome::One;
    outcome.code = rows.value(same.front(), QStringLiteral("CODE"));
    outcome.name = rows.value(same.front(), QStringLiteral("NAME"));
    outcome.partnerKind = rows.value(same.front(), QStringLiteral("GB"));
    return outcome;
}

LedgerKind PartnerSearch::ledgerKindFor(const QString& partnerKind, LedgerKind currentLedgerKind)
{
    if (partnerKind == QLatin1String(store_codes::SalesCustomer))
        return ledger_kind::SalesCustomer;
    if (partnerKind == QLatin1String(store_codes::PurchaseSupplier))
        return ledger_kind::PurchaseSupplier;
    return currentLedgerKind;
}
