#pragma once

#include "core/AppState.h"

#include <QString>
#include <QStringList>

class TDM;

// The store's own name as its business site (SYS_SUJ, first row) holds it, for the heading of an
// export; empty when the database has none or cannot tell (the SQL Server layout keeps no name
// there). Never throws.
QString ReadStoreName(TDM& dm, BackendKind backend);

// The name and the address lines of the same row (name first; empty lines left out), for the top of
// a printed statement. Never throws.
QStringList ReadStoreHeading(TDM& dm, BackendKind backend);
