#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "core/QueryResult.h"

#include <QString>
#include <QStringList>

class TDM;

// Finding the product detail whose history is listed: by its barcode or by a fragment of its name.
namespace product_lookup {

enum class By { Barcode, Name };

// The nine columns of the product detail rows (product_sql); the detail number is the last.
inline constexpr int kBarcodeColumn = 0;
inline constexpr int kNameColumn = 1;
inline constexpr int kDetailNumberColumn = 8;

// Firebird statements on IB_Connection1 when backendKind is 2, SQL Server ones on ZCon otherwise.
// The barcode is matched as given, the name fragment anywhere in the name. Throws DbError.
QueryResult Run(TDM& dm, BackendKind backendKind, By by, const QString& text);

// The picker's columns for the rows of a lookup: captions, widths (the detail number hidden) and
// kinds. A barcode lookup shows its values as read; a name lookup shows the prices as amounts.
GridColumns PickerColumns(BackendKind backendKind, By by);

// The product a row (of the lookup or of the picker) stands for.
struct Chosen
{
    QString barcode;
    QString name;
    int detailNumber = 0;
};
// Throws ConversionError when the detail number is not a whole number (an empty picker row).
Chosen ChosenFrom(const QStringList& row);

} // namespace product_lookup
