#pragma once

#include "core/AppState.h"

#include <QString>
#include <QStringList>

// The command line of a run without a window, for a scheduled job (Windows Task Scheduler, cron):
//   kivoadd --repair 매출처|매입처|MC|MI [--record] [--report FILE.xlsx] [--log FILE]
//   kivoadd --help
// Anything else starts the window as before.
namespace batch {

// What the process returns: every partner done, some failed, or the run could not start (bad
// arguments, no database).
enum ExitCode { Succeeded = 0, SomeFailed = 1, CouldNotStart = 2 };

struct Request
{
    enum class Mode { Help, Repair };
    Mode mode = Mode::Help;
    LedgerKind kind = LedgerKind::None;
    bool record = false;   // Firebird: record the partners whose balances differ
    QString report;        // the result list as a workbook; empty: none
    QString log;           // one line per partner appended; empty: none
    QString error;         // the arguments cannot be run: why, in Korean
};

// True when the arguments ask for a run without a window.
bool IsBatch(const QStringList& arguments);
Request Parse(const QStringList& arguments);
QString HelpText();

} // namespace batch
