#pragma once

#include <QString>
#include <QStringList>

namespace sql_text {

// What the tidier must know of a statement before it runs it.
struct StatementShape
{
    bool returnsRows = false;  // a SELECT (or WITH ... SELECT): its rows are read and shown
    // DDL (CREATE, ALTER, DROP, RECREATE, DECLARE, COMMENT, GRANT, REVOKE, SET GENERATOR): runs and is
    // committed like any other statement; the server counts no rows for it.
    bool changesStructure = false;
    // False for EXECUTE BLOCK and EXECUTE PROCEDURE: the server counts only the rows of the statement
    // itself, never those its body changes.
    bool rowCountKnown = true;
    // "?" markers outside comments and quoted texts: values the tidier has no way to give.
    int parameters = 0;
    // Why the user is asked first. Empty when the statement runs at once.
    QStringList dangers;
};

// Reads the text as Firebird does (comments, '...' with '', q'x...x', "names", blocks) and judges it.
// Asked about: UPDATE or DELETE without a WHERE of its own where a statement starts (the text's start,
// after ";" or BEGIN/THEN/ELSE/DO, so the bodies of EXECUTE BLOCK are seen); UPDATE or DELETE anywhere
// the reader cannot place; DROP, RECREATE and ALTER anywhere; MERGE that updates or deletes; EXECUTE
// STATEMENT (its text is judged too when it is written out) and EXECUTE PROCEDURE; a comment or quote
// left open.
StatementShape Classify(const QString& sql);

} // namespace sql_text
