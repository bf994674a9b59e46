#pragma once

#include "import/ImportRun.h"
#include "import/WorkbookReader.h"

#include <QString>

#include <vector>

class GridModel;

// The import grid's contents.
namespace import_grid {

// Puts the sheet into the grid: sheet cell A1 at grid column 1, row 1, the grid resized to the sheet,
// row 0 holding the column numbers "1", "2", ... and column 0 empty. Memory follows the cells the
// sheet holds. When it fails (std::bad_alloc) the grid is left empty and usable and the error goes on.
void Fill(GridModel& grid, const SheetCells& sheet);

// The refused rows of a run as a grid ready for the workbook export: the header row is the loaded
// workbook's heading row (grid row 1) plus a reason column, each refused row its cells as loaded
// plus its reason; loaded again, the file imports with the same mapping.
void FillRefused(GridModel& out, const GridModel& grid, const std::vector<RowResult>& results);

// Writes that grid to an .xlsx workbook, every cell as text (codes and barcodes keep their zeros).
// Returns an error text naming the file, or empty.
QString ExportRefused(const GridModel& refused, const QString& path);

} // namespace import_grid
