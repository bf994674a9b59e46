#include "core/BandedGrid.h"

#include "core/ReportModel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// These values index m_views and m_footers and are also the columns of the grid layout, so their
// order is the order on screen.
constexpr int kLeft = 0;
constexpr int kMiddle = 1;
constexpr int kRight = 2;

int viewFor(BandPin pin)
{
    return pin == BandPin::Left ? kLeft : pin == BandPin::Right ? kRight : kMiddle;
}

// Which of the three views shows a column.
int viewOfColumn(const ReportLayout& layout, int column)
{
    // A negative band index means that the column belongs to no band; such a column scrolls with
    // the middle view.
    const int band = layout.bandOf(column);
    return band < 0 ? kMiddle : viewFor(layout.bands[static_cast<size_t>(band)].pin);
}

// The column headers under a row of band captions. A band's caption spans the sections of its
// columns that this header shows.
class BandHeader : public QHeaderView
{
public:
    BandHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }

    void setReport(const ReportModel* model) { m_report = model; }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // Two caption rows of equal height: with a font 16 pixels high, captionHeight is 24 and
        // the header asks for 48.
        size.setHeight(2 * captionHeight());
        return size;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        // The lower part takes what is left after the halving, so an odd height loses no pixel: 49
        // splits into 24 for the band and 25 for the column caption.
        const int half = rect.height() / 2;
        const QRect lower(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        paintCaption(painter, lower, model()->headerData(logical, Qt::Horizontal).toString(), logical);

        if (!m_report)
            return;
        const ReportLayout& layout = m_report->layout();
        const int band = layout.bandOf(logical);
        if (band < 0)
            return;
        const ReportBand& b = layout.bands[static_cast<size_t>(band)];
        // The band's rectangle grows from this section over the band's visible columns, even those
        // scrolled out of sight. Every section of the band thus computes the same rectangle and
        // paints the same caption, so it stays centred over the whole band whichever section is
        // repainted. With sections at -30 (width 100) and 70 (width 50), it runs from -30 to 119.
        int left = rect.left();
        int right = rect.right();
        for (int c = b.firstColumn; c < b.firstColumn + b.columnCount; ++c) {
            if (isSectionHidden(c))
                continue;
            const int x = sectionViewportPosition(c);
            left = std::min(left, x);
            right = std::max(right, x + sectionSize(c) - 1);
        }
        paintCaption(painter, QRect(QPoint(left, rect.top()), QPoint(right, rect.top() + half - 1)), b.caption, -1);
    }

private:
    int captionHeight() const { return fontMetrics().height() + 8; }

    void paintCaption(QPainter* painter, const QRect& rect, const QString& text, int logical) const
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        // A band caption comes in with -1, as it stands for no single section; the style option
        // still gets a valid index, 0.
        option.section = std::max(logical, 0);
        option.text = text;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        painter->save();
        // A band's rectangle can reach past the section being painted and past the visible header,
        // so the clip is set to the caption's own area inside the viewport.
        painter->setClipRect(rect.intersected(viewport()->rect()));
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }

    const ReportModel* m_report = nullptr;
};

// The report colours of the selected row, and merged cells that show their text once: on the first
// row of their run, or on the top row in sight when the run starts above it.
class BandedDelegate : public QStyledItemDelegate
{
public:
    BandedDelegate(BandedGrid* grid, QTableView* view) : QStyledItemDelegate(view), m_grid(grid), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const ReportModel* model = m_grid->reportModel();
        // rowAt(0) is the row at the top edge of the viewport. If rows 4 to 9 are one run and row
        // 6 is at the top, row 6 shows the text and rows 7 to 9 stay blank.
        if (model && model->mergedWithAbove(index.row(), index.column()) && index.row() != m_view->rowAt(0))
            opt.text.clear();
        // The selection colour is filled by hand, so the selected state and the model's background
        // brush are then removed; otherwise the style would paint its own highlight or that brush
        // over the fill.
        if (opt.state & QStyle::State_Selected) {
            const bool focused = m_grid->hasGridFocus();
            painter->fillRect(opt.rect, focused ? BandedGrid::Focused : BandedGrid::Unfocused);
            opt.font.setBold(focused);
            opt.state &= ~QStyle::State_Selected;
            opt.backgroundBrush = Qt::NoBrush;
        }
        // Without this flag the style draws no focus frame around the current cell; focus shows
        // through the row's colour and bold text instead.
        opt.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    BandedGrid* m_grid;
    QTableView* m_view;
};

