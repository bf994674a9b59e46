/*
 * Checks the product history, the product lookup and the export file name on two databases, one
 * with the Firebird layout and one with the layout that the SQL Server statements expect. Most
 * tests are table-driven: a _data function lists a backend, the inputs and the expected rows, and
 * the test picks the matching connection through dm(). Grids are compared as joined text, with the
 * red rows and the value types checked separately. A generated history of 1100 lines covers
 * reading in chunks and reuse of one grid.
 */
#include "ProductFixture.h"
#include "TSqlCheck.h"
#include "TestDb.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "products/ProductExport.h"
#include "products/ProductHistory.h"
#include "products/ProductLookup.h"
#include "products/ProductSql.h"

#include <QColor>
#include <QTest>

#include <algorithm>

using product_sql::HistorySide;

// Lets the test tables carry this enum as a column type. The macro has to be at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(product_lookup::By)

namespace {

// The data rows of a grid, columns joined by "|".
QStringList shown(const GridModel& grid)
{
    // Uses the displayed texts, so number grouping and rounding are part of the comparison.
    QStringList rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows << grid.rowTexts(r).join(QLatin1Char('|'));
    return rows;
}

// The grid rows drawn red.
QList<int> redRows(const GridModel& grid)
{
    // A row without a colour yields an invalid QColor, which does not equal red. The numbers are
    // grid rows, so the first data row is 1.
    QList<int> rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (grid.rowForeground(r).value<QColor>() == QColor(Qt::red))
            rows << r;
    return rows;
}

// A product with more lines than the listing takes at a time: line i (from 0) is dated 2020-01-01
// plus i days and numbered J000000 + i; every 97th line and those at the chunk seams are returns.
const char* const kLongHistory = R"(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 1100) DO BEGIN
    INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, ILJA, MCGB, BUYERCD, BUYERNM, MIBUYER, SEQNO, BARCODE, PRODNM, QTY,
      DANGA1, TOTALAMT, TAXGB)
    VALUES ('J' || LPAD(:i, 6, '0'), 1, CAST(DATEADD(DAY, :i, DATE '2020-01-01') AS VARCHAR(10)), 'SM', 'C001', 'x',
      IIF(MOD(:i, 2) = 0, 'S001', NULL), 1, '8809999999994', 'long',
      IIF(MOD(:i, 97) = 0 OR :i IN (511, 512, 1023, 1024), -1, 1), 100, 100, 'PO');
    i = i + 1;
  END
END^
SET TERM ; ^
)";
constexpr int kLongLines = 1100;

} // namespace

// The statements and the reading of the product history on the test server: Firebird, and the SQL
// Server forms on the stand-in laid out like KIVODB (all of them are plain SQL, so they run there
// unchanged).
class ProductHistoryTest : public QObject
{
    Q_OBJECT

