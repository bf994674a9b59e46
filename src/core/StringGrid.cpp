#include "core/StringGrid.h"

#include "core/GridFooter.h"
#include "core/GridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Paints the selection in the grid's own colours. The fixed columns are the row's frame: plain cells
// that never show the selection.
class StringGridDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (index.column() < m_grid->fixedCols()) {
            // Over the row's selected background the view has already laid.
            painter->fillRect(opt.rect, opt.palette.base());
            opt.state &= ~QStyle::State_Selected;
        } else if (opt.state & QStyle::State_Selected) {
            // The grid's focus decides, also when the overlay of the fixed columns paints.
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

// The fixed columns, laid over the left of the grid's viewport. It never takes the focus nor the
// current cell: a click chooses the row in the grid (whose signals report it), the wheel scrolls the
// grid, and its vertical position follows the grid's.
class StringGridFrozen : public QTableView
{
public:
    explicit StringGridFrozen(StringGrid* grid) : QTableView(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("frozenColumns"));
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setAutoScroll(false);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setWordWrap(false);
        verticalHeader()->hide();
        horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
#ifdef Q_OS_WIN
        horizontalHeader()->setMinimumSectionSize(1);
#endif
        horizontalHeader()->setSectionsClickable(true);
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_grid->focusPolicy() & Qt::ClickFocus)
            m_grid->setFocus(Qt::MouseFocusReason);
        m_pressed = indexAt(event->position().toPoint());
        if (!m_pressed.isValid())
            return;
        m_grid->chooseRowBesideFixed(m_pressed.row() + 1);
        emit m_grid->pressed(m_pressed);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QModelIndex released = indexAt(event->position().toPoint());
        if (released.isValid() && released == m_pressed)
            emit m_grid->clicked(released);
        m_pressed = QPersistentModelIndex();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            emit m_grid->doubleClicked(index);
    }

    void mouseMoveEvent(QMouseEvent*) override {}

    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(m_grid->viewport(), event); }

private:
    StringGrid* m_grid;
    QPersistentModelIndex m_pressed;
};

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    auto* delegate = new StringGridDelegate(this);
    setItemDelegate(delegate);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
#ifdef Q_OS_WIN
    // The model's widths hold as given: the Windows style's minimum would widen narrow columns.
    horizontalHeader()->setMinimumSectionSize(1);
#endif
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);

    m_frozen = new StringGridFrozen(this);
    m_frozen->setItemDelegate(delegate);
    m_footer = new GridFooter(this);
    m_footer->setItemDelegate(delegate);
    connect(m_footer, &GridFooter::rowsChanged, this, &StringGrid::syncFooter);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::headerClicked);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::headerClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (!frozenActive() || col >= m_fixedCols)
            return;
        m_syncing = true;
        m_frozen->setColumnHidden(col, isColumnHidden(col));
        if (!isColumnHidden(col))
            m_frozen->setColumnWidth(col, size);
        m_syncing = false;
        placeFrozen();
    });
    // A fixed column widened by dragging its border in the overlay's header.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_syncing || size <= 0 || col >= m_fixedCols || columnWidth(col) == size)
            return;
        setColumnWidth(col, size);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        m_syncing = true;
        m_frozen->setRowHeight(row, size);
        m_syncing = false;
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_frozen->verticalScrollBar()->setRange(min, max);
        m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        QScrollBar* frozen = m_frozen->verticalScrollBar();
        if (frozen->maximum() < value)
            frozen->setRange(verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
        frozen->setValue(value);
    });
    // The overlay lays itself out on its own; it keeps the grid's position.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    });
}

