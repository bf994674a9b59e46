/*
 * Shows a ChartView, gives it a bar or line series, and compares what it paints with the geometry
 * it reports. A test sets the data first, then asks for plotRect, barRect or pointCentre and looks
 * up the colour at those spots in a rendered image. Coordinates are the widget's own pixels with y
 * growing downward, so a larger amount has a smaller y. Hover tests send a help event and read the
 * application-wide tooltip, which is told to hide after each test so that one test's tip is not
 * taken for another's.
 */
#include "core/ChartView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <limits>
#include <memory>

namespace {

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// A chart of its own size, shown offscreen.
std::unique_ptr<ChartView> shownChart(QSize size = {640, 320})
{
    // The caller owns the chart. Waiting for exposure gives the window system time to show it
    // before sizes are read; a time-out only warns, and the test's own checks then decide.
    auto view = std::make_unique<ChartView>();
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("chart window not exposed");
    return view;
}

QImage rendered(ChartView& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels. The fill makes a spot the widget leaves unpainted
    // read the same from run to run.
    image.fill(Qt::black);
    view.render(&image);
    return image;
}

QColor pixel(const QImage& image, QPointF at)
{
    // toPoint rounds to the nearest whole pixel: (10.6, 20.4) reads pixel (11, 20). The position
    // must lie inside the image, since pixelColor gives an invalid colour elsewhere.
    return image.pixelColor(at.toPoint());
}

// The tooltip the chart shows for the pointer resting at pos, as Qt asks for it.
QString hoverTip(ChartView& view, QPoint pos)
{
    QHelpEvent help(QEvent::ToolTip, pos, view.mapToGlobal(pos));
    // sendEvent returns after the widget has handled the event, so the tip can be read at once. A
    // tip being hidden may stay visible for a moment, which is why tests expecting nothing after
    // an earlier tip retry with QTRY_VERIFY.
    QApplication::sendEvent(&view, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

chart::BarSeries twoSeries(std::vector<chart::BarGroup> groups)
{
    chart::BarSeries bars;
    // The order here is the order of the amounts in a group and the second index of barRect: 0 for
    // sales, 1 for profit.
    bars.names = {QStringLiteral("판매금액"), QStringLiteral("이익금액")};
    bars.groups = std::move(groups);
    return bars;
}

chart::LineSeries line(std::vector<chart::LinePoint> points)
{
    chart::LineSeries l;
    l.name = QStringLiteral("잔금");
    l.points = std::move(points);
    return l;
}

} // namespace

// The chart widget drawn for real: bars and points where their amounts put them, the zero line
// between positive and negative, grouped axis numbers, readable dates, what an empty chart says,
// and tooltips through the help event Qt sends on hover.
class ChartViewTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QToolTip::hideText(); }

    void barsStandOnZeroInTheirSeriesColours()
    {
        auto view = shownChart();
        view->setBars(twoSeries({{QStringLiteral("가나"), {100000, 50000}, QStringLiteral("가나 tip")},
                                 {QStringLiteral("다라"), {-40000, 0}, QStringLiteral("다라 tip")}}));
        const QImage image = rendered(*view);
        const QRectF plot = view->plotRect();
        // The fraction counts up from the plot's bottom. With a fraction of 0.25 and a plot from y
        // 10 to y 210, zero lies at 210 - 0.25 * 200 = 160.
        const double zero = plot.bottom() - chart::AxisFraction(view->amountAxis(), 0) * plot.height();

        const QRectF sales = view->barRect(0, 0);
        const QRectF profit = view->barRect(0, 1);
        const QRectF loss = view->barRect(1, 0);
        QCOMPARE(pixel(image, sales.center()), ChartView::seriesColour(0));
        QCOMPARE(pixel(image, profit.center()), ChartView::seriesColour(1));
        QCOMPARE(pixel(image, loss.center()), ChartView::seriesColour(0));
        // Heights in proportion to the amounts, positive ones up from zero, the negative one down.
        QVERIFY(std::abs(sales.height() - 2 * profit.height()) < 1.0);
        // Bar edges are fractions of a pixel, so they are compared within half a pixel and not for
        // equality.
        QVERIFY(std::abs(sales.bottom() - zero) < 0.5 && std::abs(profit.bottom() - zero) < 0.5);
        QVERIFY(std::abs(loss.top() - zero) < 0.5);
        // The loss of 40,000 against sales of 100,000 gives 0.4, which holds only if both sides of
        // zero share one scale.
        QVERIFY(std::abs(loss.height() - 0.4 * sales.height()) < 1.0);
        // Above the sales bar and beside the bars is no bar.
        QVERIFY(pixel(image, {sales.center().x(), sales.top() - 4}) != ChartView::seriesColour(0));
        // With two groups the horizontal middle of the plot falls in the gap between them.
        QVERIFY(pixel(image, {plot.center().x(), plot.top() + 2}) != ChartView::seriesColour(0));
        QVERIFY(sales.top() >= plot.top() - 0.5 && loss.bottom() <= plot.bottom() + 0.5);
        // The second group stands right of the first, the profit bar beside its sales bar.
        QVERIFY(profit.left() >= sales.right() - 0.5 && loss.left() > profit.right());
    }