    TDM& dm(BackendKind kind) { return kind == backend::Firebird ? m_firebird : m_standIn; }

private slots:
    void initTestCase()
    {
        // The long history is added to the Firebird database alone. Each script runs before its
        // connection is opened, so the tests find the data complete.
        const FirebirdTarget firebird = testdb::create(QStringLiteral("producthistory"));
        testdb::run(firebird, QString::fromUtf8(product_fixture::kFirebird));
        testdb::run(firebird, QString::fromUtf8(kLongHistory));
        m_firebird.OpenFirebird(firebird);
        const FirebirdTarget standIn =
            testdb::create(QStringLiteral("producthistory_mssql"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(standIn, QString::fromUtf8(product_fixture::kSqlServer));
        m_standIn.OpenSqlServerStandIn(standIn);
    }

    void sqlServerStatementsParseAsTSql()
    {
        const QStringList statements = product_sql::sqlServerStatements();
        // Pins the number of statements, so that an empty or shortened list cannot pass the syntax
        // check unnoticed.
        QCOMPARE(statements.size(), 6);
        const QStringList errors = tsqlSyntaxErrors(statements);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void historyLines_data()
    {
        QTest::addColumn<BackendKind>("backend");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("detail");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("returns");  // grid rows

        const QString one = QString::fromLatin1(product_fixture::kOneProduct);
        // The newest voucher is not first: dates ascend, but within 2024-01-06 voucher 00002 comes
        // before 00001. The third row is the return, hence grid row 3 in the expected red rows.
        const QStringList salesLines{
            "2024-01-05|20240105-00001-00001|매출|소매|0012|영일문구|모나미 볼펜|0.7mm|자루|200|500|3|500|1,500|0|포함|01|한빛유통|J01",
            "2024-01-06|20240106-00002-00001|매출|도매|0012|영일문구|모나미 볼펜|0.7mm|자루|200|500|1|450|450|0|별도|02|한빛유통|J01",
            "2024-01-06|20240106-00001-00001|매출|도매|C001|한빛상사|모나미 볼펜|0.7mm|자루|200|500|-3|500|-1,500|0|없음|02|바다수산|J02",
            // Unknown codes leave their cells empty; a NULL price shows 0; halves round away from zero.
            "2024-01-07|20240107-00001-00001|매출||C001|한빛상사|모나미 볼펜|0.7mm|자루|0|500|2|6,173|12,345|1.5||01||J01",
        };
        QTest::newRow("firebird sales, every partner")
            << backend::Firebird << 0 << one << 1 << QString() << salesLines << QList<int>{3};
        // C001 owns the last two of the four lines, which mid(2) selects. The return moves up to
        // grid row 1, and its colour has to move with it.
        QTest::newRow("firebird sales, one partner")
            << backend::Firebird << 0 << one << 1 << QStringLiteral("C001") << salesLines.mid(2) << QList<int>{1};
        // The barcode is the same as above, but detail number 2 is another pack with its own name,
        // unit and prices. Its line must not mix with those of number 1.
        QTest::newRow("firebird sales, the other detail number")
            << backend::Firebird << 0 << one << 2 << QString()
            << QStringList{"2024-01-08|20240108-00001-00001|매출|소매|C001|한빛상사|모나미 볼펜 박스|0.7mm|박스|2,000|5,000|7|5,000|35,000|0|포함|01|한빛유통|J01"}
            << QList<int>{};
        // Side 1 reads purchases, side 0 sales.
        QTest::newRow("firebird purchases, one supplier")
            << backend::Firebird << 1 << one << 1 << QStringLiteral("S001")
            << QStringList{"2024-01-03|20240103-00009-00001|매입|도매|S001|한빛유통|모나미 볼펜|0.7mm|자루|200|500|100|200|20,000|0|포함|01|한빛유통|J01"}
            << QList<int>{};
        QTest::newRow("firebird purchases, a partner without lines")
            << backend::Firebird << 1 << one << 1 << QStringLiteral("0012") << QStringList{} << QList<int>{};
        // KIVODB: no supplier or maker columns; purchase lines have no cost or consumer price.
        QTest::newRow("sql server sales")
            << backend::SqlServer << 0 << one << 1 << QString()
            << QStringList{"2024-01-05|20240105-00001-00001|매출|소매|C001|한빛상사|모나미 볼펜|0.7mm|자루|210|500|3|500|12,345|0|포함|01||",
                           "2024-01-06|20240106-00001-00001|매출|도매|C001|한빛상사|모나미 볼펜|0.7mm|자루|210|500|-3|500|-1,500|0|없음|02||"}
            << QList<int>{2};
        // The two price columns without a source show 0, while the supplier and maker columns stay
        // empty.
        QTest::newRow("sql server purchases, one supplier")
            << backend::SqlServer << 1 << one << 1 << QStringLiteral("S001")
            << QStringList{"2024-01-03|20240103-00009-00001|매입|도매|S001|한빛유통|모나미 볼펜|0.7mm|자루|0|0|100|200|20,000|0|포함|01||"}
            << QList<int>{};
        QTest::newRow("sql server, detail number 2")
            << backend::SqlServer << 0 << QString::fromLatin1(product_fixture::kOnlyDetailTwo) << 2 << QString()
            << QStringList{"2024-02-01|20240201-00001-00001|매출|소매|C001|한빛상사|연필 박스|12자루|박스|3,100|6,000|4|6,000|24,000|0|포함|01||"}
            << QList<int>{};
    }

    void historyLines()
    {
        QFETCH(BackendKind, backend);
        QFETCH(int, side);
        QFETCH(QString, barcode);
        QFETCH(int, detail);
        QFETCH(QString, partner);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, returns);

        ProductHistoryRequest request;
        request.BackendKind = backend;
        request.side = static_cast<HistorySide>(side);
        request.barcode = barcode;
        request.detailNumber = detail;
        request.partnerCode = partner;
        GridModel grid(2, 19);
        ApplyColumns(grid, ProductHistoryColumns());
        QCOMPARE(ListProductHistory(dm(backend), request, grid, QColor(Qt::red)), rows.size());
        // The grid keeps at least one row under the header, even when nothing was found: no lines
        // gives 2 rows, four lines give 5.
        QCOMPARE(grid.rowCount(), std::max<int>(rows.size(), 1) + 1);
        // Nineteen empty cells joined by "|" make 18 separators, which is the expected text of the
        // blank row.
        QCOMPARE(shown(grid), rows.isEmpty() ? QStringList{QString(19 - 1, QLatin1Char('|'))} : rows);
        QCOMPARE(redRows(grid), returns);
        // Amounts are whole 64-bit numbers, not texts: they sort and export as numbers.
        for (int r = 1; r <= rows.size(); ++r)
            for (int c = 9; c <= 13; ++c)
                QCOMPARE(grid.value(c, r).metaType().id(), QMetaType::LongLong);
    }

    // The lines come in chunks: none is lost or doubled at a seam, each return is red in its own row,
    // and a refill keeps no colour of the history before.
    void longHistoryAndRefills()
    {
        ProductHistoryRequest request;
        request.BackendKind = backend::Firebird;
        request.barcode = QStringLiteral("8809999999994");
        request.detailNumber = 1;
        GridModel grid(2, 19);
        ApplyColumns(grid, ProductHistoryColumns());
        QCOMPARE(ListProductHistory(m_firebird, request, grid, QColor(Qt::red)), kLongLines);
        QCOMPARE(grid.rowCount(), kLongLines + 1);
        QList<int> returns;
        for (int i = 0; i < kLongLines; ++i) {
            // Line i must be in grid row i + 1. A lost or doubled line at a seam would shift each
            // voucher number after it, so this check covers the order as well as the count.
            QCOMPARE(grid.cell(1, i + 1), QStringLiteral("J%1").arg(i, 6, 10, QLatin1Char('0')));
            // The script gives even lines a supplier and odd ones NULL, so a supplier name carried
            // over from the previous line would show here.
            QCOMPARE(grid.cell(17, i + 1), i % 2 == 0 ? QStringLiteral("한빛유통") : QString());
            // This condition repeats the one in the script and has to change together with it.
            if (i % 97 == 0 || i == 511 || i == 512 || i == 1023 || i == 1024)
                returns << i + 1;
        }
        QCOMPARE(redRows(grid), returns);
        QCOMPARE(grid.cell(11, 512), QStringLiteral("-1"));

        request.barcode = QString::fromLatin1(product_fixture::kOneProduct);
        QCOMPARE(ListProductHistory(m_firebird, request, grid, QColor(Qt::red)), 4);
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(redRows(grid), QList<int>{3});
        request.detailNumber = 2;
        QCOMPARE(ListProductHistory(m_firebird, request, grid, QColor(Qt::red)), 1);
        QCOMPARE(grid.cell(11, 1), QStringLiteral("7"));
        // Growing the grid brings back row 3, which was red in the fill before last. A colour kept
        // beyond the end of the data would reappear here.
        grid.setRowCount(5);
        QCOMPARE(redRows(grid), QList<int>{});

        // No lines: the header and one empty row.
        request.barcode = QStringLiteral("0000000000000");
        QCOMPARE(ListProductHistory(m_firebird, request, grid, QColor(Qt::red)), 0);
        QCOMPARE(grid.rowCount(), 2);
        QVERIFY(grid.rowTexts(1).join(QString()).isEmpty());
    }

    void lookups_data()
    {
        using product_lookup::By;
        QTest::addColumn<BackendKind>("backend");
        QTest::addColumn<By>("by");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");  // "barcode name detail"

        // Products that share a barcode come ordered by name, and their detail numbers (1, 3, 1)
        // show that the number alone does not identify them.
        QTest::newRow("firebird barcode, three products by name")
            << backend::Firebird << By::Barcode << QString::fromLatin1(product_fixture::kThreeProducts)
            << QStringList{"8800000000003 공책 A 1", "8800000000003 공책 B 3", "8800000000003 공책 C 1"};
        QTest::newRow("firebird barcode, detail 2 only")
            << backend::Firebird << By::Barcode << QString::fromLatin1(product_fixture::kOnlyDetailTwo)
            << QStringList{"8801234500028 연필 박스 2"};
        // The blank after the barcode must not prevent the match.
        QTest::newRow("firebird barcode with a trailing blank") << backend::Firebird << By::Barcode << QStringLiteral("8801234500011 ")
            << QStringList{"8801234500011 모나미 볼펜 1"};
        // The fragment is in the middle of 공책 A, so the name search matches anywhere in the name
        // and not just at its start.
        QTest::newRow("firebird name fragment") << backend::Firebird << By::Name << QStringLiteral("책")
            << QStringList{"8800000000003 공책 A 1", "8800000000003 공책 B 3", "8800000000003 공책 C 1"};
        QTest::newRow("firebird name, nothing") << backend::Firebird << By::Name << QStringLiteral("색연필") << QStringList{};
        QTest::newRow("sql server barcode")
            << backend::SqlServer << By::Barcode << QString::fromLatin1(product_fixture::kThreeProducts)
            << QStringList{"8800000000003 공책 A 1", "8800000000003 공책 B 2", "8800000000003 공책 C 3"};
        QTest::newRow("sql server name fragment") << backend::SqlServer << By::Name << QStringLiteral("연필")
            << QStringList{"8801234500028 연필 박스 2"};
    }

    void lookups()
    {
        QFETCH(BackendKind, backend);
        QFETCH(product_lookup::By, by);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // Runs the same two steps as a real choice: the search returns picker rows, and ChosenFrom
        // turns one of them into a barcode, a name and a detail number.
        const QueryResult rows = product_lookup::Run(dm(backend), backend, by, text);
        QStringList actual;
        for (const QStringList& row : rows.rows) {
            // ChosenFrom reads the detail number from the ninth cell, so each row needs the full
            // width.
            QCOMPARE(row.size(), 9);
            const product_lookup::Chosen chosen = product_lookup::ChosenFrom(row);
            actual << QStringLiteral("%1 %2 %3").arg(chosen.barcode, chosen.name).arg(chosen.detailNumber);
        }
        QCOMPARE(actual, found);
    }

    void detailNumberMustBeWhole_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("number");  // -1: refused
        QTest::newRow("number") << QStringLiteral("3") << 3;
        QTest::newRow("blanks around") << QStringLiteral(" 12 ") << 12;
        // Guards against a narrow integer type: cut to eight bits, 300 would become 44.
        QTest::newRow("beyond a byte") << QStringLiteral("300") << 300;
        // The picker can return a row of empty cells, for instance after a failed search, and that
        // must not turn into detail number 0.
        QTest::newRow("empty picker row") << QString() << -1;
        QTest::newRow("text") << QStringLiteral("x") << -1;
        QTest::newRow("fraction") << QStringLiteral("1.5") << -1;
    }

    void detailNumberMustBeWhole()
    {
        QFETCH(QString, cell);
        QFETCH(int, number);
        const QStringList row{QStringLiteral("880"), QStringLiteral("볼펜"), {}, {}, {}, {}, {}, {}, cell};
        if (number < 0) {
            // A cell that is not a whole number raises an exception. The early return is needed
            // because there is no number to compare in that case.
            QVERIFY_THROWS_EXCEPTION(ConversionError, product_lookup::ChosenFrom(row));
            return;
        }
        QCOMPARE(product_lookup::ChosenFrom(row).detailNumber, number);
    }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("name");
        QTest::newRow("digits") << QStringLiteral("8801234500011") << QStringLiteral("상품입출고-8801234500011-20240131.xlsx");
        QTest::newRow("blanks around") << QStringLiteral(" 880 ") << QStringLiteral("상품입출고-880-20240131.xlsx");
        QTest::newRow("separators and colon") << QStringLiteral("AB/12:3") << QStringLiteral("상품입출고-AB_12_3-20240131.xlsx");
        // Each forbidden character becomes one underscore, so the neighbouring ? and quote give
        // two: a*b?"c|d turns into a_b__c_d.
        QTest::newRow("wildcards and quotes") << QStringLiteral("a*b?\"c|d") << QStringLiteral("상품입출고-a_b__c_d-20240131.xlsx");
        QTest::newRow("back slash and angles") << QStringLiteral("x\\<y>") << QStringLiteral("상품입출고-x__y_-20240131.xlsx");
    }

    void exportFileNames()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, name);
        // The date is passed in, not read from the clock, so the suffix is always 20240131.
        QCOMPARE(ProductHistoryFileName(barcode, QDate(2024, 1, 31)), name);
    }

private:
    TDM m_firebird;
    TDM m_standIn;
};

// GridModel and QColor work without a GUI application, so this runs with a plain core application
// object.
QTEST_GUILESS_MAIN(ProductHistoryTest)
#include "ProductHistoryTest.moc"
