#include "core/GridModel.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

GridModel::GridModel(int rows, int cols, QObject* parent) : QAbstractTableModel(parent), m_cols(std::max(cols, 1))
{
    resizeRows(std::max(rows, 1));
}

void GridModel::resizeRows(int rows)
{
    // A row keeps texts only up to its last written cell: a wide sheet with few cells stays small.
    m_cells.resize(static_cast<size_t>(rows));
    m_values.resize(static_cast<size_t>(rows));
    m_foregrounds.resize(static_cast<size_t>(rows));
}

void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 1);
    const int old = rowCount();
    if (rows == old)
        return;
    if (m_bulk) {
        resizeRows(rows);
        return;
    }
    if (rows > old) {
        beginInsertRows({}, old - 1, rows - 2);
        resizeRows(rows);
        endInsertRows();
    } else {
        beginRemoveRows({}, rows - 1, old - 2);
        resizeRows(rows);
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
        if (r.size() > m_cols)
            r.resize(m_cols);
    for (QVariantList& r : m_values)
        if (r.size() > m_cols)
            r.resize(m_cols);
    if (!m_bulk)
        endResetModel();
}

QString GridModel::cell(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return {};
    const QStringList& texts = m_cells[static_cast<size_t>(row)];
    return col < texts.size() ? texts[col] : QString();
}

void GridModel::setCell(int col, int row, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    storeText(col, row, text);
    if (m_bulk)
        return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole});
}

void GridModel::setCell(int col, int row, const QString& text, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    storeText(col, row, text);
    storeValue(col, row, value);
    cellChanged(col, row, {Qt::DisplayRole, Qt::UserRole});
}

QVariant GridModel::value(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return {};
    const QVariantList& values = m_values[static_cast<size_t>(row)];
    return col < values.size() ? values[col] : QVariant();
}

void GridModel::setValue(int col, int row, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    storeValue(col, row, value);
    cellChanged(col, row, {Qt::UserRole});
}

void GridModel::storeText(int col, int row, const QString& text)
{
    QStringList& texts = m_cells[static_cast<size_t>(row)];
    if (col >= texts.size()) {
        if (text.isEmpty())
            return;
        texts.resize(col + 1);
    }
    texts[col] = text;
}

void GridModel::storeValue(int col, int row, const QVariant& value)
{
    QVariantList& values = m_values[static_cast<size_t>(row)];
    if (values.size() <= col)
        values.resize(m_cols);
    values[col] = value;
}

void GridModel::cellChanged(int col, int row, const QList<int>& roles)
{
    if (m_bulk)
        return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col), roles);
}

bool GridModel::isWholeNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

void GridModel::setRowForeground(int row, const QVariant& colour)
{
    if (row < 1 || row >= rowCount())
        return;
    m_foregrounds[static_cast<size_t>(row)] = colour;
    if (!m_bulk)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1), {Qt::ForegroundRole});
}

QVariant GridModel::rowForeground(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_foregrounds[static_cast<size_t>(row)];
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
    m_cells[static_cast<size_t>(row)].clear();
    m_values[static_cast<size_t>(row)].clear();
    m_foregrounds[static_cast<size_t>(row)] = QVariant();
    if (m_bulk)
        return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    else
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1), {Qt::DisplayRole, Qt::UserRole});
}

