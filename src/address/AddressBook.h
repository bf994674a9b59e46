#pragma once

#include "address/AddressSql.h"
#include "core/AppState.h"

#include <QString>

#include <optional>
#include <vector>

class TDM;

// The address features' logic over the data module: partner search, the base address, the split of
// a chosen road-name address, and saving, for partners and for the business site.
namespace address_book {

// A partner found, as its grid row shows it.
struct PartnerAddress
{
    QString code;
    QString name;
    QString kindText;  // "회원", "매출처", "매입처"
    QString zipCode;
    QString address;
};

// The kind texts of the grid and the partner kinds they stand for.
QString KindText(const QString& gb);
QString GbOfKindText(const QString& kindText);

// Partners whose name contains `text` (trimmed), ordered by name then code. Throws DbError.
std::vector<PartnerAddress> FindPartners(TDM& dm, BackendKind backend, address_sql::PartnerKind kind, const QString& text);

// The address with every "번지" removed, trimmed: what the postal search starts from.
QString BaseAddress(const QString& address);

// A road-name address split at its first "(": the text before it, the rest from the "(" on with the
// extra address after one blank; without "(" the whole address and the extra. No part begins or ends
// with a blank, so the address reads with single blanks however it is put together again.
struct AddressParts
{
    QString first;
    QString second;
    // As the grid shows the saved address: one blank between the parts, none after a missing one.
    QString joined() const;
};
AddressParts SplitRoadAddress(const QString& roadAddress, const QString& extra);

// The parts as written: Firebird's programs put a blank between the two when they show them,
// SQL Server's join them directly, so there the first part keeps one blank at its end when a
// second part follows.
AddressParts StoredParts(BackendKind backend, const AddressParts& parts);

// What saving did.
enum class Saved {
    Done,         // the partner's row took the address
    UnknownKind,  // a kind text that is none of the three: nothing written
    NoSuchRow,    // the partner is no longer in its table (deleted since the search)
};

// Stores the postal code and the parts for the partner of that kind text and code. Throws DbError
// when the database refuses.
Saved SavePartnerAddress(TDM& dm, BackendKind backend, const QString& kindText, const QString& code,
                         const QString& zipCode, const AddressParts& parts);

// The business site's first row.
struct BusinessSite
{
    QString zipCode;
    QString addressUp;
    QString addressDown;
    QString key;
};
// Empty when the table has no row. Throws DbError.
std::optional<BusinessSite> ReadBusinessSite(TDM& dm, BackendKind backend);
// Writes the three texts, trimmed, to the row of `site.key`. Throws DbError.
void SaveBusinessSite(TDM& dm, BackendKind backend, const BusinessSite& site);

} // namespace address_book
