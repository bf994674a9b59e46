#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

// The cells of a string grid, with the grid's own coordinates: row 0 is the fixed header row, data
// rows start at 1, and rowCount() counts the header too (a grid of "rows + 1"). Logic writes here;
// the StringGrid widget shows it. As a Qt model the header row is the horizontal header and grid row
// r is model row r - 1.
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
    void setCell(int col, int row, const QString& text);
    // Appends one row and returns its index.
    int appendRow();
    void clearRow(int row);
    QStringList rowTexts(int row) const;

    void setColWidth(int col, int width);
    int colWidth(int col) const;
    void setDefaultColWidth(int width) { m_defaultWidth = width; }
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;

    // Many cells at once: no signal per cell, one reset at the end.
    void beginBulk();
    void endBulk();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void columnWidthsChanged();

private:
    std::vector<QStringList> m_cells;
    int m_cols;
    std::vector<int> m_widths;
    std::vector<Qt::Alignment> m_alignments;
    int m_defaultWidth = 64;
    int m_bulk = 0;
};
