#pragma once

#include "batch/BatchArguments.h"

#include <QTextStream>

// Runs without a window. Each opens the database the settings beside the program name, writes one
// line per partner (or the counts) to `out` and the log file, the result list to the report
// workbook, and returns the process exit code. Messages for the user (why it could not start) go to
// `err`.
namespace batch {

// The all-partner repair as "전체조회기록" runs it; on Firebird, with --record, each differing partner
// is recorded afterwards as the tab's offer records it.
int RunRepair(const Request& request, QTextStream& out, QTextStream& err);

// The member points check, read-only: the members whose stored points differ from their vouchers.
int RunPointsCheck(const Request& request, QTextStream& out, QTextStream& err);

} // namespace batch
