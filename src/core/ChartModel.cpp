#include "core/ChartModel.h"

#include "core/Amounts.h"

#include <algorithm>
#include <limits>

namespace chart {

namespace {

constexpr std::uint64_t kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Differences of two 64-bit values held exactly: hi >= lo, so the distance fits in 64 unsigned bits.
std::uint64_t distance(std::int64_t lo, std::int64_t hi)
{
    return static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
}

// Rounded down and up to multiples of step, as the multiple's index. A step beyond the signed range
// is only ever 10^19: every 64-bit value lies within one such step of zero.
std::int64_t floorIndex(std::int64_t v, std::uint64_t step)
{
    if (step > kInt64Max)
        return v < 0 ? -1 : 0;
    const auto s = static_cast<std::int64_t>(step);
    std::int64_t q = v / s;
    if (v % s != 0 && v < 0)
        --q;
    return q;
}

std::int64_t ceilIndex(std::int64_t v, std::uint64_t step)
{
    if (step > kInt64Max)
        return v > 0 ? 1 : 0;
    const auto s = static_cast<std::int64_t>(step);
    std::int64_t q = v / s;
    if (v % s != 0 && v > 0)
        ++q;
    return q;
}

// index × step when it fits in 64 bits.
bool multiple(std::int64_t index, std::uint64_t step, std::int64_t& out)
{
    if (step > kInt64Max) {
        out = 0;
        return index == 0;
    }
    return amount_detail::mul(index, static_cast<std::int64_t>(step), out);
}

// 1, 2, 5, 10, 20, 50 ... up to 10^19, the last that fits in 64 unsigned bits.
std::vector<std::uint64_t> niceSteps()
{
    std::vector<std::uint64_t> steps;
    for (std::uint64_t power = 1;; power *= 10) {
        for (std::uint64_t m : {1u, 2u, 5u}) {
            if (power > std::numeric_limits<std::uint64_t>::max() / m)
                return steps;
            steps.push_back(power * m);
        }
        if (power > std::numeric_limits<std::uint64_t>::max() / 10)
            return steps;
    }
}

} // namespace

AmountAxis NiceAxis(std::int64_t smallest, std::int64_t largest, int maxTicks)
{
    if (smallest > largest)
        std::swap(smallest, largest);
    const std::int64_t lo = std::min<std::int64_t>(smallest, 0);
    std::int64_t hi = std::max<std::int64_t>(largest, 0);
    if (lo == hi)
        hi = 1;  // everything zero: the zero line at the bottom of a unit axis
    const std::uint64_t intervals = static_cast<std::uint64_t>(std::max(maxTicks, 2) - 1);

    static const std::vector<std::uint64_t> steps = niceSteps();
    std::uint64_t step = steps.back();
    for (std::uint64_t s : steps) {
        if (distance(floorIndex(lo, s), ceilIndex(hi, s)) <= intervals) {
            step = s;
            break;
        }
    }

    AmountAxis axis;
    axis.step = step;
    const std::int64_t first = floorIndex(lo, step);
    const std::int64_t last = ceilIndex(hi, step);
    if (!multiple(first, step, axis.low))
        axis.low = lo;
    if (!multiple(last, step, axis.high))
        axis.high = hi;
    for (std::int64_t i = first;; ++i) {
        std::int64_t value = 0;
        if (multiple(i, step, value) && value >= axis.low && value <= axis.high)
            axis.ticks.push_back(value);
        if (i == last)
            break;
    }
    return axis;
}

double AxisFraction(const AmountAxis& axis, std::int64_t value)
{
    const double span = static_cast<double>(distance(axis.low, axis.high));
    if (span <= 0)
        return 0;
    if (value >= axis.low)
        return static_cast<double>(distance(axis.low, value)) / span;
    return -static_cast<double>(distance(value, axis.low)) / span;
}

std::vector<QDate> DateTicks(const QDate& first, const QDate& last, double minDaysApart)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return {};
    if (first == last)
        return {first};
    const qint64 days = first.daysTo(last);
    for (int step : {1, 2, 3, 7, 14}) {
        if (step >= minDaysApart) {
            std::vector<QDate> ticks;
            for (qint64 d = 0; d <= days; d += step)
                ticks.push_back(first.addDays(d));
            return ticks;
        }
    }
    // Months counted from year 0, so that a step of 3 or 6 falls on quarters and halves. A step of
    // months is as short as its shortest run of months.
    const auto monthIndex = [](const QDate& d) { return static_cast<qint64>(d.year()) * 12 + d.month() - 1; };
    const auto ticksEvery = [&](qint64 stepMonths) {
        std::vector<QDate> ticks;
        qint64 m = monthIndex(first) + (first.day() == 1 ? 0 : 1);
        if (const qint64 off = m % stepMonths; off != 0)
            m += stepMonths - off;
        for (; m <= monthIndex(last); m += stepMonths)
            ticks.emplace_back(static_cast<int>(m / 12), static_cast<int>(m % 12) + 1, 1);
        return ticks.empty() ? std::vector<QDate>{first} : ticks;
    };
    const std::pair<qint64, double> monthSteps[] = {{1, 28}, {2, 59}, {3, 89}, {6, 181}};
    for (const auto& [months, shortest] : monthSteps)
        if (shortest >= minDaysApart)
            return ticksEvery(months);
    for (qint64 years = 1; years <= 1000; years *= 10)
        for (qint64 m : {1, 2, 5})
            if (365.0 * static_cast<double>(years * m) >= minDaysApart)
                return ticksEvery(12 * years * m);
    return {first};
}

} // namespace chart
