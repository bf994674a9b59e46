#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The first sheet of a workbook as the user sees it in Excel: one list of cell texts per sheet row,
// row 0 being the sheet's row 1 and cell 0 its column A. Rows may be shorter than colCount; a
// missing cell is empty. A row's list runs only to its own last cell.
struct SheetCells
{
    std::vector<QStringList> rows;
    int colCount = 0;
};

// The largest sheet read: its used range (from A1 to the last row and the last column that hold a
// value, whatever the sheet declares) may hold at most this many cells. One million rows of twenty
// columns fit; a stray value at XFD5000 (81,920,000 cells) does not.
inline constexpr long long kMaxSheetCells = 20'000'000;
// Excel's own bounds.
inline constexpr int kMaxSheetRows = 1'048'576;
inline constexpr int kMaxSheetColumns = 16'384;

// Puts a cell's text (when not empty) at row, col (0-based) and widens colCount. Throws
// std::runtime_error, with the size and the limit, when the used range would pass kMaxSheetCells or
// Excel's bounds.
void PlaceCell(SheetCells& sheet, int row, int col, QString text);

struct WorkbookRead
{
    bool ok = false;
    QString error;  // for the user, naming the file and why it could not be read
    SheetCells sheet;
};

// Reads .xlsx (by its zip signature), legacy .xls (by its compound-file signature) and the bare
// worksheet streams of Excel 2.1 to 4.0 (by their BIFF2-4 start record), whatever the file's
// extension says. Text cells keep their text exactly (a text barcode "0880123" keeps its zero);
// numbers read as Excel's general format shows them (1550, not 1550.0); date cells as "yyyy-mm-dd".
// Every failure, a lack of memory included, comes back as a Korean message naming the file.
WorkbookRead ReadWorkbook(const QString& path);

// The readers behind ReadWorkbook; they throw std::runtime_error with the reason (without the path).
SheetCells ReadXlsx(const QString& path);
// .xls and BIFF2-4: the compound file's structure is checked here, then the sheet is read by the
// helper program kivoadd_xlsread in a process of its own, with memory and time limits (XlsChild.h).
SheetCells ReadXls(const QString& path);
