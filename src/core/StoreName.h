#pragma once

#include "core/AppSettings.h"
#include "core/AppState.h"

#include <QString>
#include <QStringList>

class TDM;

// The store's own name as its business site (SYS_SUJ, first row) holds it, for the heading of an
// export; empty when the database has none or cannot tell (the SQL Server layout keeps no name
// there). Never throws.
QString ReadStoreName(TDM& dm, BackendKind backend);

// The top of a printed statement: the store's name, then the address of the business site (SYS_SUJ,
// first row; Firebird), then "사업자등록번호 … · 전화 …". The name, business number and telephone come
// from the statement settings ([Statement] of KivoAdd.ini); without a name there, the site's own.
// Empty lines are left out. Never throws.
QStringList ReadStoreHeading(TDM& dm, BackendKind backend, const AppSettings& settings);