void StringGrid::setGridModel(GridModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    // The overlay shares the model and the selection. It is given the model before the grid connects
    // its own slots below, so that on a reset it has reset itself when syncFrozen runs.
    m_frozen->setModel(model);
    QItemSelectionModel* own = m_frozen->selectionModel();
    m_frozen->setSelectionModel(selectionModel());
    if (own && own != selectionModel())
        delete own;
    // The footer after the grid, so that a reset reaches the grid before the footer rows are hidden.
    // Its rows are hidden at the end, once the grid has its columns: a layout pass before that would
    // leave the columns at the header's default widths.
    m_settingModel = true;
    m_footer->setSource(model);
    m_settingModel = false;
    if (!model) {
        m_frozen->hide();
        return;
    }
    connect(model, &GridModel::columnWidthsChanged, this, [this] { applyColumnWidths(m_autoFit); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_sortCol = -1;
        showSortMark();
        applyColumnWidths(m_autoFit);
        syncFrozen();
        resetCurrent();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!currentIndex().isValid())
            resetCurrent();
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    widenFor(topLeft.column(), bottomRight.column(), topLeft.row() + 1, bottomRight.row() + 1);
            });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation, int first, int last) {
        if (orientation == Qt::Horizontal)
            widenFor(first, last, 0, 0);
    });
    // A sort: the current row does not follow its data.
    connect(model, &QAbstractItemModel::layoutChanged, this, &StringGrid::resetCurrent);
    m_sortCol = -1;
    showSortMark();
    applyColumnWidths(m_autoFit);
    syncFrozen();
    syncFooter();
    resetCurrent();
}

// The model's widths; with `fit` each visible column widened to its widest text.
void StringGrid::applyColumnWidths(bool fit)
{
    if (!m_model)
        return;
    const int lastRow = m_model->rowCount() - 1;
    for (int c = 0; c < m_model->colCount(); ++c) {
        int width = m_model->colWidth(c);
        if (fit && width > 0 && !isColumnHidden(c))
            width = std::max(width, neededWidth(c, 0, lastRow));
        setColumnWidth(c, width);
        if (c == m_model->stretchCol())
            m_stretchBase = width;
    }
    stretchToRoom();
}

void StringGrid::stretchToRoom()
{
    if (!m_model)
        return;
    const int col = m_model->stretchCol();
    if (col < 0 || col >= m_model->colCount() || isColumnHidden(col) || m_model->colWidth(col) <= 0)
        return;
    int others = 0;
    for (int c = 0; c < m_model->colCount(); ++c)
        if (c != col && !isColumnHidden(c))
            others += columnWidth(c);
    const int width = std::max(m_stretchBase, viewport()->width() - others);
    if (width != columnWidth(col))
        setColumnWidth(col, width);
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    stretchToRoom();
}

// The width that shows the texts of grid rows firstRow..lastRow of a column whole (row 0: the header).
int StringGrid::neededWidth(int col, int firstRow, int lastRow) const
{
    int need = 0;
    if (firstRow == 0) {
        if (!m_model->cell(col, 0).isEmpty())
            need = horizontalHeader()->sectionSizeHint(col);
        firstRow = 1;
    }
    // The selected row is drawn bold and may be any row.
    QFont font = this->font();
    if (m_selectionBold)
        font.setBold(true);
    const QFontMetrics metrics(font);
    // The style's text margin on both sides (as it lays out an item view cell), the grid line, and a
    // pixel for advances that are not whole pixels.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int padding = 2 * margin + (showGrid() ? 1 : 0) + 1;
    const auto measure = [&](int r) {
        const QString text = m_model->cell(col, r);
        if (!text.isEmpty())
            need = std::max(need, metrics.horizontalAdvance(text) + padding);
    };
    constexpr int kFewRows = 512;
    if (lastRow - firstRow < kFewRows) {
        for (int r = firstRow; r <= lastRow; ++r)
            measure(r);
        return need;
    }
    // A long column repeats its texts (a name, a date, a price on every line): each is measured once.
    std::vector<std::pair<std::uint64_t, int>> keys;
    keys.reserve(static_cast<size_t>(lastRow - firstRow + 1));
    for (int r = firstRow; r <= lastRow; ++r)
        if (const std::uint64_t key = m_model->cellKey(col, r))
            keys.emplace_back(key, r);
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || keys[i].first != keys[i - 1].first)
            measure(keys[i].second);
    return need;
}

void StringGrid::widenFor(int firstCol, int lastCol, int firstRow, int lastRow)
{
    if (!m_autoFit || !m_model)
        return;
    for (int c = std::max(firstCol, 0); c <= lastCol && c < m_model->colCount(); ++c) {
        if (m_model->colWidth(c) <= 0 || isColumnHidden(c))
            continue;
        const int need = neededWidth(c, firstRow, lastRow);
        if (c == m_model->stretchCol()) {
            m_stretchBase = std::max(m_stretchBase, need);
            continue;
        }
        if (need > columnWidth(c))
            setColumnWidth(c, need);
    }
    stretchToRoom();
}

