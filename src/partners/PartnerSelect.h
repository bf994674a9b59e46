#pragma once

#include "core/AppState.h"

#include <QString>
#include <QStringList>

// The select both partner searches share (the name search of the tabs and the picker's own
// narrowing): one partner table in the person shape CODE, NAME, OFFNM, TELNO, FAXNO, Address, GB,
// GGB. Every name fragment is a bound value.
namespace partner_select {

enum class Side { SalesCustomers, PurchaseSuppliers };

// How the two address parts are joined on SQL Server: the name search puts them side by side, the
// picker with a space between. Firebird always puts the space.
enum class AddressJoin { Direct, Spaced };

// The two address parts of the table under `alias` as one text (Firebird: COALESCE and ||; SQL
// Server: ISNULL and +, with or without the space as `join` says).
QString Address(BackendKind backend, const QString& alias, AddressJoin join);

// " WHERE column LIKE '%' || ? || '%' AND ..." (SQL Server: '%' + ? + '%'), one bound fragment per
// condition; empty without conditions.
QString WhereContains(BackendKind backend, const QString& column, int conditions);

// The partner table of `side` (alias b for customers, c for suppliers), its name containing every
// one of `conditions` bound fragments.
QString Select(BackendKind backend, Side side, int conditions, AddressJoin join);

// The person selects as one statement ordered by NAME, then CODE. Firebird orders a union only
// through a derived table; SQL Server takes ORDER BY after the last select.
QString Ordered(BackendKind backend, const QStringList& selects);

} // namespace partner_select
