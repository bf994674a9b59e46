#pragma once

#include "core/GridColumns.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Where a band of a report grid stays when the grid scrolls sideways.
enum class BandPin { None, Left, Right };

// A caption over consecutive columns of a report grid.
struct ReportBand
{
    QString caption;
    int firstColumn = 0;
    int columnCount = 1;
    BandPin pin = BandPin::None;
};

// What a column's footer cell shows.
enum class FooterKind {
    None,
    Sum,     // the column's sum, shown ",0;-,0;": thousands separators, a zero sum shows nothing
    Custom,  // a text the report sets (ReportModel::setFooterText)
};

// A column whose equal neighbouring cells show as one. The cells merge only while the values at
// `mustAgree` agree as well: row positions of shown columns, or of values a row carries after its
// last shown column (a key no column shows, such as a voucher's full number).
struct MergedColumn
{
    int column = 0;
    std::vector<int> mustAgree;
};

// The whole description of a report grid: its columns (captions, widths, kinds: the only place its
// column numbers live), the bands over them, the columns whose equal neighbouring cells merge, and
// the footer of each column.
struct ReportLayout
{
    GridColumns columns;
    std::vector<ReportBand> bands;
    std::vector<MergedColumn> mergedColumns;
    std::vector<FooterKind> footers;  // per column; missing entries are None
    std::vector<std::pair<int, QString>> headerTips;  // a word of explanation for a column's caption

    QString headerTip(int column) const;

    FooterKind footer(int column) const;
    bool merges(int column) const;
    // The merge rule of a column; null when its cells never merge.
    const MergedColumn* mergeRule(int column) const;
    // The band a column belongs to; -1 for none.
    int bandOf(int column) const;
    bool hasFooter() const;
};

// The footer text of a sum: "1,234", "-1,234", nothing for 0.
QString FormatFooterSum(std::int64_t sum);

// The rows of a report as typed values, shown through its layout. Texts are made as cells are drawn
// (a hundred thousand rows keep only their values). Data rows are model rows from 0; there is no
// header row in the data, the layout's captions are the header.
class ReportModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ReportModel(QObject* parent = nullptr);

    void setLayout(ReportLayout layout);
    const ReportLayout& layout() const { return m_layout; }

    // Replaces every row; the footer sums follow. Throws AmountOverflow when a sum leaves 64 bits.
    void setRows(std::vector<GridRow> rows);
    void clear();
    const std::vector<GridRow>& rows() const { return m_rows; }
    int rowTotal() const { return static_cast<int>(m_rows.size()); }

    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    // Whether the cell merges with the one above it (a merged column, the same text and the same
    // values where the column's merge key says they must agree).
    bool mergedWithAbove(int row, int column) const;

    // The footer: sums of the Sum columns (as whole numbers; empty for a column without a sum) and
    // the texts the report set for Custom columns.
    QString footerText(int column) const;
    std::optional<std::int64_t> footerSum(int column) const;
    void setFooterText(int column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void footerChanged();

private:
    void computeSums();

    ReportLayout m_layout;
    std::vector<GridRow> m_rows;
    std::vector<std::optional<std::int64_t>> m_sums;
    std::vector<QString> m_footerTexts;
};
