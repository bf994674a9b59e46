/*
 * Copies a loaded sheet into a grid, gathers the rows a run refused into a second grid, and writes
 * that one to a workbook. The copy moves cells one column right and one row down; the gathering
 * reads them one column back, so the result has the sheet's own column order plus the reasons.
 * Results carry grid row numbers, so the grid must still hold the sheet they were made from.
 */
#include "import/ImportGrid.h"

#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "core/XlsxExport.h"
#include "import/CellText.h"
#include "import/ImportTexts.h"

#include <QLocale>

namespace import_grid {

void Fill(GridModel& grid, const SheetCells& sheet)
{
    grid.beginBulk();
    try {
        const int rows = static_cast<int>(sheet.rows.size());
        // Cleared first: a smaller sheet must not keep cells of the one before.
        grid.setRowCount(1);
        grid.setColCount(1);
        grid.setColCount(sheet.colCount + 1);
        grid.setRowCount(rows + 1);
        for (int c = 0; c <= sheet.colCount; ++c)
            grid.setCell(c, 0, c == 0 ? QString() : QString::number(c));
        for (int r = 0; r < rows; ++r) {
            const QStringList& cells = sheet.rows[static_cast<size_t>(r)];
            for (int c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty())
                    grid.setCell(c + 1, r + 1, cells[c]);
        }
    } catch (...) {
        // Whatever ran out (memory), the grid is left empty and whole, never half filled or stuck
        // in its bulk change.
        grid.setRowCount(1);
        grid.setColCount(1);
        grid.clearRow(0);
        grid.endBulk();
        throw;
    }
    grid.endBulk();
}

void FillRefused(GridModel& out, const GridModel& grid, const std::vector<RowResult>& results)
{
    // The grid's column 0 is dropped: 6 grid columns give cols = 5, and the reason goes into
    // column 5 of 6. At least one column is kept for an empty grid.
    const int cols = std::max(1, grid.colCount() - 1);
    out.beginBulk();
    out.setRowCount(1);
    out.setColCount(cols + 1);
    for (int c = 0; c < cols; ++c)
        out.setCell(c, 0, grid.rowCount() > 1 ? grid.cell(c + 1, 1) : QString());
    out.setCell(cols, 0, import_text::reasonColumn());
    for (const RowResult& r : results) {
        if (r.kind != RowResult::Kind::Refuse)
            continue;
        const int row = out.appendRow();
        for (int c = 0; c < cols; ++c)
            out.setCell(c, row, grid.cell(c + 1, r.row));
        out.setCell(cols, row, r.reason);
    }
    out.endBulk();
}

QString ExportRefused(const GridModel& refused, const QString& path, const std::vector<bool>& numberColumns)
{
    GridColumns columns;
    for (int c = 0; c < refused.colCount(); ++c) {
        // A column past the end of numberColumns, such as one added for the reasons, is text.
        bool numbers = static_cast<size_t>(c) < numberColumns.size() && numberColumns[static_cast<size_t>(c)];
        // A cell changed since the load (to "칠백") makes its column text again.
        for (int r = 1; numbers && r < refused.rowCount(); ++r) {
            const QString text = refused.cell(c, r);
            bool ok = text.isEmpty();
            if (!ok) {
                // Parsing is not enough: the number must be written back as the same text. "007"
                // parses as 7, so unless number() gives "007" again the column stays text and
                // keeps its zeros.
                const double n = QLocale::c().toDouble(text, &ok);
                ok = ok && cell_text::number(n) == text;
            }
            numbers = ok;
        }
        columns.push_back(GridColumn{refused.cell(c, 0), 80, numbers ? CellKind::Number : CellKind::Code, {}});
    }
    const ExportResult result = ExportGridToXlsx(refused, columns, path, import_text::refusedSheet());
    return result.ok ? QString() : result.error;
}

} // namespace import_grid
