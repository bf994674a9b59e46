/*
 * Checks the rules that turn a grid row and a mapping of settings into a planned write, using
 * grids built in memory and no database. The small parsers read a setting as a column number, a
 * percentage or a price, and CheckMapping reports a setting the chosen insert cannot use. BasicRow
 * and DetailRow then build a RowPlan, and UpsertSql makes the statement from a list of column
 * names. Detail numbering depends on earlier rows, so DetailRow takes a DetailState that must be
 * handed on from row to row in grid order.
 */
#include "core/GridModel.h"
#include "import/ImportMapping.h"
#include "import/ImportRules.h"

#include <QTest>

#include <memory>

namespace {

using F = MapField;

// A grid as a load leaves it: row 1 the headings, data from row 2; cells by column number.
std::unique_ptr<GridModel> gridOf(const std::vector<std::vector<std::pair<int, QString>>>& rows, int cols = 40)
{
    // Entry r lands in grid row r + 2, so two rows are added to the size: one entry gives rows 0
    // to 2. Columns are used from 1, hence cols + 1. Nothing is written to rows 0 and 1 here.
    auto grid = std::make_unique<GridModel>(static_cast<int>(rows.size()) + 2, cols + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (const auto& [c, text] : rows[r])
            grid->setCell(c, static_cast<int>(r) + 2, text);
    return grid;
}

// Columns and values are parallel lists, so the name's index finds its value. A column left out of
// the plan gives "<absent>", which keeps it apart from one planned with an empty or zero value.
QString valueOf(const RowPlan& plan, const QString& column)
{
    const qsizetype i = plan.columns.indexOf(column);
    return i < 0 ? QStringLiteral("<absent>") : plan.values.at(i).toString();
}

} // namespace

// Each test calls the rule functions directly and builds its own mapping and state, so the tests
// can run in any order.
class ImportRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The result is rounded to whole tens, a half going to the even ten. 50% of 1,250 is 625, or
    // 62.5 tens, which gives 620; 50% of 1,350 is 675, or 67.5 tens, which gives 680. Away from a
    // half the nearest ten wins: 50% of 1,234 is 617 and gives 620.
    void percentagePricesRoundToTenWonHalvesToEven_data()
    {
        QTest::addColumn<long long>("consumer");
        QTest::addColumn<int>("percent");
        QTest::addColumn<long long>("price");
        QTest::newRow("80% of 1,550") << 1550LL << 80 << 1240LL;
        QTest::newRow("50% of 1,250 (half, down to even)") << 1250LL << 50 << 620LL;
        QTest::newRow("50% of 1,350 (half, up to even)") << 1350LL << 50 << 680LL;
        QTest::newRow("90% of 1,000") << 1000LL << 90 << 900LL;
        QTest::newRow("no consumer price") << 0LL << 90 << 0LL;
        QTest::newRow("above half") << 1234LL << 50 << 620LL;
        QTest::newRow("110%") << 999LL << 110 << 1100LL;
    }
    void percentagePricesRoundToTenWonHalvesToEven()
    {
        QFETCH(long long, consumer);
        QFETCH(int, percent);
        QFETCH(long long, price);
        QCOMPARE(PercentPrice(consumer, percent), price);
    }

    // Column numbers start at 1 and may have blanks around them, so "0" is no column. Percentages
    // are whole numbers with a percent sign. A price rounds its fraction half to even (1550.5
    // gives 1550, 1551.5 gives 1552), an empty one counts as 0, and a thousands comma makes it
    // unreadable.
    void settingsReadAsColumnsOrPercentages()
    {
        QCOMPARE(ColumnNumber(QStringLiteral(" 12 ")), std::optional<int>(12));
        QCOMPARE(ColumnNumber(QString()), std::nullopt);
        QCOMPARE(ColumnNumber(QStringLiteral("0")), std::nullopt);
        QCOMPARE(ColumnNumber(QStringLiteral("A")), std::nullopt);
        QCOMPARE(ColumnNumber(QStringLiteral("80%")), std::nullopt);
        QCOMPARE(Percentage(QStringLiteral("80%")), std::optional<int>(80));
        QCOMPARE(Percentage(QStringLiteral("%")), std::nullopt);
        QCOMPARE(Percentage(QStringLiteral("8.5%")), std::nullopt);
        QCOMPARE(ConsumerPrice(QStringLiteral("1550.5")), std::optional<long long>(1550));
        QCOMPARE(ConsumerPrice(QStringLiteral("1551.5")), std::optional<long long>(1552));
        QCOMPARE(ConsumerPrice(QString()), std::optional<long long>(0));
        QCOMPARE(ConsumerPrice(QStringLiteral("1,550")), std::nullopt);
    }

