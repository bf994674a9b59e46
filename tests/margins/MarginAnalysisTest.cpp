/*
 * Runs the margin queries against a test database and compares the results as the grid would print
 * them. The fixture is loaded once and a single connection serves every test, so the expected
 * figures all rest on the same few sales. Rows go from the query through a ReportModel with the
 * view's layout to text joined by "|", which checks formatting, column order and values together.
 * The last test sends the same model on to a workbook and reads the file back cell by cell.
 */
#include "TestDb.h"
#include "WorkbookReadBack.h"
#include "margins/MarginFixture.h"

#include "core/DataModule.h"
#include "core/ReportModel.h"
#include "core/XlsxExport.h"
#include "margins/MarginAnalysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using margin::View;
using margin_sql::Narrowing;

// addColumn<View>() and QFETCH(View, …) carry the value as a meta type. The macro specializes a
// global Qt template, so it has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(margin::View)
Q_DECLARE_METATYPE(margin_sql::Narrowing)

namespace {

// The default period of run(). The expected figures of the May tests depend on it, while June and
// January 2023 are passed explicitly.
const QDate kMay(2024, 5, 1);
const QDate kMayEnd(2024, 5, 31);

// The rows as the view's grid shows them, columns joined by "|"; sorted when the view has no order.
QStringList shown(View view, const std::vector<GridRow>& rows, bool sort = false)
{
    ReportModel model;
    model.setLayout(margin::LayoutFor(view));
    model.setRows(rows);
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.text(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    // Sorts the joined text, not the columns. "|" comes after digits and Latin letters, so a row
    // with an empty code lands last: "S2|…" and then "|매입처미지정…".
    if (sort)
        out.sort();
    return out;
}

// One text per column, empty where the layout shows no sum.
QStringList footers(View view, const std::vector<GridRow>& rows)
{
    ReportModel model;
    model.setLayout(margin::LayoutFor(view));
    model.setRows(rows);
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.footerText(c);
    return out;
}

} // namespace

// The margin analysis on the test server: the product view with its rates as the database computes
// them, the grouped views (sales only), the maker view, every narrowing, and the workbook export.
class MarginAnalysisTest : public QObject
{
    Q_OBJECT

    std::vector<GridRow> run(View view, QDate from = kMay, QDate to = kMayEnd, Narrowing narrowing = Narrowing::None,
                             const QString& key = {})
    {
        // Needs the connection that initTestCase() opens. An empty key goes with Narrowing::None.
        return margin::Run(m_dm, {view, from, to, narrowing, key});
    }

private slots:
    void initTestCase()
    {
        const FirebirdTarget target = testdb::create(QStringLiteral("margins"));
        testdb::run(target, QString::fromUtf8(margin_fixture::kFirebird));
        m_dm.OpenFirebird(target);
    }

    void productView()
    {
        // Not sorted here, so the order of the query is checked too: by product name, with the
        // empty name first. For M3 the cost price is 600 against sales of 1,000, but two pieces
        // cost 1,200, hence -200 and -20.
        const auto rows = run(View::Product);
        // 상품코드|상품명|규격|단위|묶음|분류명|매입거래처|제조사|판매수량|매입금액|판매금액|이익금액|마진율|현재고
        const QStringList expected{
            // No detail record: no name, cost 0, all of the sales as profit, no rate.
            "M4||||||||3|0|3,000|3,000||0",
            // Cost price above the sales total: rate 0, profit negative.
            "M2|고급펜|1.0mm|자루|1|필기구|한빛유통|모나미|1|12,000|10,000|-2,000|0|0",
            "M1|볼펜|0.7mm|자루|12|필기구|한빛유통|모나미|10|7,000|10,000|3,000|30|35",
            // The return counts here: 3 sold, 3,000.
            "M5|자|30cm|개|1|생활용품|바다물산|바른자|3|1,500|3,000|1,500|50|0",
            // Cost price below the sales total, cost total above it: a negative rate.
            "M3|지우개|소|개|1||바다물산||2|1,200|1,000|-200|-20|0",
        };
        // Only the three amounts have a footer: cost 0 + 12,000 + 7,000 + 1,500 + 1,200 = 21,700,
        // sales 27,000, and the difference 5,300. Quantity, rate and stock stay blank.
        QCOMPARE(shown(View::Product, rows), expected);
        QCOMPARE(footers(View::Product, rows),
                 (QStringList{"", "", "", "", "", "", "", "", "", "21,700", "27,000", "5,300", "", ""}));
    }

