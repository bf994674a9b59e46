/*
 * Turns a report's typed rows into the texts, alignments and footers a grid view asks for. A
 * layout comes first: setting one empties the rows, and the sums are sized by its columns. New
 * rows are then swapped in and summed at once, while cell texts are formatted anew on each
 * request. Merging compares those texts plus the raw key values of two neighbouring rows.
 */
#include "core/ReportModel.h"

#include "core/Amounts.h"
#include "core/GridModel.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

FooterKind ReportLayout::footer(int column) const
{
    return column >= 0 && column < static_cast<int>(footers.size()) ? footers[static_cast<size_t>(column)] : FooterKind::None;
}

bool ReportLayout::merges(int column) const
{
    return mergeRule(column) != nullptr;
}

const MergedColumn* ReportLayout::mergeRule(int column) const
{
    for (const MergedColumn& m : mergedColumns)
        if (m.column == column)
            return &m;
    return nullptr;
}

int ReportLayout::bandOf(int column) const
{
    // A band with firstColumn 2 and columnCount 3 covers columns 2, 3 and 4. Where bands overlap,
    // the first one listed wins.
    for (size_t b = 0; b < bands.size(); ++b)
        if (column >= bands[b].firstColumn && column < bands[b].firstColumn + bands[b].columnCount)
            return static_cast<int>(b);
    return -1;
}

QString ReportLayout::headerTip(int column) const
{
    for (const auto& [c, tip] : headerTips)
        if (c == column)
            return tip;
    return {};
}

bool ReportLayout::hasFooter() const
{
    return std::any_of(footers.begin(), footers.end(), [](FooterKind k) { return k != FooterKind::None; });
}

QString FormatFooterSum(std::int64_t sum)
{
    return sum == 0 ? QString() : FormatAmount(sum);
}

namespace {

// A cell's value as whole won for a sum; nullopt for an empty cell. Decimals go to the nearest won, as
// the column shows them.
std::optional<std::int64_t> wholeValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (GridModel::isWholeNumber(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The limit lies just under the 64-bit maximum of about 9.223e18, so llround always gets a
        // value it can return. NaN and infinity end here as well.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            throw AmountOverflow();
        return static_cast<std::int64_t>(std::llround(d));
    }
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return AmountShown(text);
}

} // namespace

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportModel::setLayout(ReportLayout layout)
{
    beginResetModel();
    m_layout = std::move(layout);
    // Rows belong to the columns they were built for, so a new layout starts empty and needs
    // setRows again. Custom footer texts are blanked too.
    m_rows.clear();
    m_footerTexts.assign(m_layout.columns.size(), QString());
    computeSums();
    endResetModel();
    // With no columns the last section would be -1; max keeps it at 0.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    emit footerChanged();
}

void ReportModel::setRows(std::vector<GridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The reset has to be closed even when a sum overflows, or attached views would stay stuck in
    // it. The new rows remain in place then; the overflowing column and the Sum columns after it
    // have no sum.
    try {
        computeSums();
    } catch (...) {
        endResetModel();
        emit footerChanged();
        throw;
    }
    endResetModel();
    emit footerChanged();
}

void ReportModel::clear()
{
    setRows({});
}

QVariant ReportModel::value(int row, int column) const
{
    if (row < 0 || row >= rowTotal() || column < 0)
        return {};
    const GridRow& r = m_rows[static_cast<size_t>(row)];
    // A row may be shorter than the layout, and the cells it lacks read as invalid. It may also be
    // longer: values past the last shown column are reachable here, which the merge keys rely on.
    return column < static_cast<int>(r.size()) ? r[static_cast<size_t>(column)] : QVariant();
}

QString ReportModel::text(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    return FormatCell(m_layout.columns[static_cast<size_t>(column)].kind, value(row, column));
}

bool ReportModel::mergedWithAbove(int row, int column) const
{
    if (row <= 0 || row >= rowTotal())
        return false;
    const MergedColumn* rule = m_layout.mergeRule(column);
    // The shown texts are compared here, the keys below by raw value. With mustAgree {5}, two rows
    // that both show "A" stay apart when their values at position 5 differ.
    if (!rule || text(row, column) != text(row - 1, column))
        return false;
    for (const int key : rule->mustAgree)
        if (value(row, key) != value(row - 1, key))
            return false;
    return true;
}

QString ReportModel::footerText(int column) const
{
    switch (m_layout.footer(column)) {
    case FooterKind::Sum: {
        const auto sum = footerSum(column);
        return sum ? FormatFooterSum(*sum) : QString();
    }
    case FooterKind::Custom:
        return column < static_cast<int>(m_footerTexts.size()) ? m_footerTexts[static_cast<size_t>(column)] : QString();
    case FooterKind::None:
        break;
    }
    return {};
}

std::optional<std::int64_t> ReportModel::footerSum(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_sums.size()))
        return std::nullopt;
    return m_sums[static_cast<size_t>(column)];
}

void ReportModel::setFooterText(int column, const QString& text)
{
    // The text is kept for any column of the layout but shows only where the footer kind is
    // Custom. It outlives setRows and goes with the next setLayout.
    if (column < 0 || column >= static_cast<int>(m_footerTexts.size()))
        return;
    m_footerTexts[static_cast<size_t>(column)] = text;
    emit footerChanged();
}

void ReportModel::computeSums()
{
    // Every column starts without a sum, so after an exception no sum of the former rows is left
    // behind.
    m_sums.assign(m_layout.columns.size(), std::nullopt);
    for (int c = 0; c < columnCount(); ++c) {
        if (m_layout.footer(c) != FooterKind::Sum)
            continue;
        std::int64_t sum = 0;
        for (const GridRow& row : m_rows)
            if (c < static_cast<int>(row.size()))
                if (const auto v = wholeValue(row[static_cast<size_t>(c)]))
                    sum = CheckedAdd(sum, *v);
        // Also reached when no cell held a value: a Sum column then has the sum 0, shown as blank,
        // while other columns keep nullopt.
        m_sums[static_cast<size_t>(c)] = sum;
    }
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : rowTotal();
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_layout.columns.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_layout.columns[static_cast<size_t>(index.column())].effectiveAlignment() | Qt::AlignVCenter);
    case Qt::UserRole:
        return value(index.row(), index.column());
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_layout.columns[static_cast<size_t>(section)].header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::ToolTipRole && !m_layout.headerTip(section).isEmpty())
        return m_layout.headerTip(section);
    return {};
}
