/*
 * Shows the last rows of a grid's model in a strip of their own under the grid. A small proxy
 * model, Rows, holds no data: it shifts row numbers and asks the source model for each value.
 * Changes in the source reach Rows through signals; after a change of shape it resets itself and
 * emits rowsChanged(), on which the strip copies column widths, hidden columns and the sideways
 * offset from the grid.
 */
#include "core/GridFooter.h"

#include "core/GridModel.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

// The last footerRows() model rows of the grid's model, as a model of their own.
class GridFooter::Rows : public QAbstractTableModel
{
public:
    explicit Rows(GridFooter* footer) : QAbstractTableModel(footer), m_footer(footer) {}

    // Cuts the old source's signals before the new ones are connected, so a replaced model can no
    // longer reset the strip. It does not emit rowsChanged() itself; GridFooter::setSource() does
    // that afterwards.
    void setSource(GridModel* source)
    {
        beginResetModel();
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = source;
        endResetModel();
        if (!m_source)
            return;
        // Every change of shape is a reset: the strip holds a row or two.
        connect(m_source, &QAbstractItemModel::modelReset, this, &Rows::reset);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, &Rows::reset);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, &Rows::reset);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &Rows::reset);
        connect(m_source, &QAbstractItemModel::columnsInserted, this, &Rows::reset);
        connect(m_source, &QAbstractItemModel::columnsRemoved, this, &Rows::reset);
        connect(m_source, &GridModel::footerRowsChanged, this, &Rows::reset);
        // Only a change that reaches down into the footer matters, and it refreshes the whole
        // strip. With 6 model rows and 2 footer rows first() is 4, so a change ending at row 3 is
        // ignored.
        connect(m_source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex&, const QModelIndex& bottomRight) {
            if (count() > 0 && bottomRight.row() >= first())
                emit dataChanged(index(0, 0), index(count() - 1, columnCount({}) - 1));
        });
    }

    // Capped by the rows that exist: 2 footer rows asked for in a model with 1 row give 1, which
    // keeps first() from going negative.
    int count() const
    {
        if (!m_source)
            return 0;
        return std::min(m_source->footerRows(), m_source->rowCount(QModelIndex()));
    }
    // The first footer row in the source's model rows.
    int first() const { return m_source ? m_source->rowCount(QModelIndex()) - count() : 0; }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count(); }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !m_source ? 0 : m_source->columnCount({});
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_source || !index.isValid())
            return {};
        return m_source->data(m_source->index(first() + index.row(), index.column()), role);
    }

private:
    // The signal follows the finished reset, so its receivers already see the new row and column
    // counts.
    void reset()
    {
        beginResetModel();
        endResetModel();
        emit m_footer->rowsChanged();
    }

    GridFooter* m_footer;
    GridModel* m_source = nullptr;
};

GridFooter::GridFooter(QTableView* grid) : QTableView(grid), m_rows(new Rows(this))
{
    setModel(m_rows);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per pixel, because the offset copied from the grid's header is in pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Stays hidden until place() finds footer rows to show.
    hide();

    // Sideways with the grid; the grid's column widths.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, grid](int) {
        horizontalScrollBar()->setValue(grid->horizontalHeader()->offset());
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        setColumnWidth(col, size);
    });
    connect(this, &GridFooter::rowsChanged, this, [this, grid] {
        for (int c = 0; c < m_rows->columnCount({}); ++c) {
            setColumnHidden(c, grid->isColumnHidden(c));
            setColumnWidth(c, grid->columnWidth(c));
        }
        horizontalScrollBar()->setValue(grid->horizontalHeader()->offset());
    });
}

void GridFooter::setSource(GridModel* model) { m_rows->setSource(model); emit rowsChanged(); }

int GridFooter::rows() const { return m_rows->count(); }

// A row whose height reads 0 counts with the default height. Two rows of 20 pixels give 41.
int GridFooter::stripHeight() const
{
    int height = 0;
    for (int r = 0; r < rows(); ++r)
        height += rowHeight(r) > 0 ? rowHeight(r) : verticalHeader()->defaultSectionSize();
    // The grid line above the strip.
    return height > 0 ? height + 1 : 0;
}

void GridFooter::place(const QRect& viewportGeometry)
{
    if (rows() == 0) {
        hide();
        return;
    }
    // QRect::bottom() is the last pixel line inside the viewport: for top 0 and height 100 it is
    // 99, so the strip starts at 100.
    setGeometry(viewportGeometry.left(), viewportGeometry.bottom() + 1, viewportGeometry.width(), stripHeight());
    show();
    raise();
}
