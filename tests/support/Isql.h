#pragma once

#include "core/DataModule.h"

#include <QByteArray>

// isql-fb as the tests and the benchmarks run it: a script file (isql mangles bytes above 127 read
// from standard input), the ISO8859_1 connection character set so code page 949 bytes pass as they
// are, -bail, and the user and password through the environment rather than the command line.
namespace isql {

struct Options
{
    bool withDatabase = true;     // false: the script names its database itself (CREATE DATABASE)
    bool discardOutput = false;   // output to the null device (the benchmarks' floor formats every row)
    int timeoutMs = 600000;
};

// What isql printed. Throws std::runtime_error with isql's messages when it fails, prints an error or
// runs past the timeout.
QByteArray run(const FirebirdTarget& target, const QByteArray& script, const Options& options = {});

} // namespace isql