// One footer cell per column of a view, under its sections, scrolled with them.
class FooterStrip : public QWidget
{
public:
    // The strip connects to the header that the view has at this moment, so the view's header must
    // be installed before the strip is built.
    FooterStrip(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        setFixedHeight(fontMetrics().height() + 8);
        // Qt does not erase the background of an opaque widget, so paintEvent has to cover the
        // whole rectangle itself, and does so before it can return for lack of a model.
        setAttribute(Qt::WA_OpaquePaintEvent);
        QHeaderView* header = view->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void setReport(const ReportModel* model) { m_report = model; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().mid().color());
        painter.drawLine(rect().topLeft(), rect().topRight());
        if (!m_report)
            return;
        const QHeaderView* header = m_view->horizontalHeader();
        // The strip sits under the view's frame; sections start inside it.
        const int origin = m_view->viewport()->geometry().left();
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().text().color());
        for (int c = 0; c < m_report->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString text = m_report->footerText(c);
            if (text.isEmpty())
                continue;
            // The text is inset by 3 pixels on each side: a section at 100 that is 80 wide gives a
            // cell starting at 103 with a width of 74. The position already includes the sideways
            // scroll.
            const QRect cell(origin + header->sectionViewportPosition(c) + 3, 0, header->sectionSize(c) - 6, height());
            // Only the horizontal part of the column's alignment is used, so that a sum lines up
            // with its cells; vertically the text is always centred.
            const Qt::Alignment align = m_report->layout().columns[static_cast<size_t>(c)].effectiveAlignment();
            painter.drawText(cell, int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
        }
    }

private:
    QTableView* m_view;
    const ReportModel* m_report = nullptr;
};

} // namespace