    // Each setting the insert reads as a column number is named when it is not one.
    void badSettingsAreNamedBeforeAnyRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("barWork");
        QTest::addColumn<QString>("message");
        // The enum values travel as int because the test table's columns are declared as int; the
        // test casts them back. An empty message means the setting is accepted.
        const auto basic = int(InsertKind::Basic), detail = int(InsertKind::Detail);
        QTest::newRow("basic PDCODE empty") << basic << int(F::PDCODE) << QString() << 1 << QStringLiteral("설정 PDCODE 이(가) 열 번호가 아닙니다");
        QTest::newRow("basic GYUKUK text") << basic << int(F::GYUKUK) << QStringLiteral("C") << 1 << QStringLiteral("설정 GYUKUK 이(가) 열 번호가 아닙니다");
        QTest::newRow("basic MIBUYER text") << basic << int(F::MIBUYER) << QStringLiteral("x") << 1 << QStringLiteral("설정 MIBUYER 이(가) 열 번호가 아닙니다");
        // The same "0" is judged by kind of insert: the basic one takes it as the value 0 for
        // INDANGA, while the detail one insists on a column there.
        QTest::newRow("basic INDANGA 0 is a value") << basic << int(F::INDANGA) << QStringLiteral("0") << 1 << QString();
        QTest::newRow("basic INDANGA text") << basic << int(F::INDANGA) << QStringLiteral("x") << 1 << QStringLiteral("설정 INDANGA 이(가) 열 번호나 0이 아닙니다");
        QTest::newRow("basic ignores PUMBUN1") << basic << int(F::PUMBUN1) << QString() << 1 << QString();
        QTest::newRow("detail PUMBUN1 empty") << detail << int(F::PUMBUN1) << QString() << 1 << QStringLiteral("설정 PUMBUN1 이(가) 열 번호가 아닙니다");
        QTest::newRow("detail INDANGA 0") << detail << int(F::INDANGA) << QStringLiteral("0") << 1 << QStringLiteral("설정 INDANGA 이(가) 열 번호가 아닙니다");
        QTest::newRow("detail PMDG03 text") << detail << int(F::PMDG03) << QStringLiteral("abc") << 1 << QStringLiteral("설정 PMDG03 이(가) 열 번호나 퍼센트(예. 80%)가 아닙니다");
        QTest::newRow("detail PMDG05 percent") << detail << int(F::PMDG05) << QStringLiteral("90%") << 1 << QString();
        // Which barcode setting is required depends on BarWork: 3 needs BARCODE2, while 1 accepts
        // an empty BARCODE1 because the product code can stand in for it.
        QTest::newRow("detail BarWork 3 needs BARCODE2") << detail << int(F::BARCODE2) << QString() << 3 << QStringLiteral("설정 BARCODE2 이(가) 열 번호가 아닙니다");
        QTest::newRow("detail BarWork 1 BARCODE1 empty") << detail << int(F::BARCODE1) << QString() << 1 << QString();
        QTest::newRow("detail PMDG01 needs SBJAMT") << detail << int(F::SBJAMT) << QString() << 1 << QStringLiteral("설정 SBJAMT 이(가) 열 번호나 0이 아닙니다");
        QTest::newRow("detail PUMBUN2 anything") << detail << int(F::PUMBUN2) << QStringLiteral("아무거나") << 1 << QString();
    }
    void badSettingsAreNamedBeforeAnyRow()
    {
        QFETCH(int, kind);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, barWork);
        QFETCH(QString, message);
        ImportMapping m = ImportMapping::defaults();
        // The untouched defaults must pass first. Otherwise a message further down could come from
        // some other setting than the one this row of the table changes.
        QCOMPARE(CheckMapping(InsertKind(kind), m), QString());
        m[F(field)] = text;
        m.barWork = barWork;
        QCOMPARE(CheckMapping(InsertKind(kind), m), message);
    }

    // An empty cell drops its column from the plan instead of writing an empty value, so two rows
    // under one mapping can give different column lists.
    void basicRowCollectsItsColumnsInOrder()
    {
        ImportMapping m = ImportMapping::defaults();
        // With MIBUYER read from column 5, the first row, which has nothing there, leaves the
        // column out, and the second, with "M9", includes it.
        m[F::MIBUYER] = QStringLiteral("5");
        m[F::TAXGB] = QStringLiteral("BD");
        const auto grid = gridOf({{{1, QStringLiteral(" P001 ")}, {2, QStringLiteral("커피")}, {4, QStringLiteral("J1")},
                                        {9, QStringLiteral("700")}, {11, QStringLiteral("1000")}},
                                       {{1, QStringLiteral("P002")}, {2, QStringLiteral("차")}, {3, QStringLiteral("1kg")},
                                        {5, QStringLiteral("M9")}, {7, QStringLiteral("EA")}}});
        const RowPlan first = BasicRow(*grid, 2, m);
        // The list is compared with its order, since values are matched to columns by position.
        // Columns 3 and 7 are empty in this row, so GYUKUK and INDANWE are missing.
        QCOMPARE(first.columns, (QStringList{"PDCODE", "PRODNM", "PRODNMGJ", "MEQTY", "JJSCD", "INDANGA", "SILWONGA", "SBJAMT",
                                             "CRTID", "MODID", "TAXGB", "JJJGQTY", "HGJGQTY", "NEWDRDT", "MODDT"}));
        // The cell holds " P001 " with blanks; the plan has the trimmed code.
        QCOMPARE(valueOf(first, "PDCODE"), QStringLiteral("P001"));
        QCOMPARE(valueOf(first, "TAXGB"), QStringLiteral("NO"));
        // MODDT is a constant, not the time of the run, so a repeated import writes the same
        // value.
        QCOMPARE(valueOf(first, "MODDT"), QStringLiteral("2014-07-01 00:00:00"));
        const RowPlan second = BasicRow(*grid, 3, m);
        QCOMPARE(second.columns, (QStringList{"PDCODE", "PRODNM", "PRODNMGJ", "GYUKUK", "INDANWE", "MEQTY", "MIBUYER", "CRTID",
                                              "MODID", "TAXGB", "JJJGQTY", "HGJGQTY", "NEWDRDT", "MODDT"}));
        // "0" writes the value 0 without a cell.
        m[F::INDANGA] = QStringLiteral("0");
        m[F::SBJAMT] = QStringLiteral("0");
        // An empty setting removes its column altogether, unlike "0", which keeps the column and
        // writes zero.
        m[F::CRTID] = QString();
        // Row 3 has no cells in columns 9 and 11, so these zeros can only come from the settings.
        const RowPlan zero = BasicRow(*grid, 3, m);
        QCOMPARE(valueOf(zero, "INDANGA"), QStringLiteral("0"));
        QCOMPARE(valueOf(zero, "SILWONGA"), QStringLiteral("0"));
        QCOMPARE(valueOf(zero, "SBJAMT"), QStringLiteral("0"));
        QCOMPARE(valueOf(zero, "CRTID"), QStringLiteral("<absent>"));
    }

    // Detail numbers count rows of one product; with barcodes in columns they are the BarWork.
    void detailNumbersFollowTheProductCode()
    {
        const ImportMapping m = ImportMapping::defaults();
        const auto grid = gridOf({{{1, "A001"}}, {{1, "A001"}}, {{1, "A001"}}, {{1, "A002"}}, {{1, "A001"}}});
        // One state serves the whole loop. With a new one for each row, every row would be number
        // 1.
        DetailState state;
        QList<int> seqs;
        for (int r = 2; r <= 6; ++r)
            seqs << valueOf(DetailRow(*grid, r, m, state), "SEQNO").toInt();
        // The count restarts whenever the code differs from the row before. The last A001 follows
        // A002 and gets 1 again, not 4, so rows of one product have to stand together in the
        // sheet.
        QCOMPARE(seqs, (QList<int>{1, 2, 3, 1, 1}));

        // With barcodesInColumns the number no longer comes from counting: the first row seen with
        // a fresh state is already 3, the BarWork.
        ImportMapping columns = m;
        columns.barcodesInColumns = true;
        columns.barWork = 3;
        const auto wide = gridOf({{{1, "A001"}, {32, "B2"}, {33, "B3"}}});
        DetailState s2;
        QCOMPARE(valueOf(DetailRow(*wide, 2, columns, s2), "SEQNO"), QStringLiteral("3"));
    }

    // BarWork 1 takes BARCODE1 and falls back to the product code cell as it stands: "[A01]" is
    // kept as the barcode while PDCODE becomes "A01". BarWork 2 takes BARCODE2, and only when it
    // is filled and differs from BARCODE1.
    void barcodeByBarWork_data()
    {
        QTest::addColumn<int>("barWork");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("b1");
        QTest::addColumn<QString>("b2");
        QTest::addColumn<QString>("barcode");  // empty: passed over
        QTest::addColumn<QString>("pdcode");
        QTest::newRow("1 with BARCODE1") << 1 << "A01" << "0880123" << "" << "0880123" << "A01";
        QTest::newRow("1 without BARCODE1 keeps brackets") << 1 << "[A01]" << "" << "" << "[A01]" << "A01";
        QTest::newRow("1 BARCODE1 equal to code") << 1 << "880" << "880" << "" << "880" << "880";
        QTest::newRow("2 empty BARCODE2") << 2 << "A01" << "111" << "" << "" << "";
        QTest::newRow("2 BARCODE2 equal to BARCODE1") << 2 << "A01" << "111" << "111" << "" << "";
        QTest::newRow("2 own BARCODE2") << 2 << "A01" << "111" << "222" << "222" << "A01";
    }
    void barcodeByBarWork()
    {
        QFETCH(int, barWork);
        QFETCH(QString, code);
        QFETCH(QString, b1);
        QFETCH(QString, b2);
        QFETCH(QString, barcode);
        QFETCH(QString, pdcode);
        ImportMapping m = ImportMapping::defaults();
        m.barWork = barWork;
        // Under the default mapping column 1 is the product code, 31 is BARCODE1 and 32 is
        // BARCODE2.
        const auto grid = gridOf({{{1, code}, {31, b1}, {32, b2}}});
        DetailState state;
        const RowPlan plan = DetailRow(*grid, 2, m, state);
        if (barcode.isEmpty()) {
            QCOMPARE(plan.outcome, RowPlan::Outcome::PassOver);
            QCOMPARE(state.seq, 1);  // a row passed over still counts
        } else {
            QCOMPARE(plan.outcome, RowPlan::Outcome::Write);
            QCOMPARE(valueOf(plan, "BARCODE"), barcode);
            QCOMPARE(valueOf(plan, "PDCODE"), pdcode);
        }
    }

    void detailRowNamesAndPrices()
    {
        ImportMapping m = ImportMapping::defaults();
        // A percentage is taken of the consumer price in column 11, so 90% of 1000 gives 900. The
        // empty PMDG04 setting below drops that column.
        m[F::PMDG05] = QStringLiteral("90%");
        m[F::PMDG04] = QString();
        // The name is cut at the underscore, so "Coffee_500g" is planned as "Coffee".
        const auto grid = gridOf({{{1, "C1"}, {2, "Coffee_500g"}, {7, "EA"}, {9, "700"}, {11, "1000"}, {12, "음료"}, {18, "850"}},
                                       {{1, "C2"}, {2, "Tea"}, {7, "EA"}, {9, "700"}}});
        DetailState state;
        const RowPlan plan = DetailRow(*grid, 2, m, state);
        QCOMPARE(valueOf(plan, "PRODNM"), QStringLiteral("Coffee"));
        QCOMPARE(valueOf(plan, "PMDG05"), QStringLiteral("900"));
        QCOMPARE(valueOf(plan, "PMDG02"), QStringLiteral("850"));
        QCOMPARE(valueOf(plan, "PMDG04"), QStringLiteral("<absent>"));
        QCOMPARE(valueOf(plan, "PUMBUN1"), QStringLiteral("음료"));
        // Only the first six and last twelve columns are compared by position; the price columns
        // between them depend on the mapping.
        QCOMPARE(plan.columns.mid(0, 6), (QStringList{"SEQNO", "PDCODE", "BARCODE", "PUMBUN1", "PRODNM", "JRGJY"}));
        QCOMPARE(plan.columns.mid(plan.columns.size() - 12),
                 (QStringList{"INDANWE", "DANWE", "QTY", "MEQTY", "TAXMJ", "BPBG", "CRTID", "MODID", "CRTDT", "MODDT", "INDANGA", "SILWONGA"}));
        // Without a cell in column 11 SBJAMT is left out, yet the percentage price is still
        // written, as 90% of nothing, which is 0.
        const RowPlan noPrice = DetailRow(*grid, 3, m, state);
        QCOMPARE(valueOf(noPrice, "SBJAMT"), QStringLiteral("<absent>"));
        QCOMPARE(valueOf(noPrice, "PMDG05"), QStringLiteral("0"));
        QCOMPARE(valueOf(noPrice, "PUMBUN1"), QStringLiteral("<absent>"));
    }

    // PMDG01 is the consumer price unless the first two price cells say "0" and the third has one.
    void firstSalesPriceRule_data()
    {
        // The first three price cells are columns 17 to 19. Even a filled first cell is not used:
        // 900 still gives the consumer price 1000. Only "0", "0", "800" gives 800, and an empty
        // second cell does not count as "0".
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<QString>("p3");
        QTest::addColumn<QString>("pmdg01");
        QTest::newRow("own price") << "900" << "0" << "800" << "1000";
        QTest::newRow("second has a price") << "0" << "850" << "800" << "1000";
        QTest::newRow("third takes over") << "0" << "0" << "800" << "800";
        QTest::newRow("all zero") << "0" << "0" << "0" << "1000";
        QTest::newRow("second empty") << "0" << "" << "800" << "1000";
    }
    void firstSalesPriceRule()
    {
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(QString, p3);
        QFETCH(QString, pmdg01);
        const ImportMapping m = ImportMapping::defaults();
        const auto grid = gridOf({{{1, "C1"}, {11, "1000"}, {17, p1}, {18, p2}, {19, p3}}});
        DetailState state;
        QCOMPARE(valueOf(DetailRow(*grid, 2, m, state), "PMDG01"), pmdg01);
    }

    // What the database's code page cannot hold, and a row without a product code, are refused.
    void rowsThatCannotBeWrittenAreRefused()
    {
        const ImportMapping m = ImportMapping::defaults();
        // Row 2 has a character outside the code page, row 3 has no code, and row 4 has a code
        // that is empty once the detail insert strips its brackets.
        const auto grid = gridOf({{{1, "E1"}, {2, QStringLiteral("커피😀")}}, {{2, "no code"}}, {{1, "[]"}}});
        DetailState state;
        const RowPlan emoji = DetailRow(*grid, 2, m, state);
        QCOMPARE(emoji.outcome, RowPlan::Outcome::Refuse);
        QCOMPARE(emoji.reason, QStringLiteral("코드 페이지 949로 쓸 수 없는 글자: 😀"));
        // Both inserts give the same reason for the same cell, and it shows the offending
        // character.
        QCOMPARE(BasicRow(*grid, 2, m).reason, QStringLiteral("코드 페이지 949로 쓸 수 없는 글자: 😀"));
        QCOMPARE(BasicRow(*grid, 3, m).outcome, RowPlan::Outcome::Refuse);
        QCOMPARE(DetailRow(*grid, 4, m, state).outcome, RowPlan::Outcome::Refuse);
        QCOMPARE(BasicRow(*grid, 4, m).outcome, RowPlan::Outcome::Write);  // the basic insert keeps brackets
    }

    // The MATCHING columns decide whether Firebird updates or inserts. A product is known by its
    // code alone, a detail by number and code together, so a wrongly numbered detail would
    // overwrite another one. There is one placeholder per column, in the order given.
    void upsertNamesItsColumnsAndKey()
    {
        QCOMPARE(UpsertSql(InsertKind::Basic, {"PDCODE", "PRODNM"}),
                 QStringLiteral("UPDATE OR INSERT INTO BAS_PRODUCT (PDCODE, PRODNM) VALUES (?, ?) MATCHING (PDCODE)"));
        QCOMPARE(UpsertSql(InsertKind::Detail, {"SEQNO", "PDCODE", "BARCODE"}),
                 QStringLiteral("UPDATE OR INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE) VALUES (?, ?, ?) MATCHING (SEQNO, PDCODE)"));
    }
};

// The guiless main needs no display. The moc include below it is required because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(ImportRulesTest)
#include "ImportRulesTest.moc"
