#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What a chart shows, as typed values, and the arithmetic of its axes. ChartView draws it; the
// numbers here are whole won in 64 bits, so a wholesale partner's balance scales without overflow.
namespace chart {

// An amount axis: its range and the values that get a tick and a label.
struct AmountAxis
{
    std::int64_t low = 0;
    std::int64_t high = 1;
    std::uint64_t step = 1;            // between two ticks: 1, 2 or 5 times a power of ten
    std::vector<std::int64_t> ticks;   // ascending, each within [low, high]
};

// The axis for values between smallest and largest with at most maxTicks ticks (at least 2 are
// asked for). The axis always passes through zero: bars stand on it and a balance is read against
// it. Its ends are the multiples of the step around the values, or the values themselves where the
// multiple would not fit in 64 bits. low < high always (all zero gives 0 to 1).
AmountAxis NiceAxis(std::int64_t smallest, std::int64_t largest, int maxTicks);
// Where value lies on the axis: 0 at low, 1 at high. Exact differences first, so the extremes of
// 64 bits do not overflow.
double AxisFraction(const AmountAxis& axis, std::int64_t value);

// Dates for the ticks of a date axis from first to last, ascending, within the range and at least
// minDaysApart days apart (what a label needs on screen): every day, every 2, 3, 7 or 14 days from
// the first, else the first day of every 1, 2, 3 or 6 months, else of every 1, 2, 5, 10... years.
// Just the first date when the range is one day or no tick of the step falls in it; none for an
// invalid range.
std::vector<QDate> DateTicks(const QDate& first, const QDate& last, double minDaysApart);

// A line through amounts by date: one point a date, ascending.
struct LinePoint
{
    QDate date;
    std::int64_t value = 0;
    QString tip;  // what hovering over the point says
};
struct LineSeries
{
    QString name;
    std::vector<LinePoint> points;
};

// Groups of bars side by side, one bar of each series in every group.
struct BarGroup
{
    QString label;                      // under the group
    std::vector<std::int64_t> values;   // one a series, in the order of BarSeries::names
    QString tip;
};
struct BarSeries
{
    QStringList names;
    std::vector<BarGroup> groups;
};

} // namespace chart
