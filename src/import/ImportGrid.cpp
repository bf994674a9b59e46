#include "import/ImportGrid.h"

#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "core/XlsxExport.h"
#include "import/ImportTexts.h"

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

QString ExportRefused(const GridModel& refused, const QString& path)
{
    GridColumns columns;
    for (int c = 0; c < refused.colCount(); ++c)
        columns.push_back(GridColumn{refused.cell(c, 0), 80, CellKind::Code, {}});
    const ExportResult result = ExportGridToXlsx(refused, columns, path, QStringLiteral("거부된 행"));
    return result.ok ? QString() : result.error;
}

} // namespace import_grid
