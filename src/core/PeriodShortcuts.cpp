/*
 * Turns a period shortcut into its menu caption and its pair of dates, counting either from today
 * or back from the given end date.
 */
#include "core/PeriodShortcuts.h"

namespace period {

QString Caption(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::Today: return QStringLiteral("당일");
    case Shortcut::ThisMonth: return QStringLiteral("당월");
    case Shortcut::PreviousMonth: return QStringLiteral("전월");
    case Shortcut::Week: return QStringLiteral("1주일");
    case Shortcut::OneMonth: return QStringLiteral("1개월");
    case Shortcut::ThreeMonths: return QStringLiteral("3개월");
    case Shortcut::SixMonths: return QStringLiteral("6개월");
    case Shortcut::OneYear: return QStringLiteral("1년");
    }
    return {};
}

QDate MonthsBack(const QDate& date, int months)
{
    // QDate::addMonths already keeps to the target month's last day when the day is missing there.
    return date.addMonths(-months);
}

Range Apply(Shortcut shortcut, const QDate& to, const QDate& today)
{
    switch (shortcut) {
    case Shortcut::Today:
        return {today, today};
    case Shortcut::ThisMonth:
        return {QDate(today.year(), today.month(), 1), today};
    case Shortcut::PreviousMonth: {
        // Stepping back first also carries the year, and a clamped day does not matter since only
        // year and month are used: today 2024-03-31 gives back 2024-02-29 and the range 2024-02-01
        // to 2024-02-29.
        const QDate back = MonthsBack(today, 1);
        const QDate first(back.year(), back.month(), 1);
        return {first, QDate(back.year(), back.month(), first.daysInMonth())};
    }
    case Shortcut::Week:
        // Seven days before the end, so 2024-05-08 gives 2024-05-01, the same weekday.
        return {to.addDays(-7), to};
    case Shortcut::OneMonth:
        return {MonthsBack(to, 1), to};
    case Shortcut::ThreeMonths:
        return {MonthsBack(to, 3), to};
    case Shortcut::SixMonths:
        return {MonthsBack(to, 6), to};
    case Shortcut::OneYear:
        return {MonthsBack(to, 12), to};
    }
    // Reached only by a value that is not one of the enumerators.
    return {to, to};
}

} // namespace period
