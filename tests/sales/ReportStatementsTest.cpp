/*
 * Runs each report statement in two forms, the given one and the rewritten one, with the same
 * parameters on the same database, and compares the results. initTestCase() has to fill the
 * database first, since the margin test's data method picks its keys from it. After that the tests
 * only read. The sales detail must agree in row order as well, while the margins may differ in
 * order among rows of one product name.
 */
#include "TestDb.h"

#include "core/DataModule.h"
#include "demo/DemoData.h"
#include "margins/MarginSql.h"
#include "sales/SalesDetailSql.h"

#include "core/StoreCodes.h"

#include <QTest>

#include <algorithm>

// The report statements rewritten for speed against the statements as first written, on a generated
// store database with the awkward rows added by hand: every row and column must be the same.
class ReportStatementsTest : public QObject
{
    Q_OBJECT

    FirebirdTarget m_target;
    // One connection for the generator and all the queries; it is opened in initTestCase() before
    // either uses it.
    TDM m_dm;

    QueryResult run(const QString& sql, const QVariantList& params) { return m_dm.query(DbLink::IB_Connection1, sql, params); }
    // The first cell of the first row, as text; used to pick keys that really occur in the
    // generated data.
    QString one(const QString& sql) { return run(sql, {}).value(0, 0); }

