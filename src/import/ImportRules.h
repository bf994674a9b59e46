#pragma once

#include "import/ImportMapping.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class GridModel;

// How one grid row of the import becomes a product row: pure rules, no database.
enum class InsertKind { Basic, Detail };

struct RowPlan
{
    enum class Outcome { Write, PassOver, Refuse };
    Outcome outcome = Outcome::Write;
    QStringList columns;  // in the order the statement names them
    QVariantList values;  // texts, one per column
    QString reason;       // why a row is refused
    QString key;          // the matching key (product code; detail number and product code)
    QString barcode;      // a detail row's barcode
};

// What the detail insert carries from row to row: the previous row's product code cell and its
// detail number. Starts empty with every run, and goes on when a stopped run is resumed.
struct DetailState
{
    QString previousCode;
    int seq = 0;
};

// A grid cell as the inserts read it: trimmed; a column past the sheet's edge is empty.
QString ImportCell(const GridModel& grid, int col, int row);

// Every setting the insert reads as a column number (or a value "0", or a percentage, where that is
// allowed) checked before the first row: empty when all are usable, else the message naming the
// first bad one.
QString CheckMapping(InsertKind kind, const ImportMapping& mapping);

// The row's statement columns and values, or why it is passed over or refused. The mapping must have
// passed CheckMapping.
RowPlan BasicRow(const GridModel& grid, int row, const ImportMapping& mapping);
RowPlan DetailRow(const GridModel& grid, int row, const ImportMapping& mapping, DetailState& state);

// The insert-or-update of the row's table naming exactly these columns.
QString UpsertSql(InsertKind kind, const QStringList& columns);

// numerator / divisor rounded to the nearest whole number, a half going to the even one.
long long DivideHalfEven(long long numerator, long long divisor);
// A percentage price: consumer * percent / 100, rounded to 10 won, halves to the even multiple.
long long PercentPrice(long long consumer, int percent);
// A consumer price cell read as a number and rounded to whole won (halves to even); nothing when it
// is no number. An empty cell is 0.
std::optional<long long> ConsumerPrice(const QString& cell);
