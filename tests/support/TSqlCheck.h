#pragma once

#include <QStringList>

// T-SQL syntax check of SQL Server statements (no SQL Server runs on these machines): each statement
// goes through node-sql-parser's transactsql dialect (tests/tsql/check.js). "?" placeholders are fine.
// Returns one message per statement that does not parse: the statement, then the parser's complaint.
// Throws std::runtime_error when node or the parser package is missing (scripts/test installs it).
QStringList tsqlSyntaxErrors(const QStringList& statements);
