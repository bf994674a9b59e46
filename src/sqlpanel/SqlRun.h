#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TDM;

namespace sql_text {

// What one run of the tidier's text did.
struct RunOutcome
{
    bool returnedRows = false;
    QStringList columns;             // of a select with at least one row
    std::vector<QStringList> rows;   // the first `maxRows` rows of a select
    std::int64_t rowCount = 0;       // a select: every row it returned; otherwise the rows it changed
    bool changedStructure = false;   // DDL: ran and was committed; no row count
    bool rowCountKnown = true;       // false after a block or procedure (rowCount is then not theirs)
};

// The grid shows no more than this many rows of a select; the count still covers them all.
inline constexpr int kMaxShownRows = 10000;

// Runs the text as one statement on the working Firebird connection and commits it. A select's rows
// are read (the first maxRows kept); any other statement reports the rows it touched. Throws DbError
// when the database refuses the statement (it is rolled back at once, nothing of it stays pending),
// when the text holds "?" markers, or when no Firebird database is open.
RunOutcome RunSql(TDM& dm, const QString& sql, int maxRows = kMaxShownRows);

} // namespace sql_text
