/*
 * Checks how stored codes turn into captions and back, how code lists and quoted SQL literals are
 * built, and how a span of dates becomes text bounds for voucher numbers. Most tests come in
 * pairs: Qt Test runs the _data slot first to build a table, then calls the slot of the same name
 * once for each row. The class holds no fields, so no test depends on what another has left
 * behind.
 */
#include "core/StoreCodes.h"

#include <QTest>

// addColumn and QFETCH pass values through Qt's metatype system; this lets a table hold a CodeSet.
Q_DECLARE_METATYPE(CodeSet)

class StoreCodesTest : public QObject
{
    Q_OBJECT

private slots:
    void caption_data()
    {
        // Values streamed into a row must match these columns in order, number and type. A string
        // literal is stored as a QString, which is the type QFETCH asks for.
        QTest::addColumn<CodeSet>("set");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::newRow("member") << CodeSet::PartnerKind << "MR" << "회원";
        // MC and MI read differently by set: 매출처 and 매입처 here, 매출 and 매입 as a BalanceSide. The
        // code alone does not decide the caption.
        QTest::newRow("sales customer") << CodeSet::PartnerKind << "MC" << "매출처";
        QTest::newRow("purchase supplier") << CodeSet::PartnerKind << "MI" << "매입처";
        QTest::newRow("purchase side") << CodeSet::BalanceSide << "MI" << "매입";
        QTest::newRow("sales side") << CodeSet::BalanceSide << "MC" << "매출";
        QTest::newRow("sales side, other code") << CodeSet::BalanceSide << "CA" << "매출";
        QTest::newRow("retail") << CodeSet::SalesChannel << "SM" << "소매";
        QTest::newRow("wholesale") << CodeSet::SalesChannel << "DM" << "도매";
        // Four codes share two captions, so the caption keeps sale or return but loses wholesale
        // or cash.
        QTest::newRow("wholesale sale") << CodeSet::SaleVoucherKind << "MJMC" << "매출";
        QTest::newRow("cash sale") << CodeSet::SaleVoucherKind << "CAMC" << "매출";
        QTest::newRow("wholesale return") << CodeSet::SaleVoucherKind << "MJBP" << "반품";
        QTest::newRow("cash return") << CodeSet::SaleVoucherKind << "CABP" << "반품";
        QTest::newRow("tax included") << CodeSet::TaxKind << "PO" << "포함";
        QTest::newRow("no tax") << CodeSet::TaxKind << "NO" << "없음";
        QTest::newRow("tax separate") << CodeSet::TaxKind << "BD" << "별도";
        QTest::newRow("receipt") << CodeSet::PaymentKind << "IG" << "외상수금";
        QTest::newRow("payment") << CodeSet::PaymentKind << "JG" << "외상지급";
        // A CHAR column pads its value with blanks.
        QTest::newRow("padded code") << CodeSet::SalesChannel << "SM  " << "소매";
        // Unknown codes list as they are stored, so a row with a code we never met is still readable.
        QTest::newRow("unknown code") << CodeSet::TaxKind << "ZZ" << "ZZ";
        // SM is 소매 only within SalesChannel. The lookup must not fall through to another set, so
        // here the code comes back as itself.
        QTest::newRow("code of another set") << CodeSet::TaxKind << "SM" << "SM";
        QTest::newRow("lower case is another code") << CodeSet::SalesChannel << "sm" << "sm";
        QTest::newRow("empty") << CodeSet::TaxKind << "" << "";
    }

    void caption()
    {
        QFETCH(CodeSet, set);
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QCOMPARE(CodeCaption(set, code), caption);
    }

    void captionCode_data()
    {
        QTest::addColumn<CodeSet>("set");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::newRow("retail") << CodeSet::SalesChannel << "소매" << "SM";
        QTest::newRow("wholesale") << CodeSet::SalesChannel << "도매" << "DM";
        QTest::newRow("tax separate") << CodeSet::TaxKind << "별도" << "BD";
        QTest::newRow("blanks around") << CodeSet::TaxKind << " 없음 " << "NO";
        // Two codes share the sales side; the program writes MC.
        QTest::newRow("shared caption gives the written code") << CodeSet::BalanceSide << "매출" << "MC";
        // Unlike CodeCaption, which hands back what it does not know, this direction gives an
        // empty string. A caller has to check for it before using the result as a code.
        QTest::newRow("unknown caption") << CodeSet::TaxKind << "면세" << "";
        QTest::newRow("caption of another set") << CodeSet::TaxKind << "소매" << "";
    }

