/*
 * Draws either one line of amounts by date or groups of bars, on an amount axis that includes
 * zero. The setters store the data and ask for a repaint; no geometry is kept. Painting, hovering
 * and the public geometry getters each work out a fresh Frame from the widget's size, font and
 * data, then turn values into pixels through the same helpers, so a tip is looked up where its
 * point or bar group is drawn. m_isLine decides which of the two data sets counts.
 */
#include "core/ChartView.h"

#include "core/Amounts.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPointRadius = 3.5;
// Wider than the drawn dot of 3.5 pixels, so the pointer need not hit it exactly.
constexpr double kHoverReach = 10;  // pixels from a point that still count as over it
constexpr double kLineInset = 8;    // the first and last point stay clear of the plot's edges
constexpr double kBarPadding = 0.15; // of a group's width, on each side of its bars

QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    // Qt then does not erase the background before a paint, so paintEvent has to fill the whole
    // rectangle first or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(120);
}

void ChartView::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ChartView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    update();
}

// Replaces whatever was shown: the bars are dropped and m_isLine switches the other methods to the
// line.
void ChartView::setLine(chart::LineSeries line)
{
    m_line = std::move(line);
    m_bars = {};
    m_isLine = true;
    update();
}

void ChartView::setBars(chart::BarSeries bars)
{
    m_bars = std::move(bars);
    m_line = {};
    m_isLine = false;
    update();
}

// Keeps the title, the empty text and the kind of chart; only the data goes, so the next paint
// shows the empty text.
void ChartView::clear()
{
    m_line = {};
    m_bars = {};
    update();
}

bool ChartView::isEmpty() const
{
    return m_isLine ? m_line.points.empty() : m_bars.groups.empty();
}

QColor ChartView::seriesColour(int series)
{
    static const QColor colours[] = {QColor(0x2f, 0x6d, 0xb5), QColor(0xe3, 0x8b, 0x2c), QColor(0x3c, 0x9a, 0x5f),
                                     QColor(0x9b, 0x4d, 0xb0)};
    // Colours repeat after the fourth series: series 4 gets the colour of series 0 again.
    return colours[static_cast<size_t>(std::abs(series)) % std::size(colours)];
}

// The layout for the present size, in an order that matters: the height of the plot decides how
// many amount ticks fit, the width of their labels decides where the plot starts, and the width
// left over decides how far apart the date ticks must be.
ChartView::Frame ChartView::frame() const
{
    const QFontMetricsF fm(font());
    const double lineHeight = fm.height();
    // Title and bar legend share one line at the top, so either of them reserves it.
    const bool heading = !m_title.isEmpty() || (!m_isLine && m_bars.names.size() > 1);

    std::int64_t smallest = 0;
    std::int64_t largest = 0;
    bool any = false;
    // The first value replaces the initial zeros. With no value both stay 0, and NiceAxis makes
    // that an axis from 0 to 1.
    const auto take = [&](std::int64_t v) {
        smallest = any ? std::min(smallest, v) : v;
        largest = any ? std::max(largest, v) : v;
        any = true;
    };
    Frame f;
    if (m_isLine)
        for (const chart::LinePoint& p : m_line.points) {
            // The first and last dates are searched for rather than taken from the ends of the
            // list, so the range does not depend on the order of the points.
            take(p.value);
            if (!f.first.isValid() || p.date < f.first)
                f.first = p.date;
            if (!f.last.isValid() || p.date > f.last)
                f.last = p.date;
        }
    else
        for (const chart::BarGroup& g : m_bars.groups)
            for (std::int64_t v : g.values)
                take(v);

    const double top = 6 + (heading ? lineHeight + 6 : 0) + lineHeight / 2;
    const double bottom = lineHeight + 10;
    const double plotHeight = std::max(1.0, height() - top - bottom);
    // One tick for every two line heights, between 2 and 11: a plot 200 pixels high with lines of
    // 16 asks for at most 6. Values from -3 to 17 then get a step of 5 and an axis from -5 to 20.
    f.axis = chart::NiceAxis(smallest, largest, std::clamp(static_cast<int>(plotHeight / (lineHeight * 2)), 2, 11));

    double labels = 0;
    for (std::int64_t tick : f.axis.ticks)
        labels = std::max(labels, fm.horizontalAdvance(FormatAmount(tick)));
    double left = labels + 12;
    double right = 14;
    const double dateWidth = fm.horizontalAdvance(QStringLiteral("0000-00-00"));
    if (m_isLine) {
        // Date labels are centred on their ticks: half a label of room on either side.
        left = std::max(left, dateWidth / 2 + 4);
        right = std::max(right, dateWidth / 2 + 4);
    }
    f.plot = QRectF(left, top, std::max(1.0, width() - left - right), plotHeight);
    if (m_isLine && f.first.isValid()) {
        // Labels a gap apart, so yyyy-mm-dd never overlap.
        const double inner = std::max(1.0, f.plot.width() - 2 * kLineInset);
        // At least one day is assumed, so a line within a single date does not divide by zero.
        const double perDay = inner / static_cast<double>(std::max<qint64>(1, f.first.daysTo(f.last)));
        // The label's room converted into days. With 400 usable pixels over 100 days, a day is 4
        // pixels; a label of 64 plus the gap of 16 needs 20 days, which is more than the 14-day
        // step, so the ticks fall on the first of each month.
        f.dates = chart::DateTicks(f.first, f.last, (dateWidth + 16) / perDay);
    }
    return f;
}

