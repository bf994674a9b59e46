/*
 * Carries the address work to the data module: the functions that reach the database pick the
 * connection for the back end, take their statement from address_sql and bind values in the order
 * of its placeholders. A search turns the kind code of a row into a text, and saving turns that
 * text back into the code, so both directions read the one table kKinds. SplitRoadAddress yields
 * the parts that SavePartnerAddress writes by way of StoredParts. Nothing is remembered between
 * calls.
 */
#include "address/AddressBook.h"

#include "address/AddressTexts.h"
#include "core/DataModule.h"
#include "core/StoreCodes.h"

namespace address_book {
namespace {

DbLink linkFor(BackendKind backend) { return backend == backend::Firebird ? DbLink::IB_Connection1 : DbLink::ZCon; }

struct Kind
{
    const char* gb;
    QString text;
};
const Kind kKinds[] = {{store_codes::Member, address_text::memberKind()},
                       {store_codes::SalesCustomer, address_text::salesKind()},
                       {store_codes::PurchaseSupplier, address_text::purchaseKind()}};

} // namespace

QString KindText(const QString& gb)
{
    for (const Kind& k : kKinds)
        if (gb == QLatin1String(k.gb))
            return k.text;
    // A code outside the table gives an empty text, so its partner is still listed, but saving to
    // it ends in UnknownKind.
    return {};
}

QString GbOfKindText(const QString& kindText)
{
    for (const Kind& k : kKinds)
        if (kindText == k.text)
            return QLatin1String(k.gb);
    return {};
}

std::vector<PartnerAddress> FindPartners(TDM& dm, BackendKind backend, address_sql::PartnerKind kind, const QString& text)
{
    // " kim " searches for "%kim%"; an empty text gives "%%", which matches every name that is not
    // null.
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    QVariantList params;
    // One bind per select in the statement: the search over all kinds joins three selects and
    // needs the pattern three times, a single kind needs it once.
    for (int i = 0; i < address_sql::partnerSearchBinds(kind); ++i)
        params << pattern;
    const QueryResult result = dm.query(linkFor(backend), address_sql::partnerSearch(backend, kind), params);
    std::vector<PartnerAddress> rows;
    rows.reserve(result.rows.size());
    for (const QStringList& r : result.rows) {
        // A missing part reads as empty. Firebird's programs put a blank between the parts, SQL
        // Server's none.
        const QString address = backend == backend::Firebird ? r.at(4) + QLatin1Char(' ') + r.at(5) : r.at(4) + r.at(5);
        rows.push_back({r.at(0), r.at(1), KindText(r.at(2)), r.at(3), address});
    }
    return rows;
}

QString BaseAddress(const QString& address)
{
    return QString(address).remove(QStringLiteral("번지")).trimmed();
}

QString AddressParts::joined() const
{
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    return a.isEmpty() || b.isEmpty() ? a + b : a + QLatin1Char(' ') + b;
}

AddressParts SplitRoadAddress(const QString& roadAddress, const QString& extra)
{
    const QString rest = extra.trimmed();
    const qsizetype bracket = roadAddress.indexOf(QLatin1Char('('));
    if (bracket < 0)
        return {roadAddress.trimmed(), rest};
    const QString inBrackets = roadAddress.mid(bracket).trimmed();
    // "Road 12 (Dong)" with the extra "3F" becomes "Road 12" and "(Dong) 3F"; without an extra the
    // second part is just "(Dong)".
    return {roadAddress.left(bracket).trimmed(), rest.isEmpty() ? inBrackets : inBrackets + QLatin1Char(' ') + rest};
}

AddressParts StoredParts(BackendKind backend, const AddressParts& parts)
{
    if (backend == backend::Firebird || parts.second.isEmpty() || parts.first.isEmpty())
        return parts;
    // "Road 12" and "3F" are stored as "Road 12 " and "3F", so the direct join in FindPartners
    // reads "Road 12 3F" again.
    return {parts.first + QLatin1Char(' '), parts.second};
}

Saved SavePartnerAddress(TDM& dm, BackendKind backend, const QString& kindText, const QString& code,
                         const QString& zipCode, const AddressParts& parts)
{
    const QString sql = address_sql::savePartnerAddress(backend, GbOfKindText(kindText));
    // An unknown kind text has no code and so no statement; leaving here keeps the database
    // untouched.
    if (sql.isEmpty())
        return Saved::UnknownKind;
    const AddressParts stored = StoredParts(backend, parts);
    // Committed at once, as every single write of the data module is.
    const long long rows = dm.execute(linkFor(backend), sql, {zipCode, stored.first, stored.second, code});
    return rows > 0 ? Saved::Done : Saved::NoSuchRow;
}

std::optional<BusinessSite> ReadBusinessSite(TDM& dm, BackendKind backend)
{
    const QueryResult result = dm.query(linkFor(backend), address_sql::readBusinessSite(backend));
    if (result.isEmpty())
        return std::nullopt;
    const QStringList& r = result.rows.front();
    return BusinessSite{r.at(0), r.at(1), r.at(2), r.at(3)};
}

void SaveBusinessSite(TDM& dm, BackendKind backend, const BusinessSite& site)
{
    // The key goes in as it was read, untrimmed, because the WHERE clause compares it with the
    // stored one.
    dm.execute(linkFor(backend), address_sql::saveBusinessSite(backend),
               {site.zipCode.trimmed(), site.addressUp.trimmed(), site.addressDown.trimmed(), site.key});
}

} // namespace address_book
