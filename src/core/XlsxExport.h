#pragma once

#include "core/GridColumns.h"

#include <QDate>
#include <QString>

#include <vector>

class GridModel;

struct ExportResult
{
    bool ok = false;
    QString error;  // for the user, naming the file; empty when ok
};

// Writes a grid as an .xlsx workbook of one sheet: grid row 0 is the header row (frozen, with an
// autofilter), column widths follow the grid's. Each column's kind decides its cells:
//   Text, Code  text cells (a barcode "0880123" keeps its leading zero);
//   Amount      number cells shown "#,##0"; Number: number cells in the general format;
//   Date        date cells shown "yyyy-mm-dd" (text cells for what is not a date from 1900 on).
// A cell's typed value (GridModel::value) is used where it has one; otherwise an amount or number
// is read from its text ("1,234" is 1234, "" and "-" leave the cell blank, other text stays text).
// The workbook is written beside the target under a temporary name and renamed over it only when
// complete: a failed export leaves no partial file, and a file already at `path` stays as it was.
// An empty sheet name gives "Sheet1"; characters a sheet name cannot hold become "_".
ExportResult ExportGridToXlsx(const GridModel& grid, const GridColumns& columns, const QString& path,
                              const QString& sheetName = {});

class ReportModel;

// Writes a report the same way, its bands as a row of merged captions above the column headers and
// its footer as a last row (sums as numbers). `columnWidths` are the grid's in pixels (the layout's
// where missing). A heading (the store, the subject, the period) is a first row of its own, merged
// over all columns.
ExportResult ExportReportToXlsx(const ReportModel& report, const QString& path, const QString& sheetName = {},
                                const std::vector<int>& columnWidths = {}, const QString& heading = {});

// A period as an export's name and heading give it: "2026-12" for a whole month, "2026-12-05" for one
// day, else "2026-10-01~2026-12-31".
QString ExportPeriodText(const QDate& from, const QDate& to);

// A partner or report name made usable as a file name on Windows and elsewhere: / \ : * ? " < > | and
// control characters become "_", surrounding blanks and trailing dots go (Windows drops them), a
// device name (CON, NUL, COM1, ...) gets "_" appended, and an empty result is "_".
QString SafeFileName(const QString& name);
