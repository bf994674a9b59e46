/*
 * Checks the calculations that place marks on a chart's two axes, without drawing anything.
 * Amounts go through NiceAxis(), which yields bounds, a step and ticks, and AxisFraction() turns
 * an amount into a position between those bounds. Dates go through DateTicks(), which picks days,
 * months or years far enough apart for the labels. Besides the exact results of the data rows, the
 * tests check rules that hold for any input tried, such as bounds that include zero and a least
 * distance between dates.
 */
#include "core/ChartModel.h"

#include <QTest>

#include <algorithm>
#include <limits>

namespace {

using Ticks = QList<qint64>;
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Copies the ticks into the list type used for the data column, so that both can be compared
// directly.
Ticks ticksOf(const chart::AmountAxis& axis)
{
    return Ticks(axis.ticks.begin(), axis.ticks.end());
}

// Joins the dates into one line, which keeps the expected values readable. No dates give an empty
// string, the result expected for backwards and invalid ranges.
QString datesOf(const std::vector<QDate>& dates)
{
    QStringList texts;
    for (const QDate& d : dates)
        texts << d.toString(QStringLiteral("yyyy-MM-dd"));
    return texts.join(QLatin1Char(' '));
}

} // namespace

// The arithmetic of the chart's axes: nice amount ticks through zero without overflow at the ends of
// 64 bits, and date ticks that fit the room they are given.
class ChartModelTest : public QObject
{
    Q_OBJECT

private slots:
    void niceAxis_data()
    {
        QTest::addColumn<qint64>("smallest");
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        // Unsigned because a step can be larger than the signed maximum: 10^19 appears below,
        // while qint64 ends near 9.22 * 10^18.
        QTest::addColumn<quint64>("step");
        QTest::addColumn<Ticks>("ticks");

        // Six ticks leave five intervals, and 1000 / 5 = 200 is already a round step. The steps
        // expected in these rows are 1, 2 or 5 times a power of ten.
        QTest::newRow("exact fit") << qint64(0) << qint64(1000) << 6 << qint64(0) << qint64(1000) << quint64(200)
                                   << Ticks{0, 200, 400, 600, 800, 1000};
        // 90000 / 5 = 18000 is not a round step, so the next one, 20000, is taken and the top
        // moves up to its multiple 100000.
        QTest::newRow("rounded up to the next multiple") << qint64(0) << qint64(90000) << 6 << qint64(0) << qint64(100000)
                                                         << quint64(20000) << Ticks{0, 20000, 40000, 60000, 80000, 100000};
        // The axis is stretched down to zero although the data begin at 1. 7 / 5 = 1.4 leads to a
        // step of 2, and the top becomes 8.
        QTest::newRow("small values") << qint64(1) << qint64(7) << 6 << qint64(0) << qint64(8) << quint64(2)
                                      << Ticks{0, 2, 4, 6, 8};
        // A step of 200 would run from -400 to 1000 and need 8 ticks, more than the 6 allowed.
        // With 500 there are 4, and zero is one of them.
        QTest::newRow("through zero") << qint64(-250) << qint64(1000) << 6 << qint64(-500) << qint64(1000)
                                      << quint64(500) << Ticks{-500, 0, 500, 1000};
        QTest::newRow("all negative reach up to zero") << qint64(-1234) << qint64(-5) << 6 << qint64(-1500) << qint64(0)
                                                       << quint64(500) << Ticks{-1500, -1000, -500, 0};
        // A single value still gives an axis with a length, because zero is its other end.
        QTest::newRow("one value") << qint64(5000) << qint64(5000) << 6 << qint64(0) << qint64(5000) << quint64(1000)
                                   << Ticks{0, 1000, 2000, 3000, 4000, 5000};
        QTest::newRow("one negative value") << qint64(-3) << qint64(-3) << 6 << qint64(-3) << qint64(0) << quint64(1)
                                            << Ticks{-3, -2, -1, 0};
        // Here zero gives no length either, so the top is raised to 1. Otherwise low and high
        // would be equal and a position between them could not be worked out.
        QTest::newRow("zero span at zero") << qint64(0) << qint64(0) << 6 << qint64(0) << qint64(1) << quint64(1)
                                           << Ticks{0, 1};
        QTest::newRow("swapped ends") << qint64(1000) << qint64(0) << 6 << qint64(0) << qint64(1000) << quint64(200)
                                      << Ticks{0, 200, 400, 600, 800, 1000};
        // A request below two ticks is treated as two, leaving one interval. It has to cover 300,
        // and the first round step that does is 500.
        QTest::newRow("too few ticks asked: two") << qint64(0) << qint64(300) << 0 << qint64(0) << qint64(500)
                                                  << quint64(500) << Ticks{0, 500};
        QTest::newRow("past 32 bits") << qint64(0) << qint64(3'000'000'000) << 4 << qint64(0) << qint64(3'000'000'000)
                                      << quint64(1'000'000'000) << Ticks{0, 1'000'000'000, 2'000'000'000, 3'000'000'000};
        // The multiples around the ends do not fit: the ends themselves bound the axis.
        QTest::newRow("whole 64-bit range") << kMin << kMax << 6 << kMin << kMax << quint64(5'000'000'000'000'000'000)
                                            << Ticks{-5'000'000'000'000'000'000, 0, 5'000'000'000'000'000'000};
        // One interval must cover about 9.22 * 10^18, which takes a step of 10^19. That multiple
        // does not fit in 64 bits, so zero is the only tick and the axis ends at the maximum
        // itself.
        QTest::newRow("64-bit maximum, two ticks") << qint64(0) << kMax << 2 << qint64(0) << kMax
                                                   << quint64(10'000'000'000'000'000'000u) << Ticks{0};
        // Two intervals need a step of 5 * 10^18. The lower multiple, -10^19, does not fit, so the
        // axis begins at the minimum, below its lowest tick.
        QTest::newRow("64-bit minimum") << kMin << qint64(0) << 3 << kMin << qint64(0) << quint64(5'000'000'000'000'000'000)
                                        << Ticks{-5'000'000'000'000'000'000, 0};
        // The values lie only 10 apart, but the axis reaches down to zero and the step follows
        // from that whole length. The eleventh tick, 10^19, would not fit.
        QTest::newRow("near the maximum, fine ticks") << kMax - 10 << kMax << 12 << qint64(0) << kMax
                                                      << quint64(1'000'000'000'000'000'000)
                                                      << Ticks{0, 1'000'000'000'000'000'000, 2'000'000'000'000'000'000,
                                                               3'000'000'000'000'000'000, 4'000'000'000'000'000'000,
                                                               5'000'000'000'000'000'000, 6'000'000'000'000'000'000,
                                                               7'000'000'000'000'000'000, 8'000'000'000'000'000'000,
                                                               9'000'000'000'000'000'000};
    }

