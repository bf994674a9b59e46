#include "core/StringGrid.h"

#include "core/GridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Paints the selection in the grid's own colours, and the fixed columns like the header.
class StringGridDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (index.column() < m_grid->fixedCols()) {
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Button));
            opt.state &= ~QStyle::State_Selected;
        } else if (opt.state & QStyle::State_Selected) {
            const QColor colour = m_grid->selectionColour(m_grid->hasFocus());
            painter->fillRect(opt.rect, colour);
            opt.state &= ~QStyle::State_Selected;
            if (m_grid->selectionBold())
                opt.font.setBold(true);
        }
        opt.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    StringGrid* m_grid;
};

} // namespace

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new StringGridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
}

void StringGrid::setGridModel(GridModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    if (!model)
        return;
    connect(model, &GridModel::columnWidthsChanged, this, &StringGrid::applyColumnWidths);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        resetCurrent();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!currentIndex().isValid())
            resetCurrent();
    });
    applyColumnWidths();
    resetCurrent();
}

void StringGrid::applyColumnWidths()
{
    if (!m_model)
        return;
    for (int c = 0; c < m_model->colCount(); ++c)
        setColumnWidth(c, m_model->colWidth(c));
}

// As the store product's grid: after a refill the first data row is current.
void StringGrid::resetCurrent()
{
    if (m_model && m_model->rowCount() > 1)
        setRow(1);
}

int StringGrid::row() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        return current.row() + 1;
    return m_model && m_model->rowCount() > 1 ? 1 : 0;
}

int StringGrid::col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : m_fixedCols;
}

void StringGrid::setRow(int row)
{
    if (!m_model || row < 1 || row >= m_model->rowCount())
        return;
    const int column = std::clamp(currentIndex().isValid() ? currentIndex().column() : m_fixedCols, m_fixedCols,
                                  std::max(m_fixedCols, m_model->colCount() - 1));
    const QModelIndex target = m_model->index(row - 1, column);
    setCurrentIndex(target);
    if (m_rowSelect)
        selectRow(row - 1);
}

void StringGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void StringGrid::setFixedCols(int count)
{
    m_fixedCols = std::max(count, 0);
    viewport()->update();
}

void StringGrid::setSelectionColours(const QColor& focused, const QColor& unfocused, bool bold)
{
    m_focusedColour = focused;
    m_unfocusedColour = unfocused;
    m_selectionBold = bold;
    viewport()->update();
}