BandedGrid::BandedGrid(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);

    for (int v = 0; v < 3; ++v) {
        auto* view = new QTableView(this);
        view->setObjectName(v == kLeft ? QStringLiteral("bandLeft") : v == kMiddle ? QStringLiteral("bandMiddle") : QStringLiteral("bandRight"));
        auto* header = new BandHeader(view);
        view->setHorizontalHeader(header);
        view->verticalHeader()->hide();
        // One height for every row: a hundred thousand rows are laid out without measuring any.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setWordWrap(false);
        view->setItemDelegate(new BandedDelegate(this, view));
        if (v != kMiddle)
            view->setFocusPolicy(Qt::NoFocus);
        m_views[v] = view;
        m_footers[v] = new FooterStrip(view, this);
        layout->addWidget(view, 0, v);
        layout->addWidget(m_footers[v], 1, v);
        // A merged cell shows its text on the top row of its run in sight, which moves as the rows
        // scroll: a scroll repaints the whole view rather than moving the pixels drawn before.
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view->viewport(), qOverload<>(&QWidget::update));
        if (v != kMiddle) {
            // The pinned views never scroll on their own: their position is the middle view's, set
            // again whenever their range changes (a fill, a resize) and put back if anything else
            // moves them. A wheel over them scrolls the middle view.
            QScrollBar* own = view->verticalScrollBar();
            connect(own, &QScrollBar::rangeChanged, this, [this, own] { followVertical(own); });
            connect(own, &QScrollBar::valueChanged, this, [this, own] { followVertical(own); });
            view->viewport()->installEventFilter(this);
        }
        // A press on a pinned band chooses the row and hands the keyboard to the middle view.
        if (v != kMiddle)
            connect(view, &QTableView::pressed, this, [this](const QModelIndex& index) {
                setCurrentRow(index.row());
                m_views[kMiddle]->setFocus(Qt::MouseFocusReason);
            });
    }
    layout->addWidget(m_vbar, 0, 3);
    layout->addWidget(m_hbar, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);

    // One vertical position: the middle view's. The bar beside the grid mirrors it, and the pinned
    // views follow it.
    QScrollBar* inner = m_views[kMiddle]->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_vbar->setRange(min, max);
        m_vbar->setPageStep(inner->pageStep());
        m_vbar->setSingleStep(inner->singleStep());
        syncVertical();
    });
    connect(inner, &QScrollBar::valueChanged, this, [this] { syncVertical(); });
    connect(m_vbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    QScrollBar* across = m_views[kMiddle]->horizontalScrollBar();
    connect(across, &QScrollBar::rangeChanged, this, [this, across](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(across->pageStep());
        m_hbar->setSingleStep(across->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(across, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, across, &QScrollBar::setValue);
    m_hbar->hide();

    // The selected row changes colour with the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        for (QTableView* view : m_views)
            if (old == view || now == view) {
                for (QTableView* each : m_views)
                    each->viewport()->update();
                return;
            }
    });
}

void BandedGrid::syncVertical()
{
    const int value = m_views[kMiddle]->verticalScrollBar()->value();
    m_vbar->setValue(value);
    followVertical(m_views[kLeft]->verticalScrollBar());
    followVertical(m_views[kRight]->verticalScrollBar());
}

void BandedGrid::followVertical(QScrollBar* pinned)
{
    const int value = m_views[kMiddle]->verticalScrollBar()->value();
    if (pinned->value() == value)
        return;
    // Right after a fill the middle view has laid out its rows (its jump to the last row made it)
    // while a pinned view still waits for its own delayed layout, and its range ends short of the
    // value: that layout is done now rather than showing other rows until it comes.
    if (pinned->maximum() < value && !m_layingOut) {
        m_layingOut = true;
        for (QTableView* view : {m_views[kLeft], m_views[kRight]})
            if (view->verticalScrollBar() == pinned)
                view->doItemsLayout();
        m_layingOut = false;
    }
    // The echo of this setValue finds the values equal.
    pinned->setValue(value);
}

bool BandedGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel
        && (watched == m_views[kLeft]->viewport() || watched == m_views[kRight]->viewport())) {
        QCoreApplication::sendEvent(m_views[kMiddle]->viewport(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BandedGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The views lay themselves out after this; their ranges then change and the positions follow.
    QTimer::singleShot(0, this, [this] { syncVertical(); });
}

void BandedGrid::setReportModel(ReportModel* model)
{
    m_model = model;
    for (int v = 0; v < 3; ++v) {
        m_views[v]->setModel(model);
        static_cast<BandHeader*>(m_views[v]->horizontalHeader())->setReport(model);
        static_cast<FooterStrip*>(m_footers[v])->setReport(model);
    }
    // One selection for the three views: a row chosen in one is chosen in all.
    QItemSelectionModel* selection = m_views[kMiddle]->selectionModel();
    m_views[kLeft]->setSelectionModel(selection);
    m_views[kRight]->setSelectionModel(selection);
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { emit currentRowChanged(now.isValid() ? now.row() : -1); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        rebuildColumns();
        if (m_autoFit)
            fitColumns();
        syncVertical();
    });
    // Rows put in another order keep their count, so no range changes: the positions are set anew.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { syncVertical(); });
    connect(model, &ReportModel::footerChanged, this, [this] {
        for (QWidget* footer : m_footers)
            footer->update();
    });
    rebuildColumns();
}

void BandedGrid::rebuildColumns()
{
    if (!m_model)
        return;
    const ReportLayout& layout = m_model->layout();
    bool used[3] = {false, false, false};
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Every view knows all columns of the model, and the column is hidden in the two that do
        // not own it. A width of zero or less in the layout hides it in all three.
        const int owner = viewOfColumn(layout, c);
        used[owner] = true;
        const int width = std::max(layout.columns[static_cast<size_t>(c)].width, 0);
        for (int v = 0; v < 3; ++v) {
            m_views[v]->setColumnHidden(c, v != owner || width == 0);
            m_views[v]->setColumnWidth(c, width);
        }
    }
    m_views[kLeft]->setVisible(used[kLeft]);
    m_views[kRight]->setVisible(used[kRight]);
    const bool footer = layout.hasFooter();
    for (int v = 0; v < 3; ++v)
        m_footers[v]->setVisible(footer && (v == kMiddle || used[v]));
    placePinned();
}