    void niceAxis()
    {
        QFETCH(qint64, smallest);
        QFETCH(qint64, largest);
        QFETCH(int, maxTicks);
        const chart::AmountAxis axis = chart::NiceAxis(smallest, largest, maxTicks);
        // QTEST compares with the named data column directly, which is why the expected values are
        // not fetched above.
        QTEST(static_cast<qint64>(axis.low), "low");
        QTEST(static_cast<qint64>(axis.high), "high");
        QTEST(static_cast<quint64>(axis.step), "step");
        QTEST(ticksOf(axis), "ticks");
        // What every axis promises.
        QVERIFY(axis.low < axis.high);
        // Zero is part of the comparison, so bounds around the data alone are not enough. Both
        // ends are included because the data may come in swapped.
        QVERIFY(axis.low <= std::min<qint64>({smallest, largest, 0}));
        QVERIFY(axis.high >= std::max<qint64>({smallest, largest, 0}));
        // Mirrors the lower limit of two, without which the row asking for 0 ticks could not pass.
        QVERIFY(static_cast<int>(axis.ticks.size()) <= std::max(maxTicks, 2));
    }

    void fractionAcrossTheWholeRange_data()
    {
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("bottom") << qint64(-500) << qint64(1000) << qint64(-500) << 0.0;
        QTest::newRow("top") << qint64(-500) << qint64(1000) << qint64(1000) << 1.0;
        // Zero lies 500 above the bottom of an axis 1500 long, which gives 1/3.
        QTest::newRow("zero") << qint64(-500) << qint64(1000) << qint64(0) << 1.0 / 3;
        // Positions are not clamped: an amount outside the axis gives a fraction below 0 or above
        // 1.
        QTest::newRow("below the axis") << qint64(0) << qint64(1000) << qint64(-500) << -0.5;
        // The length of this axis is 2^64 - 1, too large for a signed 64-bit difference, so these
        // rows fail if the subtraction is done in qint64.
        QTest::newRow("64-bit minimum") << kMin << kMax << kMin << 0.0;
        QTest::newRow("64-bit maximum") << kMin << kMax << kMax << 1.0;
        QTest::newRow("zero on the whole range") << kMin << kMax << qint64(0) << 0.5;
    }

    void fractionAcrossTheWholeRange()
    {
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        QFETCH(qint64, value);
        QFETCH(double, expected);
        // Only the bounds are filled in, as the fraction depends on them and not on the step or
        // ticks.
        chart::AmountAxis axis;
        axis.low = low;
        axis.high = high;
        // A fixed tolerance also works where 0.0 is expected, and it absorbs the tiny excess over
        // 0.5 for zero on the whole range.
        QVERIFY2(std::abs(chart::AxisFraction(axis, value) - expected) < 1e-9,
                 qPrintable(QString::number(chart::AxisFraction(axis, value))));
    }

