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
        QTest::newRow("lone comma") << "," << "0";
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
        QTest::newRow("half up") << "999.5" << "1,000";
        QTest::newRow("negative") << "-1234" << "-1,234";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("half away from zero") << "2.5" << "3";
        QTest::newRow("negative half away from zero") << "-2.5" << "-3";
        QTest::newRow("below half") << "2.4999" << "2";
        QTest::newRow("small negative is zero") << "-0.4" << "0";
        QTest::newRow("three digits") << "999" << "999";
        QTest::newRow("past 32 bits") << "3000000000" << "3,000,000,000";
        QTest::newRow("negative past 32 bits") << "-2147483649" << "-2,147,483,649";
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
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
    }

    void formatWholeNumber()
    {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatAmount(std::int64_t(value)), expected);
    }

    void amountToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow(".00 dropped") << "1500.00" << qint64(1500);
        QTest::newRow("half to even, down") << "12.5" << qint64(12);
        QTest::newRow("half to even, up") << "13.5" << qint64(14);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("last three dropped after .00") << "1.005" << qint64(1);
        QTest::newRow("negative half to even") << "-2.5" << qint64(-2);
        QTest::newRow("more than half") << "2.51" << qint64(3);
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
        QTest::newRow("grouping comma") << "1,000";
        QTest::newRow("letters") << "abc";
        QTest::newRow("lone sign") << "-";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("inner blank") << "1 000";
        QTest::newRow("infinity") << "inf";
        QTest::newRow("not a number") << "nan";
        QTest::newRow("beyond 64 bits") << "99999999999999999999";
        QTest::newRow("decimal comma") << "12,5";
    }

    void notNumbers()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ConversionError, FormatAmount(text));
        QVERIFY_THROWS_EXCEPTION(ConversionError, AmountToInt(text));
        try {
            FormatAmount(text);
        } catch (const ConversionError& e) {
            QCOMPARE(e.text(), text);
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("'%1' is not a valid number").arg(text));
        }
    }
};

QTEST_GUILESS_MAIN(AmountsTest)
#include "AmountsTest.moc"
