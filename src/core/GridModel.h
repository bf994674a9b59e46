#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The cells of a string grid, with the grid's own coordinates: row 0 is the fixed header row, data
// rows start at 1, and rowCount() counts the header too (a grid of "rows + 1"). Logic writes here;
// the StringGrid widget shows it. As a Qt model the header row is the horizontal header and grid row
// r is model row r - 1.
//
// Beside its text a cell may keep the typed value it was made from (an amount, a date): data rows sort
// by it, and data(index, Qt::UserRole) hands it to whoever needs more than the text.
//
// A row holds its texts only up to its last non-empty cell, so memory follows the cells written, not
// rows times columns (the import grid takes a sheet's whole width for a handful of cells).
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(int rows = 2, int cols = 5, QObject* parent = nullptr);

    int rowCount() const { return static_cast<int>(m_cells.size()); }
    int colCount() const { return m_cols; }
    void setRowCount(int rows);
    void setColCount(int cols);

    QString cell(int col, int row) const;
    // Writes the text only: a typed value the cell already has stays (a writer that changes what a
    // typed cell means writes the value too, or uses the two-value form).
    void setCell(int col, int row, const QString& text);
    // The text and the typed value it shows, in one change.
    void setCell(int col, int row, const QString& text, const QVariant& value);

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

signals:
    void columnWidthsChanged();
    void footerRowsChanged();

private:
    void resizeRows(int rows);
    void storeText(int col, int row, const QString& text);
    void storeValue(int col, int row, const QVariant& value);
    void cellChanged(int col, int row, const QList<int>& roles);

    std::vector<QStringList> m_cells;
    // One list per row, beside m_cells; a row's list is empty until one of its cells gets a value.
    std::vector<QVariantList> m_values;
    // One per row, beside m_cells: the row's foreground, empty for the view's own.
    std::vector<QVariant> m_foregrounds;
    int m_cols;
    std::vector<int> m_widths;
    std::vector<Qt::Alignment> m_alignments;
    int m_defaultWidth = 64;
    int m_bulk = 0;
    int m_footerRows = 0;
    int m_stretchCol = -1;
};
