#include "core/GridModel.h"

#include <algorithm>

GridModel::GridModel(int rows, int cols, QObject* parent) : QAbstractTableModel(parent), m_cols(std::max(cols, 1))
{
    m_cells.resize(static_cast<size_t>(std::max(rows, 1)));
    for (QStringList& r : m_cells)
        r.resize(m_cols);
}

void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 1);
    const int old = rowCount();
    if (rows == old)
        return;
    if (m_bulk) {
        m_cells.resize(static_cast<size_t>(rows));
        for (int r = old; r < rows; ++r)
            m_cells[static_cast<size_t>(r)].resize(m_cols);
        return;
    }
    if (rows > old) {
        beginInsertRows({}, old - 1, rows - 2);
        m_cells.resize(static_cast<size_t>(rows));
        for (int r = old; r < rows; ++r)
            m_cells[static_cast<size_t>(r)].resize(m_cols);
        endInsertRows();
    } else {
        beginRemoveRows({}, rows - 1, old - 2);
        m_cells.resize(static_cast<size_t>(rows));
        endRemoveRows();
    }
}

void GridModel::setColCount(int cols)
{
    cols = std::max(cols, 1);
    if (cols == m_cols)
        return;
    if (!m_bulk)
        beginResetModel();
    m_cols = cols;
    for (QStringList& r : m_cells)
        r.resize(m_cols);
    if (!m_bulk)
        endResetModel();
}

QString GridModel::cell(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return {};
    return m_cells[static_cast<size_t>(row)][col];
}

void GridModel::setCell(int col, int row, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    m_cells[static_cast<size_t>(row)][col] = text;
    if (m_bulk)
        return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole});
}

int GridModel::appendRow()
{
    setRowCount(rowCount() + 1);
    return rowCount() - 1;
}

void GridModel::clearRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    for (QString& c : m_cells[static_cast<size_t>(row)])
        c.clear();
    if (m_bulk)
        return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    else
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1), {Qt::DisplayRole});
}

QStringList GridModel::rowTexts(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_cells[static_cast<size_t>(row)];
}

void GridModel::setColWidth(int col, int width)
{
    if (col < 0)
        return;
    if (static_cast<int>(m_widths.size()) <= col)
        m_widths.resize(static_cast<size_t>(col) + 1, -1);
    m_widths[static_cast<size_t>(col)] = width;
    if (!m_bulk)
        emit columnWidthsChanged();
}

int GridModel::colWidth(int col) const
{
    if (col >= 0 && col < static_cast<int>(m_widths.size()) && m_widths[static_cast<size_t>(col)] >= 0)
        return m_widths[static_cast<size_t>(col)];
    return m_defaultWidth;
}

void GridModel::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0)
        return;
    if (static_cast<int>(m_alignments.size()) <= col)
        m_alignments.resize(static_cast<size_t>(col) + 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_alignments[static_cast<size_t>(col)] = alignment;
}

Qt::Alignment GridModel::colAlignment(int col) const
{
    if (col >= 0 && col < static_cast<int>(m_alignments.size()))
        return m_alignments[static_cast<size_t>(col)];
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void GridModel::beginBulk()
{
    if (m_bulk++ == 0)
        beginResetModel();
}

void GridModel::endBulk()
{
    if (m_bulk > 0 && --m_bulk == 0) {
        endResetModel();
        emit columnWidthsChanged();
    }
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowCount() - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.column(), index.row() + 1);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(colAlignment(index.column()) | Qt::AlignVCenter);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return cell(section, 0);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    } else if (role == Qt::DisplayRole) {
        return section + 1;
    }
    return {};
}
