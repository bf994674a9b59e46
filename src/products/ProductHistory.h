#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "products/ProductSql.h"

#include <QString>
#include <QVariant>

#include <vector>

class GridModel;
class TDM;

// The product in/out history: every sales or purchase line of one product detail, one grid row per
// line in date order.

// The history grid's 19 columns: captions, widths and kinds. The only place its column numbers live.
const GridColumns& ProductHistoryColumns();

struct ProductHistoryRequest
{
    ::BackendKind BackendKind = backend::None;  // Firebird statements for 2, SQL Server ones otherwise
    product_sql::HistorySide side = product_sql::HistorySide::Sales;
    QString barcode;
    int detailNumber = 0;
    QString partnerCode;                         // empty: every partner
};

// Lists the lines in the grid below its header as they arrive, a few hundred at a time, so that a
// long history is never held twice: row count = lines + 1 (at least one empty row). Amounts (columns
// 9 to 13) are the 64-bit whole won they show, the channel and tax codes their words (an unknown code
// leaves the cell empty), column 2 the side's word; columns the SQL Server layout lacks stay empty.
// Each returned line (a quantity shown with "-") gets `returnForeground` (a QColor as a QVariant: the
// grid's model is GUI-free). One bulk update. Returns the number of lines. Throws DbError, or
// ConversionError for an amount that is no number; the lines listed before stay.
int ListProductHistory(TDM& dm, const ProductHistoryRequest& request, GridModel& grid, const QVariant& returnForeground);
// The grid as a history search starts it: one empty data row.
void ClearProductHistory(GridModel& grid);