QRectF ChartView::plotRect() const { return frame().plot; }
chart::AmountAxis ChartView::amountAxis() const { return frame().axis; }
std::vector<QDate> ChartView::dateTicks() const { return frame().dates; }

QStringList ChartView::amountLabels() const
{
    QStringList labels;
    for (std::int64_t tick : frame().axis.ticks)
        labels << FormatAmount(tick);
    return labels;
}

// Pixel rows count downwards, hence the subtraction from the bottom. On an axis from -5 to 20 and
// a plot 200 high, zero lies at a fraction of 0.2, 40 pixels above the bottom.
double ChartView::yOf(const Frame& f, std::int64_t value) const
{
    return f.plot.bottom() - chart::AxisFraction(f.axis, value) * f.plot.height();
}

// Spaces dates by the days between them, not by their position in the list, so gaps in the data
// show as gaps.
double ChartView::xOf(const Frame& f, const QDate& date) const
{
    const double inner = std::max(0.0, f.plot.width() - 2 * kLineInset);
    const qint64 span = f.first.isValid() ? f.first.daysTo(f.last) : 0;
    if (span <= 0)  // one day: in the middle
        return f.plot.center().x();
    return f.plot.left() + kLineInset + inner * static_cast<double>(f.first.daysTo(date)) / static_cast<double>(span);
}

QPointF ChartView::pointCentre(int index) const
{
    if (!m_isLine || index < 0 || index >= static_cast<int>(m_line.points.size()))
        return {};
    const Frame f = frame();
    const chart::LinePoint& p = m_line.points[static_cast<size_t>(index)];
    return {xOf(f, p.date), yOf(f, p.value)};
}

// Gives an empty rectangle for a line chart or an index out of range. In a plot 400 wide with 2
// groups of 2 bars, a group takes 200, its padding 30 on each side and a bar 70, so bar 1 of group
// 1 starts 300 from the left edge.
QRectF ChartView::barRect(const Frame& f, int group, int series) const
{
    const int groups = static_cast<int>(m_bars.groups.size());
    if (m_isLine || group < 0 || group >= groups)
        return {};
    const chart::BarGroup& g = m_bars.groups[static_cast<size_t>(group)];
    if (series < 0 || series >= static_cast<int>(g.values.size()))
        return {};
    const double groupWidth = f.plot.width() / groups;
    const int count = std::max<int>(1, static_cast<int>(g.values.size()));
    const double barWidth = groupWidth * (1 - 2 * kBarPadding) / count;
    const double x = f.plot.left() + group * groupWidth + groupWidth * kBarPadding + series * barWidth;
    const double zero = yOf(f, 0);
    const double end = yOf(f, g.values[static_cast<size_t>(series)]);
    // A negative value ends below the zero line; ordering the two edges keeps the height from
    // being negative.
    return QRectF(QPointF(x, std::min(zero, end)), QPointF(x + barWidth, std::max(zero, end)));
}

QRectF ChartView::barRect(int group, int series) const
{
    return barRect(frame(), group, series);
}

