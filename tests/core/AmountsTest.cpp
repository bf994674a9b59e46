/*
 * Pins down how amounts held as text are cleaned, formatted, rounded and converted to 64-bit
 * integers, and how integer arithmetic reports overflow. Formatting and conversion round
 * differently, half away from zero in one and half to even in the other, so they are not
 * interchangeable. Text that is no number raises ConversionError, while arithmetic that leaves the
 * 64-bit range raises AmountOverflow. The last part computes the largest whole amount a numeric
 * column can hold and tests values on and just past that limit.
 */
#include "core/Amounts.h"

#include <QTest>

class AmountsTest : public QObject
{
    Q_OBJECT

private slots:
    void stripCommas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped") << "1,234,567" << "1234567";
        QTest::newRow("fraction kept") << "1,234.50" << "1234.50";
        QTest::newRow("empty") << "" << "0";
        // The empty check has to come after the commas are removed: "," leaves nothing, and
        // nothing becomes "0".
        QTest::newRow("lone comma") << "," << "0";
        // Blanks survive here; the functions that parse the number are the ones that ignore them
        // at the ends.
        QTest::newRow("other characters untouched") << " -1,000 " << " -1000 ";
    }

    void stripCommas()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StripCommas(text), expected);
    }

    void formatAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << "1234567" << "1,234,567";
        QTest::newRow("with .00") << "1234567.00" << "1,234,567";
        // Rounding comes before grouping: 999.5 becomes 1000, which then needs a comma that 999
        // did not.
        QTest::newRow("half up") << "999.5" << "1,000";
        QTest::newRow("negative") << "-1234" << "-1,234";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("half away from zero") << "2.5" << "3";
        // Halves go away from zero on both sides, so -2.5 gives -3. Adding 0.5 and rounding down
        // would give -2.
        QTest::newRow("negative half away from zero") << "-2.5" << "-3";
        QTest::newRow("below half") << "2.4999" << "2";
        // The sign must go when the rounded value is zero, or the result would read "-0".
        QTest::newRow("small negative is zero") << "-0.4" << "0";
        QTest::newRow("three digits") << "999" << "999";
        QTest::newRow("past 32 bits") << "3000000000" << "3,000,000,000";
        QTest::newRow("negative past 32 bits") << "-2147483649" << "-2,147,483,649";
        // This is 2^53 + 1, which a double cannot hold; passing through one would end in 992. The
        // digits have to be handled exactly.
        QTest::newRow("exact past 2^53") << "9007199254740993" << "9,007,199,254,740,993";
        QTest::newRow("surrounding blanks") << " 1500 " << "1,500";
        QTest::newRow("exponent") << "1.5E3" << "1,500";
        QTest::newRow("no integer digits") << ".5" << "1";
    }

    void formatAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FormatAmount(text), expected);
    }

    void formatWholeNumber_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("thousand") << qint64(-1000) << "-1,000";
        QTest::newRow("running total past 2^31") << qint64(3000000000) << "3,000,000,000";
        // The smallest value has no positive counterpart in 64 bits, so its digits cannot be
        // obtained by simply negating it.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
    }

    void formatWholeNumber()
    {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        // The cast picks the integer overload. qint64 and std::int64_t may be different types of
        // the same size, and without it the call could be ambiguous.
        QCOMPARE(FormatAmount(std::int64_t(value)), expected);
    }

    void amountToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow(".00 dropped") << "1500.00" << qint64(1500);
        // A half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14. FormatAmount would
        // turn 12.5 into 13.
        QTest::newRow("half to even, down") << "12.5" << qint64(12);
        QTest::newRow("half to even, up") << "13.5" << qint64(14);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("last three dropped after .00") << "1.005" << qint64(1);
        QTest::newRow("negative half to even") << "-2.5" << qint64(-2);
        QTest::newRow("more than half") << "2.51" << qint64(3);
        // The tie rule applies to an exact half only. Any later nonzero digit counts, so 2.5000001
        // rounds up to 3 although 2.5 would give 2.
        QTest::newRow("just over half") << "2.5000001" << qint64(3);
        QTest::newRow("plain") << "-42" << qint64(-42);
        QTest::newRow("past 32 bits") << "3000000000.00" << qint64(3000000000);
        QTest::newRow("surrounding blanks") << " 77 " << qint64(77);
    }

    void amountToInt()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(qint64(AmountToInt(text)), expected);
    }

    void notNumbers_data()
    {
        QTest::addColumn<QString>("text");
        // Grouped text is refused here, so commas have to be taken out with StripCommas first.
        QTest::newRow("grouping comma") << "1,000";
        QTest::newRow("letters") << "abc";
        QTest::newRow("lone sign") << "-";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("inner blank") << "1 000";
        // General floating-point parsers often accept "inf" and "nan"; an amount must not.
        QTest::newRow("infinity") << "inf";
        QTest::newRow("not a number") << "nan";
        // Twenty digits that are too large for 64 bits count as bad text, so the error is
        // ConversionError and not AmountOverflow.
        QTest::newRow("beyond 64 bits") << "99999999999999999999";
        QTest::newRow("decimal comma") << "12,5";
    }

    void notNumbers()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ConversionError, FormatAmount(text));
        QVERIFY_THROWS_EXCEPTION(ConversionError, AmountToInt(text));
        // The macros above prove the exception's type; this second call catches the object to
        // check that it carries the input unchanged, both alone and inside the message.
        try {
            FormatAmount(text);
        } catch (const ConversionError& e) {
            QCOMPARE(e.text(), text);
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("'%1' is not a valid number").arg(text));
        }
    }

    // ---- exact arithmetic ----

    void checkedArithmetic_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("overflows");
        // Ignored when overflows is true; those rows carry 0 merely to fill the column.
        QTest::addColumn<qint64>("expected");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("add") << "add" << qint64(4000000000) << qint64(-1) << false << qint64(3999999999);
        QTest::newRow("add up to the largest") << "add" << max - 1 << qint64(1) << false << max;
        QTest::newRow("add past the largest") << "add" << max << qint64(1) << true << qint64(0);
        QTest::newRow("add below the smallest") << "add" << min << qint64(-1) << true << qint64(0);
        // 10^17 won scaled by 100 for NUMERIC(p,2) is where a wrap used to begin.
        QTest::newRow("two large balances") << "add" << qint64(5000000000000000000) << qint64(5000000000000000000) << true
                                            << qint64(0);
        QTest::newRow("sub") << "sub" << qint64(-5) << qint64(7) << false << qint64(-12);
        QTest::newRow("sub to the smallest") << "sub" << min + 1 << qint64(1) << false << min;
        QTest::newRow("sub below the smallest") << "sub" << min << qint64(1) << true << qint64(0);
        // 0 minus the smallest is 2^63, one more than the largest value, so subtracting can
        // overflow even from zero.
        QTest::newRow("sub the smallest from zero") << "sub" << qint64(0) << min << true << qint64(0);
        QTest::newRow("sub past the largest") << "sub" << max << qint64(-1) << true << qint64(0);
        QTest::newRow("mul") << "mul" << qint64(-3) << qint64(100) << false << qint64(-300);
        // 10^17 times 100 is 10^19, above the limit of about 9.22 * 10^18.
        QTest::newRow("mul scaling 10^17 by 100") << "mul" << qint64(100000000000000000) << qint64(100) << true << qint64(0);
        QTest::newRow("mul the largest by 100") << "mul" << max << qint64(100) << true << qint64(0);
        // Same missing counterpart as above, reached by multiplication; the abs row at the end
        // meets it again.
        QTest::newRow("mul the smallest by -1") << "mul" << min << qint64(-1) << true << qint64(0);
        QTest::newRow("mul by zero") << "mul" << min << qint64(0) << false << qint64(0);
        QTest::newRow("abs") << "abs" << qint64(-42) << qint64(0) << false << qint64(42);
        QTest::newRow("abs of the smallest") << "abs" << min << qint64(0) << true << qint64(0);
    }

    void checkedArithmetic()
    {
        QFETCH(QString, op);
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, overflows);
        QFETCH(qint64, expected);
        // Any name other than the three tested ends in CheckedAbs, which ignores b. A new
        // operation needs its own branch here, or its rows would silently test abs.
        auto apply = [&]() -> std::int64_t {
            if (op == QLatin1String("add"))
                return CheckedAdd(a, b);
            if (op == QLatin1String("sub"))
                return CheckedSub(a, b);
            if (op == QLatin1String("mul"))
                return CheckedMul(a, b);
            return CheckedAbs(a);
        };
        if (!overflows) {
            QCOMPARE(qint64(apply()), expected);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(AmountOverflow, apply());
        // Called again because the text of the exception can be examined only on a caught object.
        try {
            apply();
        } catch (const AmountOverflow& e) {
            // A message the user can read, and the same text through what().
            QVERIFY(e.message().contains(QStringLiteral("9,223,372,036,854,775,807")));
            QCOMPARE(QString::fromStdString(e.what()), e.message());
        }
    }

    void numericWholeLimit_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::addColumn<qint64>("storageMax");
        QTest::addColumn<qint64>("expected");  // -1: no bound
        const qint64 int64Max = std::numeric_limits<qint64>::max();
        // 15 digits less 2 decimals leave 13 whole digits, so the limit is thirteen nines. The
        // storage bound divided by 100 is larger and does not matter.
        QTest::newRow("NUMERIC(15,2)") << 15 << 2 << int64Max << qint64(9999999999999);
        QTest::newRow("NUMERIC(18,2)") << 18 << 2 << int64Max << qint64(9999999999999999);
        QTest::newRow("NUMERIC(18,0)") << 18 << 0 << int64Max << qint64(999999999999999999);
        QTest::newRow("NUMERIC(18,4)") << 18 << 4 << int64Max << qint64(99999999999999);
        // The declared digits would allow more than the scaled value fits in 64 bits.
        QTest::newRow("NUMERIC(19,0)") << 19 << 0 << int64Max << int64Max;
        // 36 whole digits are declared, but the value is stored multiplied by 100, so the bound is
        // 9223372036854775807 / 100 = 92233720368547758, rounded down.
        QTest::newRow("DECIMAL(38,2)") << 38 << 2 << int64Max << qint64(92233720368547758);
        // A precision of 0 means none was declared, and the storage bound alone decides.
        QTest::newRow("undeclared precision, scale 2") << 0 << 2 << int64Max << qint64(92233720368547758);
        // 9 - 2 = 7 digits give 9999999, which is below 2147483647 / 100 = 21474836, so the
        // declared digits decide.
        QTest::newRow("NUMERIC(9,2) kept in 32 bits") << 9 << 2 << qint64(2147483647) << qint64(9999999);
        QTest::newRow("NUMERIC(9,4) kept in 32 bits") << 9 << 4 << qint64(2147483647) << qint64(99999);
        QTest::newRow("no whole digits") << 2 << 2 << int64Max << qint64(0);
        // 10^19 is itself beyond 64 bits, so no whole amount except 0 fits; the power of ten must
        // not be computed with a wrap.
        QTest::newRow("scale past 64 bits") << 0 << 19 << int64Max << qint64(0);
        QTest::newRow("negative scale") << 18 << -2 << int64Max << qint64(-1);
    }

    void numericWholeLimit()
    {
        QFETCH(int, precision);
        QFETCH(int, scale);
        QFETCH(qint64, storageMax);
        QFETCH(qint64, expected);
        const std::optional<std::int64_t> limit = NumericWholeLimit(precision, scale, storageMax);
        // The table's -1 stands for an empty optional, which differs from a limit of 0: no bound
        // against no room for whole amounts.
        if (expected < 0) {
            QVERIFY(!limit);
            return;
        }
        QVERIFY(limit);
        QCOMPARE(qint64(*limit), expected);
        // The limit is inclusive and the same on both sides of zero.
        QVERIFY(FitsLimit(*limit, *limit));
        QVERIFY(FitsLimit(-*limit, *limit));
        // With the limit at the largest 64-bit value, adding 1 in the test itself would overflow,
        // so the outside checks are left out there.
        if (*limit < std::numeric_limits<qint64>::max()) {
            QVERIFY(!FitsLimit(*limit + 1, *limit));
            QVERIFY(!FitsLimit(-*limit - 1, *limit));
        }
    }
};

QTEST_GUILESS_MAIN(AmountsTest)
#include "AmountsTest.moc"