    void amountLabelsAreGrouped()
    {
        auto view = shownChart();
        view->setBars(twoSeries({{QStringLiteral("가"), {2'500'000, -1'000'000}, {}}}));
        // Ticks counted from zero in steps of 500,000 or 1,000,000 meet all three labels, while
        // steps of 2,000,000 would miss -1,000,000. The largest amount, 2,500,000, need not have a
        // label.
        const QStringList labels = view->amountLabels();
        QVERIFY2(labels.contains(QStringLiteral("2,000,000")) && labels.contains(QStringLiteral("-1,000,000"))
                     && labels.contains(QStringLiteral("0")),
                 qPrintable(labels.join(QLatin1Char(' '))));
    }

    void pointsSitOnTheLineByDate()
    {
        auto view = shownChart();
        view->setLine(line({{QDate(2024, 5, 1), 1000, QStringLiteral("first")},
                            {QDate(2024, 5, 2), -500, QStringLiteral("second")},
                            {QDate(2024, 5, 10), 3000, QStringLiteral("third")}}));
        const QImage image = rendered(*view);
        const QRectF plot = view->plotRect();
        const double zero = plot.bottom() - chart::AxisFraction(view->amountAxis(), 0) * plot.height();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(pixel(image, view->pointCentre(i)), ChartView::seriesColour(0));
        // Below zero for the negative balance, above it for the others; x by the day.
        QVERIFY(view->pointCentre(1).y() > zero + 2);
        QVERIFY(view->pointCentre(0).y() < zero - 2 && view->pointCentre(2).y() < view->pointCentre(0).y());
        // From 1 May to 10 May are nine days, and the second point is one day after the first.
        // Spacing by index would put it halfway along instead.
        const double perDay = (view->pointCentre(2).x() - view->pointCentre(0).x()) / 9;
        // Without this lower bound, points that all fell on one x would pass the next check, as 0
        // - 0 is also below 0.5.
        QVERIFY(perDay > 10);
        QVERIFY(std::abs(view->pointCentre(1).x() - view->pointCentre(0).x() - perDay) < 0.5);
        QVERIFY(plot.contains(view->pointCentre(0)) && plot.contains(view->pointCentre(2)));
        // The line itself runs between the points.
        const QPointF middle = (view->pointCentre(0) + view->pointCentre(2)) / 2;
        // Halfway between two neighbouring points lies on the straight segment joining them. One
        // painted spot of the two is enough.
        QVERIFY(pixel(image, (view->pointCentre(1) + view->pointCentre(2)) / 2) != ChartView::backgroundColour()
                || pixel(image, middle) != ChartView::backgroundColour());
    }

