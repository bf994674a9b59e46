#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The first sheet of a workbook as the user sees it in Excel: one list of cell texts per sheet row,
// row 0 being the sheet's row 1 and cell 0 its column A. Rows may be shorter than colCount; a
// missing cell is empty.
struct SheetCells
{
    std::vector<QStringList> rows;
    int colCount = 0;
};

struct WorkbookRead
{
    bool ok = false;
    QString error;  // for the user, naming the file and why it could not be read
    SheetCells sheet;
};

// Reads .xlsx (by its zip signature) and legacy .xls (by its compound-file signature), whatever the
// file's extension says. Text cells keep their text exactly (a text barcode "0880123" keeps its zero);
// numbers read as Excel's general format shows them (1550, not 1550.0); date cells as "yyyy-mm-dd".
WorkbookRead ReadWorkbook(const QString& path);

// The readers behind ReadWorkbook; they throw std::runtime_error with the reason (without the path).
SheetCells ReadXlsx(const QString& path);
SheetCells ReadXls(const QString& path);