    void captionCode()
    {
        QFETCH(CodeSet, set);
        QFETCH(QString, caption);
        QFETCH(QString, code);
        QCOMPARE(CaptionCode(set, caption), code);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<bool>("isSalesSide");
        QTest::newRow("MJBP") << "MJBP" << true << false;
        // The trailing blank must not count, or a return read from a padded column would pass for
        // a sale.
        QTest::newRow("CABP padded") << "CABP " << true << false;
        // MJMC and CAMC contain MC and CA but are not sales-side balances: the whole code has to
        // match, not a part of it.
        QTest::newRow("MJMC") << "MJMC" << false << false;
        QTest::newRow("CAMC") << "CAMC" << false << false;
        QTest::newRow("MC") << "MC" << false << true;
        QTest::newRow("CA") << "CA" << false << true;
        QTest::newRow("MI") << "MI" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void kinds()
    {
        QFETCH(QString, code);
        QFETCH(bool, isReturn);
        QFETCH(bool, isSalesSide);
        QCOMPARE(IsReturnVoucherKind(code), isReturn);
        QCOMPARE(IsSalesSideBalance(code), isSalesSide);
    }

    void setCodes()
    {
        // IN lists are built from these: every code of the set, each once, the written one first.
        QCOMPARE(SetCodes(CodeSet::BalanceSide), QStringList({"MI", "MC", "CA"}));
        // List equality includes the order, so moving a code within its set fails here even when
        // the members stay the same.
        QCOMPARE(SetCodes(CodeSet::SaleVoucherKind), QStringList({"MJMC", "CAMC", "MJBP", "CABP"}));
    }

    void sqlLiterals()
    {
        // What the sales and margin statements put in their IN lists and comparisons.
        QCOMPARE(store_codes::SqlLiterals({store_codes::WholesaleSale, store_codes::CashSale}), QStringLiteral("'MJMC', 'CAMC'"));
        QCOMPARE(store_codes::SqlLiterals({store_codes::SalesSide}), QStringLiteral("'MC'"));
        // No codes give no text at all, so a caller that puts the result into an IN list needs at
        // least one code.
        QCOMPARE(store_codes::SqlLiterals({}), QString());
    }

    void bounds_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        // A bound is the date as eight digits plus the lowest or highest pair of five-digit
        // groups, so a single day still spans all its numbers.
        QTest::newRow("one day") << QDate(2024, 1, 31) << QDate(2024, 1, 31) << "20240131-00000-00000"
                                 << "20240131-99999-99999";
        QTest::newRow("across a year end") << QDate(2023, 12, 1) << QDate(2024, 1, 5) << "20231201-00000-00000"
                                           << "20240105-99999-99999";
        QTest::newRow("leap day") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "20240201-00000-00000"
                                  << "20240229-99999-99999";
        QTest::newRow("invalid first") << QDate() << QDate(2024, 1, 1) << "" << "";
        // February 30 does not exist, so this QDate is invalid. One bad end empties both bounds,
        // even though the first day is good.
        QTest::newRow("invalid last") << QDate(2024, 1, 1) << QDate(2024, 2, 30) << "" << "";
        // The date itself is valid, but a fifth year digit breaks the text order: "100000101"
        // sorts before "20240101".
        QTest::newRow("year of five digits") << QDate(2024, 1, 1) << QDate(10000, 1, 1) << "" << "";
    }

    void bounds()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        const VoucherBounds b = VoucherNumberBounds(first, last);
        QCOMPARE(b.lower, lower);
        QCOMPARE(b.upper, upper);
    }

    // The bounds are compared as text by BETWEEN: both end days are inside, their neighbours outside.
    void boundsSelect_data()
    {
        QTest::addColumn<QString>("jpno");
        QTest::addColumn<bool>("inside");
        QTest::newRow("first voucher of the first day") << "20240110-00001-00001" << true;
        QTest::newRow("lowest number of the first day") << "20240110-00000-00000" << true;
        QTest::newRow("highest number of the last day") << "20240120-99999-99999" << true;
        QTest::newRow("a day in between") << "20240115-00123-04567" << true;
        QTest::newRow("day before") << "20240109-99999-99999" << false;
        QTest::newRow("day after") << "20240121-00000-00000" << false;
        // The month is compared before the day: "202402" is already above "202401", so day 05
        // being below 20 does not matter.
        QTest::newRow("a later month with a smaller day") << "20240205-00001-00001" << false;
    }

    void boundsSelect()
    {
        QFETCH(QString, jpno);
        QFETCH(bool, inside);
        const VoucherBounds b = VoucherNumberBounds(QDate(2024, 1, 10), QDate(2024, 1, 20));
        QCOMPARE(jpno >= b.lower && jpno <= b.upper, inside);
    }

    void reversedPeriodSelectsNothing()
    {
        // The ends are not swapped: lower starts with 20240120 and upper with 20240110, so no
        // number can satisfy both comparisons.
        const VoucherBounds b = VoucherNumberBounds(QDate(2024, 1, 20), QDate(2024, 1, 10));
        QVERIFY2(b.lower > b.upper, qPrintable(b.lower + " / " + b.upper));
    }

    void shortNumber_data()
    {
        QTest::addColumn<QString>("jpno");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full number") << "20240131-00012-00345" << "00012-00345";
        // The padding has to go before the tail is taken; the last eleven characters of the raw
        // value would be "12-00345" and three blanks.
        QTest::newRow("padded CHAR value") << "20240131-00012-00345   " << "00012-00345";
        QTest::newRow("shorter than a short number") << "123" << "123";
    }

    void shortNumber()
    {
        QFETCH(QString, jpno);
        QFETCH(QString, expected);
        QCOMPARE(ShortVoucherNumber(jpno), expected);
    }
};

// Runs without a GUI application, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(StoreCodesTest)
#include "StoreCodesTest.moc"