    void dateTicks_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<double>("minDaysApart");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one day") << QDate(2024, 5, 3) << QDate(2024, 5, 3) << 1.0 << "2024-05-03";
        QTest::newRow("every day") << QDate(2024, 5, 1) << QDate(2024, 5, 5) << 1.0
                                   << "2024-05-01 2024-05-02 2024-05-03 2024-05-04 2024-05-05";
        // 1.5 days are rounded up to a step of two whole days, counted from the first date.
        QTest::newRow("every other day") << QDate(2024, 5, 1) << QDate(2024, 5, 5) << 1.5 << "2024-05-01 2024-05-03 2024-05-05";
        // Five days lead to a step of seven, also counted from the first date, so the ticks keep
        // its weekday.
        QTest::newRow("weekly") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << 5.0
                                << "2024-05-01 2024-05-08 2024-05-15 2024-05-22 2024-05-29";
        // A month is shorter than 40 days, so the step is two months, counted from January.
        // January 1 lies before the range, which makes March the first tick.
        QTest::newRow("every other month from a quarter") << QDate(2024, 1, 15) << QDate(2024, 12, 20) << 40.0
                                                          << "2024-03-01 2024-05-01 2024-07-01 2024-09-01 2024-11-01";
        QTest::newRow("months across a year end") << QDate(2023, 11, 1) << QDate(2024, 2, 10) << 20.0
                                                  << "2023-11-01 2023-12-01 2024-01-01 2024-02-01";
        // 400 days are more than any year, so the step is two years and falls on even ones. 2015
        // is passed over.
        QTest::newRow("every other year") << QDate(2015, 3, 3) << QDate(2024, 6, 30) << 400.0
                                          << "2016-01-01 2018-01-01 2020-01-01 2022-01-01 2024-01-01";
        // When no date of the step falls in the range, the first date itself is used, so a valid
        // range does not end up without a tick.
        QTest::newRow("no step's date in the range") << QDate(2024, 1, 2) << QDate(2024, 12, 31) << 1000.0 << "2024-01-02";
        QTest::newRow("backwards") << QDate(2024, 5, 3) << QDate(2024, 5, 1) << 1.0 << "";
        QTest::newRow("invalid") << QDate() << QDate(2024, 5, 1) << 1.0 << "";
    }

    void dateTicks()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(double, minDaysApart);
        const std::vector<QDate> ticks = chart::DateTicks(first, last, minDaysApart);
        QTEST(datesOf(ticks), "expected");
        // These checks apply to each data row. The empty results pass through without entering the
        // loop, and the first tick has no predecessor to be measured against.
        for (size_t i = 0; i < ticks.size(); ++i) {
            QVERIFY(ticks[i] >= first && ticks[i] <= last);
            QVERIFY(i == 0 || ticks[i - 1].daysTo(ticks[i]) >= minDaysApart);
        }
    }

    // Whatever the room a label needs, no two ticks come closer than that, over short and long ranges.
    void dateTicksKeepTheirDistance()
    {
        // Starts in the middle of a month, so month and year ticks cannot simply begin at the
        // first date. The four ends and thirteen distances make 52 combinations, some with a
        // distance longer than the range. Distances of 29, 31 and 366 days test the short cases: a
        // February or an ordinary year is too short for them, so the next larger step is needed.
        const QDate first(1990, 1, 13);
        for (const QDate& last : {QDate(1990, 2, 27), QDate(1991, 1, 1), QDate(2030, 7, 1), QDate(9999, 12, 31)})
            for (double apart : {0.5, 1.0, 2.5, 9.0, 15.0, 29.0, 31.0, 60.0, 100.0, 200.0, 366.0, 800.0, 4000.0}) {
                const std::vector<QDate> ticks = chart::DateTicks(first, last, apart);
                QVERIFY(!ticks.empty());
                // Finds the first neighbouring pair that is too close and points at its earlier
                // date, so the later one is at close + 1.
                const auto close = std::adjacent_find(ticks.begin(), ticks.end(),
                                                      [&](const QDate& a, const QDate& b) { return a.daysTo(b) < apart; });
                // The message can be built even when the check passes, so each use of close is
                // guarded against dereferencing end().
                QVERIFY2(close == ticks.end(), qPrintable(QStringLiteral("%1 apart %2: %3 then %4")
                                                              .arg(last.toString(Qt::ISODate)).arg(apart)
                                                              .arg(close == ticks.end() ? QString() : close->toString(Qt::ISODate),
                                                                   close == ticks.end() ? QString() : (close + 1)->toString(Qt::ISODate))));
            }
    }
};

QTEST_MAIN(ChartModelTest)
#include "ChartModelTest.moc"
