#pragma once

#include "core/GridColumns.h"
#include "core/GridModelTexts.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

// The cells of a string grid, with the grid's own coordinates: row 0 is the fixed header row, data
// rows start at 1, and rowCount() counts the header too (a grid of "rows + 1"). Logic writes here;
// the StringGrid widget shows it. As a Qt model the header row is the horizontal header and grid row
// r is model row r - 1.
//
// Beside its text a cell may keep the typed value it was made from (an amount, a date): data rows sort
// by it, and data(index, Qt::UserRole) hands it to whoever needs more than the text.
//
// A cell keeps what it was written from in 8 bytes (a whole number, a date, a text in the model's
// text store) and makes its text when asked, as FormatCell makes it for the kind it was written
// with: a million lines of a history fit in a few hundred megabytes. A row holds cells only up to
// about its last written one, so memory follows the cells written, not rows times columns (the import
// grid takes a sheet's whole width for a handful of cells).
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(int rows = 2, int cols = 5, QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int colCount() const { return m_cols; }
    void setRowCount(int rows);
    void setColCount(int cols);

    QString cell(int col, int row) const;
    // Writes the text only: a typed value the cell already has stays (a writer that changes what a
    // typed cell means writes the value too, or uses the two-value form).
    void setCell(int col, int row, const QString& text);
    // The text and the typed value it shows, in one change.
    void setCell(int col, int row, const QString& text, const QVariant& value);

    // The cell shows `value` as a column of `kind` shows it (FormatCell) and keeps the value that
    // text stands for (TypedCellValue): what FillRows writes. Throws ConversionError where FormatCell
    // would, leaving the cell as it was.
    void setTypedCell(int col, int row, CellKind kind, const QVariant& value);

    // The kind a column's cells are usually written with (ApplyHeaders sets it): a cell written with
    // a text and a value keeps only the value when the text is the one this kind makes of it.
    void setColKind(int col, CellKind kind);

    // The typed value of a cell; an empty QVariant when it has none.
    QVariant value(int col, int row) const;
    void setValue(int col, int row, const QVariant& value);
    // Appends one row and returns its index.
    int appendRow();
    // Empties the row's texts and typed values.
    void clearRow(int row);
    QStringList rowTexts(int row) const;

    void setColWidth(int col, int width);
    int colWidth(int col) const;
    void setDefaultColWidth(int width) { m_defaultWidth = width; }
    // The column that takes the room a wider grid leaves beyond its columns' widths (a name or an
    // address); -1 for none.
    void setStretchCol(int col);
    int stretchCol() const { return m_stretchCol; }
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;

    // A data row's text colour, as Qt::ForegroundRole answers for each of its cells (a QColor or a
    // QBrush, given as a QVariant so that this model stays free of the GUI library); an empty QVariant
    // leaves the view's own. It stays with its row through sorting; clearRow and shrinking drop it.
    void setRowForeground(int row, const QVariant& colour);
    QVariant rowForeground(int row) const;

    // Many cells at once: no signal per cell, one reset at the end.
    void beginBulk();
    void endBulk();

    // Reorders the data rows (1..n; the header row stays) by one column, stably: by the cells' typed
    // values where they have them (numbers by size, dates by date, texts as the locale orders them),
    // otherwise by their texts. Empty cells come first in ascending order. Views keep their current
    // cell on the same data (a layout change), not on the same row number.
    void sortRows(int col, Qt::SortOrder order);

    // The last `rows` data rows are footer rows (sums): sorting leaves them last, and a StringGrid
    // shows them pinned below its scrolling rows. A refill that has no footer sets 0.
    void setFooterRows(int rows);
    int footerRows() const { return m_footerRows; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // QTableView::sortByColumn lands here.
    void sort(int column, Qt::SortOrder order) override;

    // A value of one of the signed or small integer types (what sorts and exports as a whole number).
    static bool isWholeNumber(const QVariant& value);

    // Equal for two cells of one text (the stored cell itself): a view measuring a long column
    // measures each key once. Different keys may still show the same text; 0 for an empty cell.
    std::uint64_t cellKey(int col, int row) const { return cellAt(col, row); }

    // Bytes the cells and texts take (what the rows hold, not the model's fixed part).
    std::size_t bytesHeld() const;

signals:
    void columnWidthsChanged();
    void footerRowsChanged();

private:
    using Cell = std::uint64_t;
    struct Row
    {
        std::unique_ptr<Cell[]> cells;
        std::uint32_t width = 0;       // cells allocated; those past the last written are empty
        std::uint32_t foreground = 0;  // 0: the view's own, else m_palette[foreground - 1]
    };
    // What 8 bytes cannot hold: a text beside a value it was not made from, a value of another type.
    struct ExtraCell
    {
        QString text;
        QVariant value;
    };

    void resizeRows(int rows);
    void cellChanged(int col, int row, const QList<int>& roles);
    Cell cellAt(int col, int row) const;
    Cell& slot(int col, int row);
    void put(int col, int row, Cell cell);
    void release(Cell cell);
    void releaseRow(Row& row);
    Cell textCell(int col, int row, const QString& text);
    Cell stringCell(int col, int row, CellKind kind, const QString& text, bool& ok);
    Cell extraCell(const QString& text, const QVariant& value);
    Cell storeGeneral(int col, int row, const QString& text, const QVariant& value);
    QString textOf(Cell cell) const;
    QVariant valueOf(Cell cell) const;
    void compactIfDue();

    std::vector<Row> m_rows;
    std::unique_ptr<GridModelTexts> m_texts;
    std::vector<ExtraCell> m_extras;
    std::vector<std::uint32_t> m_freeExtras;
    std::vector<QVariant> m_palette;
    std::vector<int> m_kinds;  // per column: its CellKind, -1 for none
    int m_cols;
    std::vector<int> m_widths;
    std::vector<Qt::Alignment> m_alignments;
    int m_defaultWidth = 64;
    int m_bulk = 0;
    int m_footerRows = 0;
    int m_stretchCol = -1;
};
