#pragma once

#include "core/XlsxExport.h"

#include <QDate>
#include <QString>

class GridModel;

// The product history as an .xlsx workbook in the export folder.
struct ProductExport
{
    ExportResult result;
    QString path;  // where the workbook went (or was meant to go)
};

// "상품입출고-<barcode>-<yyyymmdd>.xlsx", with what a file name cannot hold replaced.
QString ProductHistoryFileName(const QString& barcode, const QDate& day);

// Writes the history grid (its rows, amounts as numbers, codes as text) into `folder` under the name
// above, on a sheet named after the barcode.
ProductExport ExportProductHistory(const GridModel& grid, const QString& folder, const QString& barcode, const QDate& day);
// The same into the file chosen.
ProductExport ExportProductHistoryTo(const GridModel& grid, const QString& path, const QString& barcode);
