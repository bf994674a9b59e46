#pragma once

#include <QDate>
#include <QString>

// The "기간" shortcuts of the report tabs: eight ways to fill a from/to pair of dates. Pure date
// rules, so that the tabs' menus and the tests share them.
namespace period {

enum class Shortcut { Today, ThisMonth, PreviousMonth, Week, OneMonth, ThreeMonths, SixMonths, OneYear };

// In menu order, with their captions.
inline constexpr Shortcut All[] = {Shortcut::Today,    Shortcut::ThisMonth,   Shortcut::PreviousMonth,
                                   Shortcut::Week,     Shortcut::OneMonth,    Shortcut::ThreeMonths,
                                   Shortcut::SixMonths, Shortcut::OneYear};
QString Caption(Shortcut shortcut);

struct Range
{
    QDate from;
    QDate to;
    friend bool operator==(const Range&, const Range&) = default;
};

// `date` moved back by whole calendar months; a day the target month lacks becomes its last day
// (2024-05-31 less 3 months is 2024-02-29).
QDate MonthsBack(const QDate& date, int months);

// The range a shortcut gives. `to` is the to box's date (the rules that count back from it keep it);
// `today` is the current date (the rules that start from the calendar use it).
Range Apply(Shortcut shortcut, const QDate& to, const QDate& today);

} // namespace period
