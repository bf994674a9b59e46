#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

#include <vector>

class GridModel;

// What kind of value a grid column holds: decides its text, its alignment, how it sorts and how it is
// exported (an amount is a number cell in a workbook, a code or barcode stays text).
enum class CellKind {
    Text,    // names, notes
    Code,    // codes, barcodes, voucher numbers: text even when made of digits ("0880...")
    Amount,  // 64-bit whole won, shown "1,234,567"
    Number,  // a quantity or rate as the store keeps it (may have decimals), shown as it is
    GroupedNumber,  // the same grouped by thousands ("12,345.5"): points, which sit beside amount totals
    Date,    // QDate, shown "yyyy-MM-dd"
};

// One column of a grid. A grid's list of these is the only place its column numbers, captions,
// widths and alignments live.
struct GridColumn
{
    QString header;
    int width = 64;  // the minimum; a column widens to fit its widest text after a fill
    CellKind kind = CellKind::Text;
    Qt::Alignment alignment = {};  // empty: from the kind (amounts and numbers right, the rest left)
    bool stretch = false;  // takes the room a wider window leaves (one column of a grid: the first)

    Qt::Alignment effectiveAlignment() const;
};

using GridColumns = std::vector<GridColumn>;

// A row of typed values, one per column of its grid (an absent value is an empty QVariant).
using GridRow = std::vector<QVariant>;

// The text a typed value shows in its column: an amount "1,234,567" ("-" before a negative; a fraction
// or a text goes by the amount rules, and a text that is no number throws ConversionError), a number
// as its own text less a fraction of zeros ("3.0" shows "3"), a date "yyyy-MM-dd", a text or code as it
// is. An empty value shows nothing.
QString FormatCell(CellKind kind, const QVariant& value);

// The value a cell written from `value` in a column of `kind` keeps, given the text FormatCell made:
// an amount or a number handed over as text (as a query returns it) is kept as the number it shows,
// so that it sorts as a number; anything else as it is.
QVariant TypedCellValue(CellKind kind, const QVariant& value, const QString& text);

// Sets the model's column count, header row (row 0), widths and alignments from the columns.
void ApplyColumns(GridModel& model, const GridColumns& columns);
// The same without the widths: for a grid that keeps the widths it has. Both set the column that
// stretches.
void ApplyHeaders(GridModel& model, const GridColumns& columns);

// Writes typed rows into the model from grid row `firstRow` on (the model grows as needed), keeping
// each cell's typed value beside its text (GridModel::value), in one bulk update. An amount or a number
// given as text is kept as the number it shows. Cells past a short row's end are emptied; values past
// the last column are dropped. A formatter's ConversionError ends the bulk update and goes to the caller.
void FillRows(GridModel& model, const GridColumns& columns, const std::vector<GridRow>& rows, int firstRow = 1);