QStringList GridModel::rowTexts(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    QStringList texts = m_cells[static_cast<size_t>(row)];
    texts.resize(m_cols);
    return texts;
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

void GridModel::setStretchCol(int col)
{
    if (m_stretchCol == col)
        return;
    m_stretchCol = col;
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
    if (role == Qt::UserRole)
        return value(index.column(), index.row() + 1);
    if (role == Qt::ForegroundRole)
        return rowForeground(index.row() + 1);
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

namespace {

// What a cell sorts by: its typed value when it has one, else its text. Kinds that cannot be compared
// with each other (a number and a date in one column) keep apart by rank.
struct SortKey
{
    enum Rank { Empty, Number, Date, Text };
    Rank rank = Empty;
    bool whole = false;
    qint64 integer = 0;
    double real = 0;
    QDateTime when;
    QString text;

    double asReal() const { return whole ? static_cast<double>(integer) : real; }
};

SortKey textKey(const QString& text)
{
    SortKey key;
    if (!text.isEmpty()) {
        key.rank = SortKey::Text;
        key.text = text;
    }
    return key;
}

SortKey makeKey(const QVariant& value, const QString& text)
{
    if (!value.isValid() || value.isNull())
        return textKey(text);
    SortKey key;
    if (GridModel::isWholeNumber(value)) {
        key.rank = SortKey::Number;
        key.whole = true;
        key.integer = value.toLongLong();
        return key;
    }
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            key.rank = SortKey::Number;
            key.whole = true;
            key.integer = value.toLongLong();
            return key;
        }
        key.rank = SortKey::Number;
        key.real = value.toDouble();
        return key;
    case QMetaType::Double:
    case QMetaType::Float:
        key.real = value.toDouble();
        key.rank = std::isnan(key.real) ? SortKey::Empty : SortKey::Number;
        return key;
    case QMetaType::QDate:
        key.when = value.toDate().startOfDay();
        key.rank = key.when.isValid() ? SortKey::Date : SortKey::Empty;
        return key;
    case QMetaType::QDateTime:
        key.when = value.toDateTime();
        key.rank = key.when.isValid() ? SortKey::Date : SortKey::Empty;
        return key;
    default:
        return textKey(value.toString());
    }
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case SortKey::Empty:
        return 0;
    case SortKey::Number:
        if (a.whole && b.whole)
            return a.integer < b.integer ? -1 : (b.integer < a.integer ? 1 : 0);
        return a.asReal() < b.asReal() ? -1 : (b.asReal() < a.asReal() ? 1 : 0);
    case SortKey::Date:
        return a.when < b.when ? -1 : (b.when < a.when ? 1 : 0);
    case SortKey::Text:
        return QString::localeAwareCompare(a.text, b.text);
    }
    return 0;
}

} // namespace

void GridModel::setFooterRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_footerRows)
        return;
    m_footerRows = rows;
    emit footerRowsChanged();
}

void GridModel::sortRows(int col, Qt::SortOrder order)
{
    // The footer rows stay where they are, after the sorted rows.
    const int dataRows = std::max(rowCount() - 1 - m_footerRows, 0);
    if (col < 0 || col >= m_cols || dataRows < 2)
        return;

    std::vector<SortKey> keys;
    keys.reserve(static_cast<size_t>(dataRows));
    for (int r = 1; r <= dataRows; ++r)
        keys.push_back(makeKey(value(col, r), cell(col, r)));
    // sorted[i]: the data row (0-based) that goes to place i.
    std::vector<int> sorted(static_cast<size_t>(dataRows));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int c = compareKeys(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    if (!m_bulk)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<QStringList> cells;
    std::vector<QVariantList> values;
    cells.reserve(m_cells.size());
    values.reserve(m_values.size());
    cells.push_back(std::move(m_cells[0]));
    values.push_back(std::move(m_values[0]));
    std::vector<QVariant> foregrounds;
    foregrounds.reserve(m_foregrounds.size());
    foregrounds.push_back(std::move(m_foregrounds[0]));
    // Model rows (0-based, the header excluded): where each goes; the footer rows stay in place.
    std::vector<int> newPlace(m_cells.size() - 1);
    std::iota(newPlace.begin(), newPlace.end(), 0);
    for (int i = 0; i < dataRows; ++i) {
        const auto from = static_cast<size_t>(sorted[static_cast<size_t>(i)]);
        cells.push_back(std::move(m_cells[from + 1]));
        values.push_back(std::move(m_values[from + 1]));
        foregrounds.push_back(std::move(m_foregrounds[from + 1]));
        newPlace[from] = i;
    }
    for (size_t r = static_cast<size_t>(dataRows) + 1; r < m_cells.size(); ++r) {
        cells.push_back(std::move(m_cells[r]));
        values.push_back(std::move(m_values[r]));
        foregrounds.push_back(std::move(m_foregrounds[r]));
    }
    m_cells = std::move(cells);
    m_values = std::move(values);
    m_foregrounds = std::move(foregrounds);
    if (m_bulk)
        return;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newPlace[static_cast<size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    sortRows(column, order);
}
