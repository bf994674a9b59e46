/*
 * Names the product history workbook and writes the grid into it. The folder variant only builds
 * the path and hands over to the path variant, so both write the same columns.
 */
#include "products/ProductExport.h"

#include "products/ProductHistory.h"
#include "products/ProductTexts.h"

#include <QDir>

QString ProductHistoryFileName(const QString& barcode, const QDate& day)
{
    // Cleaned after the name is composed, so the barcode's characters are covered too.
    return SafeFileName(product_text::exportFileName(barcode.trimmed(), day.toString(QStringLiteral("yyyyMMdd"))));
}

ProductExport ExportProductHistory(const GridModel& grid, const QString& folder, const QString& barcode, const QDate& day)
{
    return ExportProductHistoryTo(grid, QDir(folder).filePath(ProductHistoryFileName(barcode, day)), barcode);
}

ProductExport ExportProductHistoryTo(const GridModel& grid, const QString& path, const QString& barcode)
{
    ProductExport out;
    out.path = path;
    out.result = ExportGridToXlsx(grid, ProductHistoryColumns(), out.path, barcode.trimmed());
    return out;
}
