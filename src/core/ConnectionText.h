#pragma once

#include <QString>

#include <string>

// Connection texts of the two back ends and what may be shown of them: never a secret.

// The message with every trace of the secret removed: "password=..."/"PWD=..." values and the
// secret itself (when it is not a letter or two that ordinary words contain).
QString RedactSecret(const QString& message, const QString& secret);

namespace connection_text {

// A value of the Firebird library's connection text, in double quotes where it can be. The library
// splits that text at blanks and has no escape for a quote inside quotes: a value holding both is
// refused (DbError naming `what`); a secret's characters never go into the message.
std::string FirebirdValue(const QString& value, const QString& what, bool secret = false);

// The password of an ODBC connection text ("PWD=...", braces removed), for redaction.
QString OdbcPassword(const QString& connectionString);
// Host and database of an ODBC connection text ("host/database"): the rest may hold the password.
QString OdbcPlace(const QString& connectionString);

} // namespace connection_text
