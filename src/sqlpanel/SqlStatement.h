#pragma once

#include <QString>
#include <QStringList>

namespace sql_text {

// What the tidier must know of a statement before it runs it.
struct StatementShape
{
    bool returnsRows = false;  // a SELECT (or WITH ... SELECT): its rows are read and shown
    // Why the user is asked first: an UPDATE or DELETE without a WHERE of its own, a DROP. Empty
    // when the statement runs at once.
    QStringList dangers;
};

// Looks at the words of the text outside comments, quoted texts and quoted names. An UPDATE or
// DELETE counts where a statement starts (the text's start, after ";" or BEGIN/THEN/ELSE/DO, so the
// bodies of EXECUTE BLOCK are seen); a WHERE counts when it is at the same bracket depth before the
// statement ends. A DROP counts anywhere outside brackets (DROP TABLE, ALTER TABLE ... DROP).
StatementShape Classify(const QString& sql);

} // namespace sql_text