    // yyyy-mm-dd labels never overlap, whatever the width and the number of days.
    void dateLabelsDoNotOverlap_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("days");
        QTest::newRow("wide, a year") << 1400 << 365;
        QTest::newRow("narrow, a year") << 320 << 365;
        QTest::newRow("wide, a week") << 1400 << 7;
        QTest::newRow("narrow, a week") << 260 << 7;
        QTest::newRow("years") << 900 << 3000;
    }

    void dateLabelsDoNotOverlap()
    {
        QFETCH(int, width);
        QFETCH(int, days);
        auto view = shownChart({width, 240});
        std::vector<chart::LinePoint> points;
        const QDate first(2023, 7, 15);
        // At most 61 points, whatever the span. For 365 days the step is 6 and the last point is
        // day 360; for 7 days the division gives 0, which max lifts to 1 so that the loop moves
        // on.
        for (int d = 0; d <= days; d += std::max(1, days / 60))
            points.push_back({first.addDays(d), d * 1000, {}});
        view->setLine(line(points));
        const std::vector<QDate> ticks = view->dateTicks();
        QVERIFY(!ticks.empty());
        // Measured in the widget's own font, so the check follows whatever font the platform
        // supplies.
        const double label = view->fontMetrics().horizontalAdvance(QStringLiteral("2024-12-31"));
        // Far enough left for the first tick to pass the distance check, having no neighbour.
        double previous = -1e9;
        for (const QDate& d : ticks) {
            QVERIFY(d >= points.front().date && d <= points.back().date);
            // The tick's x is worked out here again: the first date sits 8 pixels inside the
            // plot's left edge, the last 8 inside its right edge, and the rest by days between.
            // This inset must stay equal to the chart's own.
            const double x = view->plotRect().left() + 8
                             + (view->plotRect().width() - 16) * first.daysTo(d) / first.daysTo(points.back().date);
            QVERIFY2(x - previous > label, qPrintable(d.toString(Qt::ISODate)));
            // Centred on its tick, a label stays inside the widget.
            QVERIFY(x - label / 2 >= 0 && x + label / 2 <= width);
            previous = x;
        }
    }

    void onePointStandsInTheMiddle()
    {
        auto view = shownChart();
        view->setLine(line({{QDate(2024, 5, 3), 7000, QStringLiteral("only")}}));
        const QImage image = rendered(*view);
        // A single date spans zero days, so there is no range to place it by and the middle is the
        // agreed spot.
        QCOMPARE(view->pointCentre(0).x(), view->plotRect().center().x());
        QCOMPARE(pixel(image, view->pointCentre(0)), ChartView::seriesColour(0));
        QCOMPARE(view->dateTicks().size(), size_t(1));
        QCOMPARE(hoverTip(*view, view->pointCentre(0).toPoint()), QStringLiteral("only"));
    }

    void emptyChartSaysSo()
    {
        auto view = shownChart();
        view->setEmptyText(QStringLiteral("그릴 잔금이 없습니다"));
        QVERIFY(view->isEmpty());
        // The two images differ only in the empty text, so a difference shows that the text was
        // drawn.
        const QImage withText = rendered(*view);
        view->setEmptyText({});
        const QImage blank = rendered(*view);
        QVERIFY(withText != blank);
        // No axis, no series: outside the text only the background.
        for (int x = 0; x < blank.width(); x += 7)
            for (int y = 0; y < blank.height(); y += 7)
                QCOMPARE(blank.pixelColor(x, y), ChartView::backgroundColour());
        // The middle of the default 640 by 320 chart. No tip has been shown in this test yet, so
        // no retry is needed.
        QVERIFY(hoverTip(*view, QPoint(320, 160)).isEmpty());
        // Bars that go away leave an empty chart too.
        view->setBars(twoSeries({{QStringLiteral("가"), {1, 1}, QStringLiteral("가")}}));
        QVERIFY(!view->isEmpty());
        view->setBars({});
        QVERIFY(view->isEmpty());
    }

    void extremeAmountsScaleWithoutOverflow()
    {
        auto view = shownChart();
        // The distance from kMin to kMax does not fit a qint64, and neither does -kMin, so scaling
        // by plain integer subtraction or negation would overflow.
        view->setBars(twoSeries({{QStringLiteral("max"), {kMax, kMin}, {}}, {QStringLiteral("small"), {1, -1}, {}}}));
        const QImage image = rendered(*view);
        const QRectF plot = view->plotRect();
        const QRectF top = view->barRect(0, 0);
        const QRectF bottom = view->barRect(0, 1);
        // The extremes must touch the plot's edges: an axis rounded outward beyond them would
        // leave a gap here.
        QVERIFY(std::abs(top.top() - plot.top()) < 0.5);
        QVERIFY(std::abs(bottom.bottom() - plot.bottom()) < 0.5);
        QVERIFY(std::abs(top.bottom() - bottom.top()) < 0.5);
        QCOMPARE(pixel(image, top.center()), ChartView::seriesColour(0));
        QCOMPARE(pixel(image, bottom.center()), ChartView::seriesColour(1));
        // However many ticks the font leaves room for: grouped whole numbers reaching both extremes.
        const QStringList labels = view->amountLabels();
        QVERIFY(labels.size() >= 2);
        // Accepts "0", "-1,000" and "12,345,678", but not "12345" or an exponent form such as
        // "9.2e+18".
        static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(,\\d{3})*$"));
        bool top18 = false, bottom18 = false;
        for (const QString& label : labels) {
            QVERIFY2(grouped.match(label).hasMatch(), qPrintable(label));
            bool ok = false;
            // remove changes the string in place, hence the copy. toLongLong clears ok for a
            // number outside the 64-bit range, so a label beyond the extremes fails too.
            const qlonglong value = QString(label).remove(QLatin1Char(',')).toLongLong(&ok);
            QVERIFY2(ok, qPrintable(label));
            top18 = top18 || value >= 1'000'000'000'000'000'000LL;
            bottom18 = bottom18 || value <= -1'000'000'000'000'000'000LL;
        }
        QVERIFY2(top18 && bottom18, qPrintable(labels.join(QLatin1Char(' '))));

        // The same range through the line series: the smallest amount at the plot's bottom, the
        // largest at its top.
        view->setLine(line({{QDate(2024, 1, 1), kMin, {}}, {QDate(2024, 1, 2), kMax, {}}}));
        QVERIFY(std::abs(view->pointCentre(0).y() - plot.bottom()) < 0.5);
        QVERIFY(std::abs(view->pointCentre(1).y() - view->plotRect().top()) < 0.5);
    }

    void hoverNamesTheBarGroup()
    {
        auto view = shownChart();
        view->setBars(twoSeries({{QStringLiteral("가나"), {100000, 50000}, QStringLiteral("가나\n판매금액 100,000")},
                                 {QStringLiteral("다라"), {2000, 0}, QStringLiteral("다라\n판매금액 2,000")}}));
        QCOMPARE(hoverTip(*view, view->barRect(0, 1).center().toPoint()), QStringLiteral("가나\n판매금액 100,000"));
        // A small bar is found over its whole column, its label included.
        const QRectF small = view->barRect(1, 1);
        QCOMPARE(hoverTip(*view, QPoint(int(small.center().x()), int(view->plotRect().top()) + 3)),
                 QStringLiteral("다라\n판매금액 2,000"));
        QCOMPARE(hoverTip(*view, QPoint(int(small.center().x()), int(view->plotRect().bottom()) + 8)),
                 QStringLiteral("다라\n판매금액 2,000"));
        // Left of the plot, over the amount labels: nothing.
        QTRY_VERIFY(hoverTip(*view, QPoint(2, int(view->plotRect().center().y()))).isEmpty());
    }

    void hoverNamesThePoint()
    {
        auto view = shownChart();
        view->setLine(line({{QDate(2024, 5, 1), 1000, QStringLiteral("다라상사\n2024-05-01  잔금 1,000")},
                            {QDate(2024, 5, 9), 9000, QStringLiteral("다라상사\n2024-05-09  잔금 9,000")}}));
        const QPoint second = view->pointCentre(1).toPoint();
        // A pointer about 3.6 pixels off the centre still counts as on the point.
        QCOMPARE(hoverTip(*view, second + QPoint(3, 2)), QStringLiteral("다라상사\n2024-05-09  잔금 9,000"));
        QCOMPARE(hoverTip(*view, view->pointCentre(0).toPoint()), QStringLiteral("다라상사\n2024-05-01  잔금 1,000"));
        // Far from either point: no tip.
        const QPoint between = ((view->pointCentre(0) + view->pointCentre(1)) / 2).toPoint() + QPoint(0, 60);
        QTRY_VERIFY(hoverTip(*view, between).isEmpty());
    }
};

// Widgets need the QApplication that this main creates. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChartViewTest)
#include "ChartViewTest.moc"
