#pragma once

#include <QString>

// The common refusals of Firebird and SQL Server told in Korean, the server's own words kept after
// them: a clerk reads what happened, the one who helps reads what the server said.
namespace db_error_text {

enum class Refusal {
    None,              // not one of the common refusals: the server's words stand alone
    UnknownTable,
    UnknownColumn,
    Syntax,
    LockConflict,      // a row held by another transaction (lock time-out, no-wait conflict, deadlock)
    DuplicateKey,      // primary or unique key
    ForeignKey,
    NotNull,
    ConnectionLost,
    NumericOverflow,
    StringTruncation,
};

struct Explanation
{
    Refusal kind = Refusal::None;
    QString sentence;  // Korean; empty for Refusal::None
};

// Reads a message of the data module: Firebird's status texts (the SQL error code and the lines that
// name the object or token) and the ODBC driver's, with its SQL state, for SQL Server.
Explanation Explain(const QString& message);

// For a message box: the sentence, a blank line, then the message as it came. A message that is no
// common refusal, or already carries its sentence, comes back unchanged.
QString ForBox(const QString& message);
// For one line (the status line, a result line): the sentence, then the message on the same line in
// brackets. Unchanged as ForBox.
QString ForLine(const QString& message);

} // namespace db_error_text