    void groupedViews_data()
    {
        // The sales amount comes before the cost here, the reverse of the product view. Shares are
        // cut to two decimals, not rounded: 20,000 / 28,000 is 71.428…, shown as 71.42, and 4,000
        // / 28,000 is 14.285…, shown as 14.28, so a view's shares can add up to less than 100.
        // Rates differ from the product view as well: the loss on M3 gives 0 instead of -20, and
        // M4 without a cost gives 100 instead of a blank.
        QTest::addColumn<View>("view");
        QTest::addColumn<QStringList>("rows");
        // Sales only (the return of M5 is left out): 28,000 in all. Shares are the database's.
        QTest::newRow("category") << View::Category
                                  << QStringList{"분류미지정|1,000|1,200|-200|0|3.57", "분류미지정|3,000|0|3,000|100|10.71",
                                                 "생활용품|4,000|2,000|2,000|50|14.28", "필기구|20,000|19,000|1,000|5|71.42"};
        QTest::newRow("customer") << View::Customer
                                  << QStringList{"C1|가나문구|20,000|19,000|1,000|5|71.42", "C2|다라상사|5,000|3,200|1,800|36|17.85",
                                                 "C3|매출처미지정|3,000|0|3,000|100|10.71"};
        QTest::newRow("supplier") << View::Supplier
                                  << QStringList{"S1|한빛유통|20,000|19,000|1,000|5|71.42", "S2|바다물산|5,000|3,200|1,800|36|17.85",
                                                 "|매입처미지정|3,000|0|3,000|100|10.71"};
        QTest::newRow("maker") << View::Maker
                               << QStringList{"J1|모나미|20,000|19,000|1,000|5|71.42", "J2|바른자|4,000|2,000|2,000|50|14.28",
                                              // No maker and no product at all fall in one group.
                                              "|제조사미지정|4,000|1,200|2,800|70|14.28"};
    }

    void groupedViews()
    {
        QFETCH(View, view);
        QFETCH(QStringList, rows);
        // Sorted on both sides, so the order of the groups is not part of this check.
        QCOMPARE(shown(view, run(view), true), rows);
    }

    void oneCategoryHoldsEveryShare()
    {
        // June has sales in one category only, so its 5,000 is the whole total and the share is
        // exactly 100; the rate is 1,500 / 5,000 = 30.
        const auto rows = run(View::Category, QDate(2024, 6, 1), QDate(2024, 6, 30));
        QCOMPARE(shown(View::Category, rows), (QStringList{"필기구|5,000|3,500|1,500|30|100"}));
    }

    void narrowing_data()
    {
        // "detail" is a position in the view's list of choices, so the same number means different
        // things: 1 is the product code in the product view and the group's own code in the
        // others. An unknown key gives no rows, not an error. The category view has no code
        // column, so D2 is recognized by its name.
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("detail");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("firstColumn");
        QTest::newRow("상품코드") << View::Product << 1 << "M5" << QStringList{"M5"};
        QTest::newRow("대분류") << View::Product << 2 << "D1" << QStringList{"M1", "M2"};
        QTest::newRow("매출처별") << View::Product << 3 << "C2" << QStringList{"M3", "M5"};
        QTest::newRow("매입처별") << View::Product << 4 << "S2" << QStringList{"M3", "M5"};
        QTest::newRow("제조사별") << View::Product << 5 << "J1" << QStringList{"M1", "M2"};
        QTest::newRow("unknown key") << View::Product << 1 << "없음" << QStringList{};
        QTest::newRow("category code") << View::Category << 1 << "D2" << QStringList{"생활용품"};
        QTest::newRow("customer code") << View::Customer << 1 << "C1" << QStringList{"C1"};
        QTest::newRow("supplier code") << View::Supplier << 1 << "S2" << QStringList{"S2"};
        QTest::newRow("maker code") << View::Maker << 1 << "J2" << QStringList{"J2"};
    }

    void narrowing()
    {
        QFETCH(View, view);
        QFETCH(int, detail);
        QFETCH(QString, key);
        QFETCH(QStringList, firstColumn);
        // The position counts from 0, so the list must be longer than it before NarrowingFor() is
        // asked.
        QCOMPARE(margin::DetailChoices(view).size() > detail, true);
        const auto rows = run(view, kMay, kMayEnd, margin::NarrowingFor(view, detail), key);
        QStringList got;
        for (const GridRow& row : rows)
            got << row.at(0).toString();
        // The expected codes are in code order, while the product view puts M2 before M1.
        got.sort();
        QCOMPARE(got, firstColumn);
    }

    void narrowedShareStaysAShareOfTheWholePeriod()
    {
        // The code narrows the rows, not the period's sales the share is taken of.
        const auto rows = run(View::Customer, kMay, kMayEnd, Narrowing::GroupKey, QStringLiteral("C3"));
        // 3,000 of the period's 28,000 is 10.71; taken of the narrowed rows alone it would be 100.
        QCOMPARE(shown(View::Customer, rows), (QStringList{"C3|매출처미지정|3,000|0|3,000|100|10.71"}));
    }

