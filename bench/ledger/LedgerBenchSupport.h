#pragma once

#include "core/DataModule.h"

#include <QString>
#include <QVariantList>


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

// Runs an SQL script through isql-fb (text as code page 949 bytes, as the store product writes it).
// Generated rows are written by the server itself (EXECUTE BLOCK): a round trip per row would cost
// more than the whole benchmark. Throws when isql-fb fails.
void runScript(const FirebirdTarget& target, const QString& sql);

} // namespace ledger_bench
