/*
 * Checks the shortcut rules as plain date functions, with no window or clock involved. A table
 * feeds period::Apply a shortcut, a to date and a today, and one test function compares both ends
 * of the returned range for each row. Because today is passed in, results do not depend on the day
 * the tests run. A second test fixes the order and the captions of period::All.
 */
#include "core/PeriodShortcuts.h"

#include <QTest>

using period::Shortcut;

// addColumn and QFETCH carry a Shortcut through Qt's metatype system; the macro must stand at
// namespace scope, ahead of those uses.
Q_DECLARE_METATYPE(period::Shortcut)

// The "기간" shortcuts: month arithmetic that keeps to the last valid day, the week of eight days,
// and the calendar entries that start from today rather than from the to box.
class PeriodShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("expectedFrom");
        QTest::addColumn<QDate>("expectedTo");

        // Years away from the to dates, so a shortcut that wrongly counted from today would fail.
        const QDate anyToday(2030, 6, 15);
        // The arguments end with today, but the values must be streamed in the order of the
        // columns above: to, today, from, expectedTo.
        auto row = [&](const char* name, Shortcut s, QDate to, QDate from, QDate expectedTo, QDate today) {
            QTest::newRow(name) << s << to << today << from << expectedTo;
        };
        // Counting back from the to box, which keeps its date.
        row("1개월 from the 31st", Shortcut::OneMonth, {2024, 5, 31}, {2024, 4, 30}, {2024, 5, 31}, anyToday);
        row("3개월 into a leap February", Shortcut::ThreeMonths, {2024, 5, 31}, {2024, 2, 29}, {2024, 5, 31}, anyToday);
        row("3개월 into a plain February", Shortcut::ThreeMonths, {2023, 5, 31}, {2023, 2, 28}, {2023, 5, 31}, anyToday);
        row("1년 from a leap day", Shortcut::OneYear, {2024, 2, 29}, {2023, 2, 28}, {2024, 2, 29}, anyToday);
        // Six months back would be 31 February, so the day drops to 29.
        row("6개월 from August 31st", Shortcut::SixMonths, {2024, 8, 31}, {2024, 2, 29}, {2024, 8, 31}, anyToday);
        row("1개월 from March 31st, leap", Shortcut::OneMonth, {2024, 3, 31}, {2024, 2, 29}, {2024, 3, 31}, anyToday);
        row("1개월 from March 31st, plain", Shortcut::OneMonth, {2023, 3, 31}, {2023, 2, 28}, {2023, 3, 31}, anyToday);
        row("1개월 across the year", Shortcut::OneMonth, {2024, 1, 10}, {2023, 12, 10}, {2024, 1, 10}, anyToday);
        // Seven days are subtracted: 27 February to 5 March 2024 counts eight days with both ends.
        row("1주일 is eight days", Shortcut::Week, {2024, 3, 5}, {2024, 2, 27}, {2024, 3, 5}, anyToday);
        // Starting from the calendar: the to box does not matter.
        row("전월 at a month's end", Shortcut::PreviousMonth, {2020, 1, 1}, {2024, 2, 1}, {2024, 2, 29}, {2024, 3, 31});
        row("전월 in January", Shortcut::PreviousMonth, {2020, 1, 1}, {2023, 12, 1}, {2023, 12, 31}, {2024, 1, 15});
        row("당월 on the first", Shortcut::ThisMonth, {2020, 1, 1}, {2024, 7, 1}, {2024, 7, 1}, {2024, 7, 1});
        row("당월 mid-month", Shortcut::ThisMonth, {2020, 1, 1}, {2024, 7, 1}, {2024, 7, 19}, {2024, 7, 19});
        row("당일", Shortcut::Today, {2020, 1, 1}, {2024, 7, 19}, {2024, 7, 19}, {2024, 7, 19});
    }

    void rules()
    {
        QFETCH(Shortcut, shortcut);
        QFETCH(QDate, to);
        QFETCH(QDate, today);
        QFETCH(QDate, expectedFrom);
        QFETCH(QDate, expectedTo);
        const period::Range range = period::Apply(shortcut, to, today);
        QCOMPARE(range.from, expectedFrom);
        QCOMPARE(range.to, expectedTo);
    }

    void menuOrderAndCaptions()
    {
        QStringList captions;
        for (Shortcut s : period::All)
            captions << period::Caption(s);
        // The parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(captions, (QStringList{"당일", "당월", "전월", "1주일", "1개월", "3개월", "6개월", "1년"}));
    }
};

QTEST_GUILESS_MAIN(PeriodShortcutsTest)
#include "PeriodShortcutsTest.moc"
