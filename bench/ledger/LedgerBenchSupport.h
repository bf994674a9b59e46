#pragma once

#include "core/DataModule.h"

#include <QString>
#include <QVariantList>

#include <vector>

// What the ledger benchmarks share: statements written out with their values for isql-fb (the floor
// runs the very statements the program sends), and a database laid out like the SQL Server one on the
// benchmark server.
namespace ledger_bench {

// `sql` with every "?" outside quotes replaced by the value as an SQL literal (numbers as they are,
// text quoted). Only for the benchmark's own generated values.
QString withLiterals(const QString& sql, const QVariantList& params);

// A new database `name` beside the benchmark database, on the same server, with the SQL Server
// layout (tests/fixtures/store_sqlserver_standin.sql). Throws when isql-fb fails.
FirebirdTarget createStandIn(const FirebirdTarget& benchTarget, const QString& name);

// The rows of `sql` inserted through one prepared statement in one transaction on `link`.
void insertAll(TDM& dm, DbLink link, const QString& sql, const std::vector<QVariantList>& rows);

} // namespace ledger_bench