void StringGrid::fitColumns()
{
    applyColumnWidths(true);
}

void StringGrid::setAutoFitColumns(bool on)
{
    m_autoFit = on;
    if (on)
        applyColumnWidths(true);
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
    setCurrentCell(row, column);
}

// QTableView::selectRow would make the column at the viewport's left edge current (a fixed one).
void StringGrid::setCurrentCell(int row, int column)
{
    const QModelIndex target = m_model->index(row - 1, column);
    setCurrentIndex(target);
    if (m_rowSelect && !selectionModel()->isRowSelected(row - 1, {}))
        selectionModel()->select(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A click on the fixed columns: the row, in a free column the user sees (the current one when it is
// in sight), without scrolling sideways.
void StringGrid::chooseRowBesideFixed(int row)
{
    if (!m_model || row < 1 || row >= m_model->rowCount() || m_model->colCount() <= m_fixedCols) {
        setRow(row);
        return;
    }
    const int covered = frozenWidth();
    const int current = currentIndex().isValid() ? currentIndex().column() : -1;
    int column = current;
    const auto inSight = [&](int c) {
        return c >= m_fixedCols && c < m_model->colCount() && !isColumnHidden(c) &&
               columnViewportPosition(c) >= covered && columnViewportPosition(c) < viewport()->width();
    };
    if (!inSight(column)) {
        // The first free column wholly right of the overlay, else the one partly under it.
        const int partly = std::max(columnAt(covered), m_fixedCols);
        column = partly;
        for (int c = partly; c < m_model->colCount(); ++c) {
            if (inSight(c)) {
                column = c;
                break;
            }
        }
    }
    const int keep = horizontalScrollBar()->value();
    setCurrentCell(row, column);
    horizontalScrollBar()->setValue(keep);
}

void StringGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void StringGrid::setFixedCols(int count)
{
    m_fixedCols = std::max(count, 0);
    // The overlay covers whole columns; scrolling by pixels lets a free column stop right beside it.
    if (m_fixedCols > 0)
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const QModelIndex current = currentIndex();
    if (m_model && current.isValid() && current.column() < m_fixedCols && m_model->colCount() > m_fixedCols)
        setCurrentIndex(m_model->index(current.row(), m_fixedCols));
    showSortMark();
    syncFrozen();
    viewport()->update();
}

bool StringGrid::frozenActive() const
{
    return m_model && m_fixedCols > 0;
}

int StringGrid::frozenWidth() const
{
    if (!frozenActive())
        return 0;
    int width = 0;
    for (int c = 0; c < std::min(m_fixedCols, m_model->colCount()); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return std::min(width, viewport()->width());
}

// The overlay takes the grid's look and columns: the fixed ones at the grid's widths, the rest hidden.
void StringGrid::syncFrozen()
{
    if (!frozenActive()) {
        m_frozen->hide();
        return;
    }
    m_syncing = true;
    m_frozen->setShowGrid(showGrid());
    m_frozen->setGridStyle(gridStyle());
    m_frozen->setWordWrap(wordWrap());
    m_frozen->setTextElideMode(textElideMode());
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    m_frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    for (int c = 0; c < m_model->colCount(); ++c) {
        const bool hidden = c >= m_fixedCols || isColumnHidden(c);
        m_frozen->setColumnHidden(c, hidden);
        if (!hidden)
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    m_syncing = false;
    placeFrozen();
}

// Over the left of the viewport, the header included, as wide as the fixed columns.
void StringGrid::placeFrozen()
{
    if (!m_frozen)  // the base constructor lays the grid out before the overlay exists
        return;
    if (!frozenActive()) {
        m_frozen->hide();
        return;
    }
    const QRect area = viewport()->geometry();
    const bool header = !horizontalHeader()->isHidden();
    const int headerHeight = header ? horizontalHeader()->height() : 0;
    m_frozen->horizontalHeader()->setHidden(!header);
    if (header && m_frozen->horizontalHeader()->height() != headerHeight)
        m_frozen->horizontalHeader()->setFixedHeight(headerHeight);
    m_frozen->setGeometry(area.left(), area.top() - headerHeight, frozenWidth(), area.height() + headerHeight);
    m_frozen->show();
    m_frozen->raise();
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void StringGrid::updateGeometries()
{
    // The table view sets the viewport's margins for its headers (the bottom one to 0); the footer
    // strip takes the bottom one again.
    QTableView::updateGeometries();
    if (m_footer) {
        const QMargins margins = viewportMargins();
        const int strip = m_footer->stripHeight();
        if (margins.bottom() != strip)
            setViewportMargins(margins.left(), margins.top(), margins.right(), strip);
        m_footer->place(viewport()->geometry());
    }
    placeFrozen();
}

QTableView* StringGrid::footerView() const { return m_footer; }

// The footer rows leave the grid's own rows (and the fixed columns' overlay) for the strip below.
void StringGrid::syncFooter()
{
    if (m_settingModel)
        return;
    const int modelRows = m_model ? m_model->rowCount(QModelIndex()) : 0;
    for (int r : m_footerHidden) {
        if (r < modelRows) {
            setRowHidden(r, false);
            m_frozen->setRowHidden(r, false);
        }
    }
    m_footerHidden.clear();
    for (int r = modelRows - m_footer->rows(); r < modelRows; ++r) {
        setRowHidden(r, true);
        m_frozen->setRowHidden(r, true);
        m_footerHidden.push_back(r);
    }
    updateGeometries();
}

QModelIndex StringGrid::indexAt(const QPoint& pos) const
{
    if (frozenActive() && m_frozen->isVisible()) {
        const QPoint inFrozen = pos + viewport()->pos() - m_frozen->pos() - m_frozen->viewport()->pos();
        if (m_frozen->viewport()->rect().contains(inFrozen)) {
            const QModelIndex index = m_frozen->indexAt(inFrozen);
            if (index.isValid())
                return index;
        }
    }
    return QTableView::indexAt(pos);
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!frozenActive() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* sideways = horizontalScrollBar();
    if (index.column() < m_fixedCols) {
        // Always in sight sideways: only the row matters.
        const int keep = sideways->value();
        QTableView::scrollTo(index, hint);
        sideways->setValue(keep);
        return;
    }
    QTableView::scrollTo(index, hint);
    // Not under the overlay.
    const int covered = frozenWidth();
    const int left = columnViewportPosition(index.column());
    if (left < covered)
        sideways->setValue(sideways->value() - (covered - left));
}

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (m_model && next.isValid() && next.column() < m_fixedCols && m_model->colCount() > m_fixedCols)
        return m_model->index(next.row(), m_fixedCols);
    return next;
}

// A drag that reaches the overlay stays in the first free column.
void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int covered = frozenWidth();
    if (covered > 0 && event->buttons() != Qt::NoButton && event->position().x() < covered) {
        QMouseEvent inside(event->type(), QPointF(covered, event->position().y()), event->globalPosition(),
                           event->button(), event->buttons(), event->modifiers());
        QTableView::mouseMoveEvent(&inside);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::setSortable(bool on)
{
    m_sortable = on;
    horizontalHeader()->setSectionsClickable(true);
    m_frozen->horizontalHeader()->setSectionsClickable(true);
    showSortMark();
}

void StringGrid::headerClicked(int col)
{
    if (!m_sortable)
        return;
    const bool again = col == m_sortCol && m_sortOrder == Qt::AscendingOrder;
    sortRows(col, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void StringGrid::sortRows(int col, Qt::SortOrder order)
{
    if (!m_model || col < 0 || col >= m_model->colCount())
        return;
    m_sortCol = col;
    m_sortOrder = order;
    m_model->sortRows(col, order);
    showSortMark();
}

// The header's own click handling moves the mark too; the grid's sort state is what it shows.
void StringGrid::showSortMark()
{
    horizontalHeader()->setSortIndicatorShown(m_sortable);
    horizontalHeader()->setSortIndicator(m_sortable ? m_sortCol : -1, m_sortOrder);
    m_frozen->horizontalHeader()->setSortIndicatorShown(m_sortable);
    m_frozen->horizontalHeader()->setSortIndicator(m_sortable && m_sortCol < m_fixedCols ? m_sortCol : -1,
                                                   m_sortOrder);
}

void StringGrid::setSelectionColours(const QColor& focused, const QColor& unfocused, bool bold)
{
    m_focusedColour = focused;
    m_unfocusedColour = unfocused;
    m_selectionBold = bold;
    viewport()->update();
    m_frozen->viewport()->update();
}