// Returns the nearest point within reach, or -1. At equal distances the later point wins, which is
// also the one painted on top.
int ChartView::pointAt(const Frame& f, const QPointF& pos) const
{
    int best = -1;
    double bestDistance = kHoverReach;
    for (size_t i = 0; i < m_line.points.size(); ++i) {
        const QPointF c(xOf(f, m_line.points[i].date), yOf(f, m_line.points[i].value));
        const double d = std::hypot(c.x() - pos.x(), c.y() - pos.y());
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The whole column of a group counts, its label included: a small bar is hard to point at.
int ChartView::groupAt(const Frame& f, const QPointF& pos) const
{
    const int groups = static_cast<int>(m_bars.groups.size());
    if (groups == 0 || pos.x() < f.plot.left() || pos.x() >= f.plot.right() || pos.y() < f.plot.top()
        || pos.y() > height())
        return -1;
    // The cap keeps a position at the very right edge in the last group should the division round
    // up.
    return std::min(groups - 1, static_cast<int>((pos.x() - f.plot.left()) / (f.plot.width() / groups)));
}

QString ChartView::tipAt(const QPoint& pos) const
{
    if (isEmpty())
        return {};
    const Frame f = frame();
    if (m_isLine) {
        const int i = pointAt(f, pos);
        return i < 0 ? QString() : m_line.points[static_cast<size_t>(i)].tip;
    }
    const int g = groupAt(f, pos);
    return g < 0 ? QString() : m_bars.groups[static_cast<size_t>(g)].tip;
}

bool ChartView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // An ignored tooltip event is passed on to the parent widget, which may have a tip of
            // its own.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColour());
    const QFontMetricsF fm(font());
    const double lineHeight = fm.height();
    const QColor text(0x33, 0x33, 0x33);

    if (!m_title.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(text);
        painter.drawText(QRectF(8, 6, width() - 16, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        painter.setFont(font());
    }
    // Returning here also keeps the bar code below from dividing by zero groups.
    if (isEmpty()) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(rect(), Qt::AlignCenter, m_emptyText);
        return;
    }

    const Frame f = frame();
    const QRectF& plot = f.plot;

    // Legend of the bar series at the top right.
    if (!m_isLine && m_bars.names.size() > 1) {
        double x = width() - 8;
        // Laid out from the right edge leftwards, so the last series goes first and the names
        // still read in series order.
        for (int s = static_cast<int>(m_bars.names.size()) - 1; s >= 0; --s) {
            const QString& name = m_bars.names.at(s);
            x -= fm.horizontalAdvance(name);
            painter.setPen(text);
            painter.drawText(QRectF(x, 6, fm.horizontalAdvance(name) + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
            x -= 14;
            painter.fillRect(QRectF(x, 6 + (lineHeight - 10) / 2, 10, 10), seriesColour(s));
            x -= 12;
        }
    }

    // Amount grid lines and labels.
    for (std::int64_t tick : f.axis.ticks) {
        const double y = yOf(f, tick);
        painter.setPen(QColor(0xe4, 0xe4, 0xe4));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - lineHeight / 2, plot.left() - 6, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         FormatAmount(tick));
    }
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    // The zero line: bars stand on it, a balance below it is owed the other way.
    const double zero = yOf(f, 0);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));

    if (m_isLine) {
        painter.setPen(text);
        for (const QDate& d : f.dates) {
            const double x = xOf(f, d);
            painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
            const double w = fm.horizontalAdvance(dateText(d)) + 2;
            painter.drawText(QRectF(x - w / 2, plot.bottom() + 5, w, lineHeight), Qt::AlignCenter, dateText(d));
        }
        // Turned on only now, so the grid, axis and tick lines above stay sharp.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        for (size_t i = 0; i < m_line.points.size(); ++i) {
            const QPointF c(xOf(f, m_line.points[i].date), yOf(f, m_line.points[i].value));
            if (i == 0)
                path.moveTo(c);
            else
                path.lineTo(c);
        }
        const QColor colour = seriesColour(0);
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Drawn after the path so that the dots lie over the line.
        for (const chart::LinePoint& p : m_line.points)
            painter.drawEllipse(QPointF(xOf(f, p.date), yOf(f, p.value)), kPointRadius, kPointRadius);
        return;
    }

    const int groups = static_cast<int>(m_bars.groups.size());
    const double groupWidth = plot.width() / groups;
    for (int g = 0; g < groups; ++g) {
        const chart::BarGroup& group = m_bars.groups[static_cast<size_t>(g)];
        for (int s = 0; s < static_cast<int>(group.values.size()); ++s) {
            QRectF bar = barRect(f, g, s);
            if (bar.height() < 1)  // a zero still shows as a sliver on the zero line
                bar.setHeight(1);
            painter.fillRect(bar, seriesColour(s));
        }
        const QRectF label(plot.left() + g * groupWidth + 1, plot.bottom() + 4, groupWidth - 2, lineHeight);
        painter.setPen(text);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         fm.elidedText(group.label, Qt::ElideRight, label.width()));
    }
}