// The pinned views are exactly as wide as their columns.
void BandedGrid::placePinned()
{
    // Run this after any change to the width or visibility of pinned columns. Columns of 80 and 60
    // with a frame of 1 give 142 for both the view and its footer strip; without a model the width
    // is just the frame.
    for (int v : {kLeft, kRight}) {
        QTableView* view = m_views[v];
        int width = 0;
        for (int c = 0; m_model && c < m_model->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                width += view->columnWidth(c);
        view->setFixedWidth(width + 2 * view->frameWidth());
        m_footers[v]->setFixedWidth(width + 2 * view->frameWidth());
    }
}

std::vector<int> BandedGrid::columnWidths() const
{
    std::vector<int> widths;
    // Without a model the result is empty. Otherwise it has one entry for each model column, in
    // model order, and 0 for a column hidden in all views.
    const int columns = m_model ? m_model->columnCount() : 0;
    widths.reserve(static_cast<size_t>(columns));
    // Each column shows in one of the three views; the others hide it (width 0 there).
    for (int c = 0; c < columns; ++c)
        widths.push_back(std::max({m_views[0]->columnWidth(c), m_views[1]->columnWidth(c), m_views[2]->columnWidth(c)}));
    return widths;
}

int BandedGrid::currentRow() const
{
    // The selection model is checked because a view has none until a model is set; the answer is
    // then -1.
    const QModelIndex current = m_views[kMiddle]->selectionModel() ? m_views[kMiddle]->selectionModel()->currentIndex() : QModelIndex();
    return current.isValid() ? current.row() : -1;
}

void BandedGrid::setCurrentRow(int row)
{
    // A row out of range leaves the current selection as it is, so passing -1 does not clear it.
    if (!m_model || row < 0 || row >= m_model->rowTotal())
        return;
    // The current cell sits in the middle view's first column, so that the keyboard moves from there.
    int column = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_views[kMiddle]->isColumnHidden(c)) {
            column = c;
            break;
        }
    const QModelIndex index = m_model->index(row, column);
    m_views[kMiddle]->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Scrolling the middle view changes its vertical bar, and syncVertical then brings the pinned
    // views to the same row.
    m_views[kMiddle]->scrollTo(index);
}

bool BandedGrid::hasGridFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && std::find(std::begin(m_views), std::end(m_views), focus) != std::end(m_views);
}

void BandedGrid::fitColumns()
{
    if (!m_model)
        return;
    constexpr int kMeasured = 2000;  // rows measured at each end
    const int rows = m_model->rowTotal();
    // Text is measured in bold because the footer and the focused selected row are drawn bold;
    // widths taken from the normal font could cut them off.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QFontMetrics headerMetrics(m_views[kMiddle]->horizontalHeader()->font());
    const ReportLayout& layout = m_model->layout();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int least = layout.columns[static_cast<size_t>(c)].width;
        // A column without a positive width is hidden, and fitting must not give it one.
        if (least <= 0)
            continue;
        int widest = headerMetrics.horizontalAdvance(layout.columns[static_cast<size_t>(c)].header) + 16;
        const auto measure = [&](int r) { widest = std::max(widest, metrics.horizontalAdvance(m_model->text(r, c)) + 12); };
        for (int r = 0; r < std::min(rows, kMeasured); ++r)
            measure(r);
        // Starting no earlier than kMeasured keeps rows from being measured twice: 3000 rows give
        // 0 to 1999 and then 2000 to 2999, while 10000 rows give 0 to 1999 and 8000 to 9999. Up to
        // 2000 rows, this loop does nothing.
        for (int r = std::max(kMeasured, rows - kMeasured); r < rows; ++r)
            measure(r);
        widest = std::max(widest, metrics.horizontalAdvance(m_model->footerText(c)) + 12);
        for (QTableView* view : m_views)
            view->setColumnWidth(c, std::max(least, widest));
    }
    // The pinned views have fixed widths, so they must be sized again now that their columns have
    // changed.
    placePinned();
}
