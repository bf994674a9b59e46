#pragma once

#include "core/AppState.h"

#include <QString>
#include <QStringList>

// The statements of the address features, both back ends. Every value is bound.
namespace address_sql {

// Which partners a search lists ("고객구분").
enum class PartnerKind { All, SalesCustomers, PurchaseSuppliers, Members };

// Partners whose name contains the bound pattern ("%" text "%", once per select of the statement):
// CODE, NAME, GB ("MR" member, "MC" sales customer, "MI" purchase supplier), ZIPCODE, ADDRUP, ADDRDN,
// ordered by name, then code. The address parts come separately so the two back ends join them
// each their own way in one place.
QString partnerSearch(BackendKind backend, PartnerKind kind);
// How many times the pattern is bound in partnerSearch.
int partnerSearchBinds(PartnerKind kind);

// Sets the postal code and the two address parts (in that order) of the partner whose code is bound
// last. `gb` is "MR", "MC" or "MI"; empty for any other.
QString savePartnerAddress(BackendKind backend, const QString& gb);

// The business site: postal code, first and second address part, key; the update binds the three
// texts, then the key.
QString readBusinessSite(BackendKind backend);
QString saveBusinessSite(BackendKind backend);

// Every SQL Server statement, for syntax checks.
QStringList sqlServerStatements();

} // namespace address_sql
