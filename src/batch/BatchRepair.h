#pragma once

#include "batch/BatchArguments.h"

#include <QTextStream>

// The all-partner repair without a window: opens the database the settings beside the program name,
// goes through every partner of the kind asked for as "전체조회기록" does (on Firebird, with
// --record, each differing partner recorded afterwards as the tab's offer records it), writes one
// line per partner to `out` and the log file, the result list to the report workbook, and returns
// the process exit code. Messages for the user (why it could not start) go to `err`.
namespace batch {

int RunRepair(const Request& request, QTextStream& out, QTextStream& err);

} // namespace batch