    static QString period(const QDate& from, const QDate& to) { return from.toString(Qt::ISODate) + " ~ " + to.toString(Qt::ISODate); }

private slots:
    void initTestCase()
    {
        m_target = testdb::create(QStringLiteral("report-statements"));
        m_dm.OpenFirebird(m_target);
        DemoOptions o;
        o.variant = 11;
        o.size.customers = 6;
        o.size.suppliers = 4;
        o.size.members = 5;
        // Enough products for the unnarrowed year in marginByProduct(), which must return more
        // than 20 rows.
        o.size.products = 50;
        o.size.saleVouchers = 1500;
        o.size.purchaseVouchers = 50;
        o.size.heavyRows = 300;
        o.size.heavyProductLines = 200;
        // The generator must run before the rows below are added: two of the inserts copy an
        // existing row of a customer, and the update renames existing products. On empty tables
        // they would change nothing.
        DemoData(m_dm).generate(o);
        // A voucher without lines, a line of a product nobody keeps, a line without a barcode, and
        // several details sharing one name (their order is the sort's).
        testdb::run(m_target, QStringLiteral(
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MCGB, JPGB, BUYERCD, BUYERNM, TOTALAMT) "
            "VALUES ('20240610-00001-99999', '2024-06-10', 'SM', 'MJMC', 'C0001', 'x', 5000);\n"
            "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, ILJA, MCGB, JPGB, BUYERCD, PDCODE, SEQNO, BARCODE, QTY, TOTALAMT) "
            "SELECT FIRST 1 JPNO, 98, ILJA, MCGB, 'MJMC', BUYERCD, 'NOPRODUCT', 1, '8800000000000', 2, 1000 "
            "FROM SAL_SALEMASTER WHERE BUYERCD = 'C0002' AND ILJA > '2024-03-01' ORDER BY JPNO;\n"
            "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, ILJA, MCGB, JPGB, BUYERCD, PDCODE, SEQNO, BARCODE, QTY, TOTALAMT) "
            "SELECT FIRST 1 JPNO, 99, ILJA, MCGB, 'MJMC', BUYERCD, PDCODE, SEQNO, NULL, 3, 3000 "
            "FROM SAL_SALEDETAIL WHERE BUYERCD = 'C0003' AND ILJA > '2024-05-01' ORDER BY JPNO;\n"
            "UPDATE BAS_PRODDETAIL SET PRODNM = 'A4 복사지' WHERE PDCODE IN "
            "(SELECT FIRST 8 PDCODE FROM BAS_PRODUCT ORDER BY PDCODE DESC);\n"));
    }

    void salesDetail_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // A whole year, a stretch across a month's end, and a single day, which is the day of the
        // voucher without lines added above.
        const QList<std::pair<QDate, QDate>> periods{{QDate(2024, 1, 1), QDate(2024, 12, 31)},
                                                     {QDate(2024, 3, 15), QDate(2024, 4, 20)},
                                                     {QDate(2024, 6, 10), QDate(2024, 6, 10)}};
        // C0001, C0002 and C0003 are the customers that received the rows added by hand. Six
        // customers by three periods make 18 cases.
        for (const char* customer : {"C0001", "C0002", "C0003", "C0006", "C9000", "NOBODY"})
            for (const auto& [from, to] : periods)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(customer), period(from, to))))
                    << QString::fromLatin1(customer) << from << to;
    }

    // The opening row, the sales, returns and collections: the same rows in the same order.
    void salesDetail()
    {
        QFETCH(QString, customer);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Both statements get this one list, so a rewrite has to keep the same parameters in the
        // same order.
        const QVariantList params = sales_detail_sql::firebirdParams(customer, from, to);
        const QueryResult given = run(sales_detail_sql::firebirdGiven(), params);
        const QueryResult ours = run(sales_detail_sql::firebird(), params);
        // Comparing the columns first reports a renamed or moved column as such, rather than as a
        // difference in the first row.
        QCOMPARE(ours.columns, given.columns);
        QCOMPARE(ours.rows, given.rows);
    }

    void marginByProduct_data()
    {
        // The narrowing travels as an int and is cast back in marginByProduct().
        QTest::addColumn<int>("narrowing");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        using margin_sql::Narrowing;
        // Category, supplier and maker take whichever filled-in code the database returns first.
        // Which one it is does not matter, as both statements are given the same key.
        const QList<std::tuple<const char*, Narrowing, QString>> choices{
            {"all", Narrowing::None, QString()},
            {"product", Narrowing::ProductCode, one("SELECT FIRST 1 PDCODE FROM SAL_SALEDETAIL ORDER BY PDCODE DESC")},
            {"category", Narrowing::Category, one("SELECT FIRST 1 DBRCD FROM BAS_PRODUCT WHERE DBRCD IS NOT NULL")},
            {"customer", Narrowing::Customer, QStringLiteral("C0002")},
            {"supplier", Narrowing::Supplier, one("SELECT FIRST 1 MIBUYER FROM BAS_PRODUCT WHERE MIBUYER IS NOT NULL")},
            {"maker", Narrowing::Maker, one("SELECT FIRST 1 JJSCD FROM BAS_PRODUCT WHERE JJSCD IS NOT NULL")},
            {"nobody", Narrowing::Customer, QStringLiteral("NOBODY")},
        };
        // Seven choices by two periods make 14 cases. Only the year starts in January, which the
        // last check of marginByProduct() uses to recognise it.
        for (const auto& [name, narrowing, key] : choices) {
            QTest::newRow(qPrintable(QStringLiteral("%1, year").arg(QLatin1String(name))))
                << int(narrowing) << key << QDate(2024, 1, 1) << QDate(2024, 12, 31);
            QTest::newRow(qPrintable(QStringLiteral("%1, one month").arg(QLatin1String(name))))
                << int(narrowing) << key << QDate(2024, 5, 1) << QDate(2024, 5, 31);
        }
    }

    // The same rows ordered by name; rows of equal names are compared as a set, since the given
    // statement leaves their order to the sort.
    void marginByProduct()
    {
        QFETCH(int, narrowing);
        QFETCH(QString, key);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto n = margin_sql::Narrowing(narrowing);
        // The period is passed as a lower and an upper voucher number instead of dates. This works
        // because a number such as 20240610-00001-99999 begins with its day.
        const QVariantList params = margin_sql::byProductParams(VoucherNumberBounds(from, to).lower, VoucherNumberBounds(from, to).upper, n, key);
        const QueryResult given = run(margin_sql::byProductGiven(n), params);
        const QueryResult ours = run(margin_sql::byProduct(n), params);
        QCOMPARE(ours.columns, given.columns);
        // Must hold before the loop, which cuts rows out of both results at positions found in the
        // given one; a shorter result would be read past its end.
        QCOMPARE(ours.rows.size(), given.rows.size());
        const int name = given.column(QStringLiteral("PRODNM"));
        // Each turn handles one run of equal names and then jumps to its end. Names A, B, B, C
        // give the runs 0 to 1, 1 to 3 and 3 to 4, with the end not included. A run holds at least
        // the row at i, so the loop moves on every time.
        for (size_t i = 0; i < given.rows.size();) {
            size_t end = i;
            while (end < given.rows.size() && given.rows[end].at(name) == given.rows[i].at(name))
                ++end;
            // Copies, so that sorting leaves the results themselves in order. Whole rows are
            // sorted and compared, so repeated rows count, and a row standing under the wrong name
            // is still noticed.
            std::vector<QStringList> a(given.rows.begin() + qsizetype(i), given.rows.begin() + qsizetype(end));
            std::vector<QStringList> b(ours.rows.begin() + qsizetype(i), ours.rows.begin() + qsizetype(end));
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            QCOMPARE(b, a);
            i = end;
        }
        // Two empty results would also be equal; this makes sure that the widest case really
        // compared something.
        if (n == margin_sql::Narrowing::None && from.month() == 1)
            QVERIFY(given.rows.size() > 20);  // the case the data was made for
    }
};

// Only database work is done here, so an application object without a GUI is enough and no display
// is needed.
QTEST_GUILESS_MAIN(ReportStatementsTest)
#include "ReportStatementsTest.moc"