    void emptyPeriod()
    {
        // No sales must give no rows at all, neither a line of zeros nor an "unassigned" group,
        // and no failure over a total of nothing.
        for (View view : {View::Product, View::Category, View::Customer, View::Supplier, View::Maker})
            QVERIFY(run(view, QDate(2023, 1, 1), QDate(2023, 1, 31)).empty());
    }

    void exportWithBandsAndFooter()
    {
        ReportModel model;
        model.setLayout(margin::ProductLayout());
        model.setRows(run(View::Product));
        QTemporaryDir dir;
        // Only the name is checked here. A whole calendar month is shortened to "2026-12", and a
        // part of a month, as below, is written with both dates.
        QVERIFY(margin::ExportPath(dir.path(), View::Supplier, QDate(2026, 12, 1), QDate(2026, 12, 31))
                    .endsWith(QStringLiteral("/판매이익-매입처 2026-12.xlsx")));
        const QString path = margin::ExportPath(dir.path(), View::Product, QDate(2024, 5, 1), QDate(2024, 5, 20));
        QVERIFY2(path.endsWith(QStringLiteral("/판매이익-상품전체 2024-05-01~2024-05-20.xlsx")), qPrintable(path));
        const ExportResult result = ExportReportToXlsx(model, path, QStringLiteral("판매이익"));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));

        // Comes back as JSON: "cells" is a list of rows whose cells have a value "v" and a type
        // "t", beside the merged ranges and the freeze position.
        const QJsonObject book = readWorkbookBack(path);
        QVERIFY2(!book.isEmpty(), "the workbook could not be read back (is python3-openpyxl installed?)");
        const QJsonArray cells = book.value(QStringLiteral("cells")).toArray();
        // Bands, headers, five rows, the footer.
        QCOMPARE(cells.size(), 1 + 1 + 5 + 1);
        // Both indexes count from 0: row 0 holds the bands, 1 the headers, 2 to 6 the products in
        // query order (M4, M2, M1, M5, M3) and 7 the footer. A change in the product order moves
        // the rows checked below.
        const auto at = [&](int r, int c) { return cells.at(r).toArray().at(c).toObject(); };
        QCOMPARE(at(0, 0).value(QStringLiteral("v")).toString(), QStringLiteral("상품"));
        QCOMPARE(at(0, 3).value(QStringLiteral("v")).toString(), QStringLiteral("상품내용"));
        QCOMPARE(at(0, 13).value(QStringLiteral("v")).toString(), QStringLiteral("판매/재고"));
        QVERIFY2(book.value(QStringLiteral("merged")).toArray().contains(QStringLiteral("A1:C1")),
                 qPrintable(QJsonDocument(book.value(QStringLiteral("merged")).toArray()).toJson()));
        QVERIFY(book.value(QStringLiteral("merged")).toArray().contains(QStringLiteral("I1:M1")));
        QCOMPARE(at(1, 9).value(QStringLiteral("v")).toString(), QStringLiteral("매입금액"));
        // M1's row: numbers as numbers, the code as text.
        QCOMPARE(at(4, 0).value(QStringLiteral("v")).toString(), QStringLiteral("M1"));
        // openpyxl's type letters: "s" is a string, "n" a number. The cost must arrive as 7000,
        // not as the grid's text "7,000".
        QCOMPARE(at(4, 0).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
        QCOMPARE(at(4, 9).value(QStringLiteral("t")).toString(), QStringLiteral("n"));
        QCOMPARE(at(4, 9).value(QStringLiteral("v")).toDouble(), 7000.0);
        QCOMPARE(at(4, 12).value(QStringLiteral("v")).toDouble(), 30.0);
        QCOMPARE(at(6, 12).value(QStringLiteral("v")).toDouble(), -20.0);
        // The footer row: the sums as numbers under their columns.
        QCOMPARE(at(7, 9).value(QStringLiteral("v")).toDouble(), 21700.0);
        QCOMPARE(at(7, 10).value(QStringLiteral("v")).toDouble(), 27000.0);
        QCOMPARE(at(7, 11).value(QStringLiteral("v")).toDouble(), 5300.0);
        // Freezing at A3 keeps the two rows above it, bands and headers, in view while scrolling.
        QCOMPARE(book.value(QStringLiteral("freeze")).toString(), QStringLiteral("A3"));
    }

private:
    // Opened once in initTestCase() and shared by all tests, which only read through it.
    TDM m_dm;
};

// No GUI application is started: the model and the export have to work without one.
QTEST_GUILESS_MAIN(MarginAnalysisTest)
#include "MarginAnalysisTest.moc"
