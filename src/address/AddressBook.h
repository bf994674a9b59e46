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

// A road-name address as stored: split at its first "(", the first part untrimmed, the second the
// rest from the "(" on, a blank and the extra address; without "(" the whole address and the extra.
struct AddressParts
{
    QString first;
    QString second;
    // As the grid shows the saved address.
    QString joined() const { return first + QLatin1Char(' ') + second; }
};
AddressParts SplitRoadAddress(const QString& roadAddress, const QString& extra);

// Stores the postal code and the parts for the partner of that kind text and code. False (nothing
// written) for a kind text that is none of the three. Throws DbError when the database refuses.
bool SavePartnerAddress(TDM& dm, BackendKind backend, const QString& kindText, const QString& code,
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
