#pragma once

#include <QStringList>
#include <QtGlobal>

// T-SQL syntax check of SQL Server statements (no SQL Server runs on these machines): each statement
// goes through node-sql-parser's transactsql dialect (tests/tsql/check.js). "?" placeholders are fine.
// Returns one message per statement that does not parse: the statement, then the parser's complaint.
// Throws std::runtime_error when node or the parser package is missing (scripts/test installs it).
QStringList tsqlSyntaxErrors(const QStringList& statements);

// The check runs Node.js, a tool of the Linux machine; the Windows build under Wine skips it (the
// Linux suite runs it on the same statements).
#ifdef Q_OS_WIN
#define KIVOADD_SKIP_WITHOUT_TSQL_CHECK() QSKIP("the T-SQL check needs Node.js, which runs in the Linux suite")
#else
#define KIVOADD_SKIP_WITHOUT_TSQL_CHECK() do { } while (false)
#endif
