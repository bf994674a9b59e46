/*
 * Generates two demo databases from options that differ in one number, the count of lines for the
 * heavy product, and compares them. The first test checks the product's own lines with SQL and
 * again through the product history listing. The second runs queries that leave the product out on
 * both databases and expects equal results. Every query goes through one helper that binds the
 * product's barcode.
 */
#include "TestDb.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "demo/DemoData.h"
#include "products/ProductHistory.h"

#include <QTest>

// The demo generator's product with a long history (what the product history benchmark reads): its
// lines sit under real vouchers, it is the only product they sell, and everything the year held
// without it stays as it was.
class HeavyProductDemoTest : public QObject
{
    Q_OBJECT

    static DemoOptions options(int heavyProductLines)
    {
        // The variant, the sizes and the last day are fixed, so two runs with these options can be
        // compared row by row and do not depend on today's date.
        DemoOptions o;
        o.variant = 3;
        o.size.customers = 3;
        o.size.suppliers = 2;
        o.size.members = 6;
        o.size.products = 30;
        o.size.saleVouchers = 120;
        o.size.purchaseVouchers = 20;
        o.size.heavyProductLines = heavyProductLines;
        o.lastDay = QDate(2024, 6, 30);
        return o;
    }

    QStringList rows(TDM& dm, const QString& sql)
    {
        // Each statement must contain exactly one placeholder, which receives the heavy product's
        // barcode. A row comes back as its values joined by "|".
        QStringList out;
        dm.forEachRow(DbLink::IB_Connection1, sql, {QString::fromLatin1(DemoData::HeavyProductBarcode)},
                      [&out](const RowView& row) { out << row.values().join(QLatin1Char('|')); });
        return out;
    }

private slots:
    void initTestCase()
    {
        m_with.OpenFirebird(testdb::create(QStringLiteral("heavyproduct")));
        DemoData(m_with).generate(options(kLines));
        m_without.OpenFirebird(testdb::create(QStringLiteral("heavyproduct_none")));
        DemoData(m_without).generate(options(0));
    }

    void theProductHasItsLinesUnderVouchers()
    {
        QCOMPARE(rows(m_with, QStringLiteral("SELECT SEQNO, PRODNM FROM BAS_PRODDETAIL WHERE BARCODE = ?")),
                 QStringList{QStringLiteral("1|모나미 153 볼펜 흑색")});
        // Expects "150|1|1": the full number of lines, all of them under detail number 1.
        QCOMPARE(rows(m_with, QStringLiteral("SELECT COUNT(*), MIN(SEQNO), MAX(SEQNO) FROM SAL_SALEDETAIL WHERE BARCODE = ?")),
                 QStringList{QStringLiteral("%1|1|1").arg(kLines)});
        // One line a voucher, every voucher a header of its own.
        QCOMPARE(rows(m_with, QStringLiteral("SELECT COUNT(DISTINCT d.JPNO), COUNT(m.JPNO) FROM SAL_SALEDETAIL d "
                                             "LEFT JOIN SAL_SALEMASTER m ON m.JPNO = d.JPNO WHERE d.BARCODE = ?")),
                 QStringList{QStringLiteral("%1|%1").arg(kLines)});
        // Counts lines whose voucher also holds some other line. The inner count is not limited to
        // the barcode, so a different product on the same voucher would show up.
        QCOMPARE(rows(m_with, QStringLiteral("SELECT COUNT(*) FROM SAL_SALEDETAIL d WHERE d.BARCODE = ? AND "
                                             "(SELECT COUNT(*) FROM SAL_SALEDETAIL o WHERE o.JPNO = d.JPNO) <> 1")),
                 QStringList{QStringLiteral("0")});

        ProductHistoryRequest request;
        request.BackendKind = backend::Firebird;
        request.barcode = QString::fromLatin1(DemoData::HeavyProductBarcode);
        request.detailNumber = 1;
        GridModel grid(2, 19);
        QCOMPARE(ListProductHistory(m_with, request, grid, QStringLiteral("red")), kLines);
        int returns = 0;
        // Only returns get a row colour from the listing, so the coloured rows must equal the
        // number of lines with a negative quantity.
        for (int r = 1; r < grid.rowCount(); ++r)
            returns += grid.rowForeground(r).isValid() ? 1 : 0;
        QCOMPARE(QString::number(returns),
                 rows(m_with, QStringLiteral("SELECT COUNT(*) FROM SAL_SALEDETAIL WHERE BARCODE = ? AND QTY < 0")).value(0));
        // Rules out an empty check: the generated history has to contain both returns and ordinary
        // sales.
        QVERIFY(returns > 0 && returns < kLines);
    }

    void theRestOfTheYearIsUnchanged_data()
    {
        QTest::addColumn<QString>("sql");
        // The condition "<> ?" takes the heavy product out, and the ORDER BY makes the lists
        // comparable, since SQL promises no row order without it.
        QTest::newRow("products") << QStringLiteral("SELECT SEQNO, PDCODE, BARCODE, PRODNM, SBJAMT FROM BAS_PRODDETAIL "
                                                    "WHERE BARCODE <> ? ORDER BY PDCODE, SEQNO");
        QTest::newRow("other sales lines") << QStringLiteral("SELECT JPNO, JPSEQ, BARCODE, QTY, TOTALAMT FROM SAL_SALEDETAIL "
                                                             "WHERE BARCODE <> ? ORDER BY JPNO, JPSEQ");
        QTest::newRow("purchase lines") << QStringLiteral("SELECT JPNO, JPSEQ, BARCODE, QTY FROM SAL_MIDETAIL "
                                                          "WHERE BARCODE <> ? ORDER BY JPNO, JPSEQ");
    }

    void theRestOfTheYearIsUnchanged()
    {
        QFETCH(QString, sql);
        const QStringList expected = rows(m_without, sql);
        // Two empty results would compare as equal and prove nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rows(m_with, sql), expected);
    }

private:
    // The same number goes into the generator and into the expected counts.
    static constexpr int kLines = 150;
    TDM m_with;
    TDM m_without;
};

// No widgets are used, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(HeavyProductDemoTest)
#include "HeavyProductDemoTest.moc"
