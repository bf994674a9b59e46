/*
 * Builds the SQL text of the address features for Firebird and SQL Server and runs none of it. The
 * Source constants hold the table and column names of the partner kinds; the search, the bind
 * count and the partner update draw on them, while the business site has its own column names.
 * Only names and kind codes from constants are put into the text, and what a user enters stays a
 * "?" that the caller binds in order.
 */
#include "address/AddressSql.h"

#include "core/StoreCodes.h"
#include "core/StoreTables.h"

namespace address_sql {
namespace {

// Where one partner kind is stored. The plain fields name Firebird's columns, those ending in Ms
// SQL Server's; gb is the code that marks the kind in search results.
struct Source
{
    const char* table;
    const char* gb;
    const char* code;       // Firebird, SQL Server
    const char* codeMs;
    const char* name;
    const char* nameMs;
    const char* zipMs;
};

const Source kMembers{store_tables::Members, store_codes::Member, "MBRCD", "MemberID", "MBRNM", "Name", "ZipNo"};
const Source kCustomers{store_tables::SalesCustomers, store_codes::SalesCustomer, "BUYERCD", "BUYERCD", "BUYERNM", "BUYERNM", "ZipNo"};
const Source kSuppliers{store_tables::PurchaseSuppliers, store_codes::PurchaseSupplier, "BUYERCD", "BUYERCD", "BUYERNM", "BUYERNM", "ZipNo"};

QString select(BackendKind backend, const Source& s)
{
    const bool fb = backend == backend::Firebird;
    // %2 is used twice, for the selected name and for the filter, so both are the same column. The
    // aliases give the selects of a union one common shape, which callers read by position.
    return QStringLiteral("SELECT %1 AS CODE, %2 AS NAME, '%3' AS GB, %4 AS ZIPCODE, ADDRUP, ADDRDN FROM %5 WHERE %2 LIKE ?")
        .arg(QLatin1String(fb ? s.code : s.codeMs), QLatin1String(fb ? s.name : s.nameMs), QLatin1String(s.gb),
             QLatin1String(fb ? "ZIPCODE" : s.zipMs), QLatin1String(s.table));
}

// The one list behind both the search text and its bind count, so the number of "?" and of bound
// patterns cannot drift apart.
std::vector<const Source*> sources(PartnerKind kind)
{
    switch (kind) {
    case PartnerKind::All: return {&kCustomers, &kSuppliers, &kMembers};
    case PartnerKind::SalesCustomers: return {&kCustomers};
    case PartnerKind::PurchaseSuppliers: return {&kSuppliers};
    case PartnerKind::Members: return {&kMembers};
    }
    return {};
}

const Source* source(const QString& gb)
{
    for (const Source* s : {&kMembers, &kCustomers, &kSuppliers})
        if (gb == QLatin1String(s->gb))
            return s;
    return nullptr;
}

} // namespace

QString partnerSearch(BackendKind backend, PartnerKind kind)
{
    // For all kinds this gives three selects with UNION ALL between them and a single ORDER BY
    // that sorts the whole result.
    QStringList parts;
    for (const Source* s : sources(kind))
        parts << select(backend, *s);
    // Positions, not names: both servers order a union by them.
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2, 1");
}

int partnerSearchBinds(PartnerKind kind) { return static_cast<int>(sources(kind).size()); }

QString savePartnerAddress(BackendKind backend, const QString& gb)
{
    const Source* s = source(gb);
    // An empty statement tells the caller that the code names no partner kind.
    if (!s)
        return {};
    const bool fb = backend == backend::Firebird;
    // The code is the last "?", after the postal code and the two address parts; callers must bind
    // in that order.
    return QStringLiteral("UPDATE %1 SET %2 = ?, ADDRUP = ?, ADDRDN = ? WHERE %3 = ?")
        .arg(QLatin1String(s->table), QLatin1String(fb ? "Zipcode" : "ZipNo"), QLatin1String(fb ? s->code : s->codeMs));
}

QString readBusinessSite(BackendKind backend)
{
    return (backend == backend::Firebird ? QStringLiteral("SELECT Zipcode, ADDRUP, ADDRDN, SUJCD From ")
                                         : QStringLiteral("SELECT ZipNo, ADDRUP, ADDRDN, SUJ From "))
        + QLatin1String(store_tables::BusinessSite);
}

QString saveBusinessSite(BackendKind backend)
{
    const bool fb = backend == backend::Firebird;
    return QStringLiteral("UPDATE %1 SET %2 = ?, ADDRUP = ?, ADDRDN = ? WHERE %3 = ?")
        .arg(QLatin1String(store_tables::BusinessSite), QLatin1String(fb ? "Zipcode" : "ZipNo"), QLatin1String(fb ? "SUJCD" : "SUJ"));
}

// Nine statements: four searches, three partner updates, and the read and the update of the
// business site.
QStringList sqlServerStatements()
{
    const BackendKind ms = backend::SqlServer;
    QStringList all;
    for (PartnerKind k : {PartnerKind::All, PartnerKind::SalesCustomers, PartnerKind::PurchaseSuppliers, PartnerKind::Members})
        all << partnerSearch(ms, k);
    for (const char* gb : {store_codes::Member, store_codes::SalesCustomer, store_codes::PurchaseSupplier})
        all << savePartnerAddress(ms, QLatin1String(gb));
    all << readBusinessSite(ms) << saveBusinessSite(ms);
    return all;
}

} // namespace address_sql
