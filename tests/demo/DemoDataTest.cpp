/*
 * Generates one small demo database and then questions it in SQL, often by counting the rows that
 * break a rule, so that the expected answer is 0. The generation happens once, before the other
 * tests, which share the open connection and leave the data as it is. Where a rule would also hold
 * for empty or all-zero data, a further check asks for at least some real rows. Only the test of
 * repeatability builds more databases, each with a connection of its own.
 */
#include "TestDb.h"

#include "core/Cp949.h"
#include "core/DataModule.h"
#include "demo/DemoData.h"

#include <QRegularExpression>
#include <QTest>

// The demo database must look like a real store's: every voucher line under its header, voucher
// numbers of the store's form, Korean names stored as code page 949, daily balance rows that chain,
// and the same database from the same variant.
class DemoDataTest : public QObject
{
    Q_OBJECT

    static DemoOptions smallOptions()
    {
        // Expected numbers further down follow from these sizes: 4 customers and the heavy one
        // make 5 rows, 3 suppliers and the heavy one make 4, together the 9 partners of the daily
        // balances. heavyRows returns as the 40 rows of each heavy partner. A change here has to
        // be carried over there.
        DemoOptions o;
        o.variant = 7;
        o.size.customers = 4;
        o.size.suppliers = 3;
        o.size.members = 10;
        o.size.products = 30;
        o.size.saleVouchers = 300;
        o.size.purchaseVouchers = 60;
        o.size.heavyRows = 40;
        // A fixed day, so that the options do not depend on the date of the test run.
        o.lastDay = QDate(2024, 6, 30);
        return o;
    }

    // Returns the first column of the first row as text, which is why counts are compared with "0"
    // or converted by the caller. The params fill the ? marks in order.
    QString one(const QString& sql, const QVariantList& params = {})
    {
        return m_dm.query(DbLink::IB_Connection1, sql, params).value(0, 0);
    }

private slots:
    void initTestCase()
    {
        // The target is kept in a member because one test later reads the same database past m_dm,
        // as raw bytes.
        m_target = testdb::create(QStringLiteral("demo"));
        m_dm.OpenFirebird(m_target);
        // The summary gives the generator's own row count for each table, which rowCountsByTable()
        // compares with the real one.
        m_summary = DemoData(m_dm).generate(smallOptions());
    }

    void rowCountsByTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("expected");  // -1: some rows, count given by the summary only
        QTest::newRow("sales customers with the heavy one") << "BAS_MCBUYER" << 5;
        QTest::newRow("suppliers with the heavy one") << "BAS_MIBUYER" << 4;
        QTest::newRow("members") << "MBR_MEMBER" << 10;
        QTest::newRow("member points") << "MBR_MILEAGE" << 10;
        QTest::newRow("products") << "BAS_PRODUCT" << 30;
        QTest::newRow("stock") << "BAS_PDSTOCK" << 30;
        QTest::newRow("sales vouchers with the heavy customer's") << "SAL_SALEMASTER" << -1;
        QTest::newRow("sales lines") << "SAL_SALEDETAIL" << -1;
        QTest::newRow("purchase vouchers") << "SAL_MIINFO" << -1;
        QTest::newRow("purchase lines") << "SAL_MIDETAIL" << -1;
        QTest::newRow("receipts and payments") << "SAL_IGJG" << -1;
        QTest::newRow("daily balances") << "SAL_JAINFO" << -1;
        QTest::newRow("product barcodes, one or two a product") << "BAS_PRODDETAIL" << -1;
        QTest::newRow("categories") << "BAS_DBRCODE" << 6;
        QTest::newRow("makers") << "BAS_JEJOSA" << 10;
        QTest::newRow("business site") << "SYS_SUJ" << 1;
    }

    void rowCountsByTable()
    {
        QFETCH(QString, table);
        QFETCH(int, expected);
        // A table name cannot be bound as an SQL parameter, so it is put into the text; it comes
        // only from the fixed list above.
        const qint64 count = one(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
        // Also checked for the tables marked -1, so their counts are compared with the generator's
        // report even without a fixed number.
        QCOMPARE(count, m_summary.value(table));
        if (expected >= 0)
            QCOMPARE(count, qint64(expected));
        else
            QVERIFY(count > 0);
    }

    void voucherNumbersHaveTheStoreForm_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sales") << "SAL_SALEMASTER";
        QTest::newRow("purchases") << "SAL_MIINFO";
        QTest::newRow("payments") << "SAL_IGJG";
    }

    void voucherNumbersHaveTheStoreForm()
    {
        QFETCH(QString, table);
        // The form is an eight-digit date and two groups of five digits, for example
        // 20240630-00001-00001. Year, month and day are captured apart so they can be joined again
        // as 2024-06-30 and compared with ILJA.
        static const QRegularExpression form(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})-\\d{5}-\\d{5}$"));
        int rows = 0;
        // A failing check inside the lambda returns from the lambda only: the failure is recorded
        // and reading goes on with the next row.
        m_dm.forEachRow(DbLink::IB_Connection1, QStringLiteral("SELECT JPNO, ILJA FROM %1").arg(table), {},
                        [&](const RowView& r) {
                            const auto m = form.match(r.at(0));
                            QVERIFY2(m.hasMatch(), qPrintable(r.at(0)));
                            // The number begins with the voucher's own date.
                            QCOMPARE(QStringLiteral("%1-%2-%3").arg(m.captured(1), m.captured(2), m.captured(3)), r.at(1));
                            ++rows;
                        });
        // With an empty table the lambda would never run and the test would pass without having
        // looked at anything.
        QVERIFY(rows > 0);
    }

    void codeValuesAreTheStoreOnes()
    {
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER WHERE JPGB NOT IN ('MJMC', 'CAMC', 'MJBP', 'CABP') "
                                    "OR MCGB NOT IN ('SM', 'DM') OR TAXGB NOT IN ('PO', 'NO', 'BD')")), QStringLiteral("0"));
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM SAL_IGJG WHERE IOGB NOT IN ('IG', 'JG')")), QStringLiteral("0"));
        // Wholesale goes to customers, retail to members or walk-ins; both, and returns, occur.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER WHERE (MCGB = 'DM' AND BUYERCD IS NULL) "
                                    "OR (MCGB = 'SM' AND BUYERCD IS NOT NULL)")), QStringLiteral("0"));
        // The first query only rules out foreign codes; this loop makes sure that each of the four
        // kinds really occurs. The kind is passed on as the failure message.
        for (const char* kind : {"MJMC", "CAMC", "MJBP", "CABP"})
            QVERIFY2(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER WHERE JPGB = ?"), {QString::fromLatin1(kind)}).toInt() > 0, kind);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER WHERE MBRCD IS NOT NULL")).toInt() > 0);
        // A return takes its amount in BPAMT, a sale in SALEAMT.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER WHERE JPGB IN ('MJBP', 'CABP') AND (SALEAMT <> 0 OR BPAMT <= 0)")),
                 QStringLiteral("0"));
    }

    void koreanNamesAreStoredAsCodePage949()
    {
        const QString name = one(QStringLiteral("SELECT BUYERNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"));
        // The range AC00 to D7A3 is the Unicode block of Hangul syllables, so one Korean syllable
        // in the decoded name is enough.
        QVERIFY2(name.contains(QRegularExpression(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"))), qPrintable(name));
        // Reading through m_dm alone would prove little, since a wrong conversion on writing could
        // be undone by the same one on reading. The raw bytes are therefore compared with the name
        // encoded separately.
        const QByteArray raw = testdb::rawOutput(m_target, QStringLiteral("SELECT BUYERNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0001';"));
        QVERIFY(raw.contains(QByteArray::fromStdString(cp949::encode(name))));
        const QString heavy = one(QStringLiteral("SELECT BUYERNM FROM BAS_MIBUYER WHERE BUYERCD = ?"), {QString::fromLatin1(DemoData::HeavySupplierCode)});
        QCOMPARE(heavy, QStringLiteral("(주)대량공급상사"));
        // A Korean fragment of a product name finds it again.
        const QString product = one(QStringLiteral("SELECT PRODNM FROM BAS_PRODUCT WHERE PDCODE = '100001'"));
        // Has to come before right(2): an empty fragment would turn the pattern into '%%', which
        // matches any name.
        QVERIFY(product.size() >= 2);
        // The percent signs are joined on in SQL, so the Korean fragment itself travels as a bound
        // parameter.
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL WHERE PRODNM LIKE '%' || ? || '%'"), {product.right(2)}).toInt() >= 1);
    }

    // Joins lines and headers by voucher number in both directions, then compares numbering, dates
    // and amounts. Lines numbered 1, 2, 4 would have a MAX of 4 against a COUNT of 3 and be
    // reported. The sum of the lines is taken without its sign, because a return holds a positive
    // BPAMT with SALEAMT at 0, so adding the two header fields gives the amount of either kind.
    void everyLineBelongsToItsHeader()
    {
        for (const auto& [header, lines] : {std::pair{"SAL_SALEMASTER", "SAL_SALEDETAIL"}, std::pair{"SAL_MIINFO", "SAL_MIDETAIL"}}) {
            const QString h = QString::fromLatin1(header);
            const QString l = QString::fromLatin1(lines);
            // The left join keeps a line that has no header and gives it a null m.JPNO, which is
            // what is counted.
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM %1 d LEFT JOIN %2 m ON m.JPNO = d.JPNO WHERE m.JPNO IS NULL").arg(l, h)),
                     QStringLiteral("0"));
            // The other direction: a header without a line number 1 is counted, and so is one
            // without any lines.
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM %1 m WHERE NOT EXISTS (SELECT 1 FROM %2 d WHERE d.JPNO = m.JPNO AND d.JPSEQ = 1)").arg(h, l)),
                     QStringLiteral("0"));
            // Lines are numbered 1..n without gaps, and carry their header's date.
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM (SELECT JPNO FROM %1 GROUP BY JPNO HAVING MAX(JPSEQ) <> COUNT(*))").arg(l)),
                     QStringLiteral("0"));
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM %1 d JOIN %2 m ON m.JPNO = d.JPNO WHERE m.ILJA <> d.ILJA").arg(l, h)),
                     QStringLiteral("0"));
        }
        // Sale lines add up to the voucher's amount; every barcode is a product detail row.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER m WHERE m.SALEAMT + m.BPAMT <> "
                                    "(SELECT ABS(SUM(d.TOTALAMT)) FROM SAL_SALEDETAIL d WHERE d.JPNO = m.JPNO)")), QStringLiteral("0"));
        // All three columns must match in one detail row, so a known barcode under another product
        // or sequence number counts as an error.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEDETAIL d WHERE NOT EXISTS (SELECT 1 FROM BAS_PRODDETAIL p "
                                    "WHERE p.PDCODE = d.PDCODE AND p.SEQNO = d.SEQNO AND p.BARCODE = d.BARCODE)")), QStringLiteral("0"));
    }

    void dailyBalancesChainAndHoldAdjustments()
    {
        // An adjustment is a row whose three movements are 0 while its closing balance DIJA
        // differs from its opening balance JIJA. At least one must exist, or the exception made
        // for them below would go unused.
        const QString adjustments = QStringLiteral(
            "SELECT COUNT(*) FROM SAL_JAINFO WHERE PMIAMT1 = 0 AND BPAMT1 = 0 AND IGTOTAMT = 0 AND DIJA <> JIJA");
        QVERIFY(one(adjustments).toInt() > 0);
        // Each partner opens with the row of 2001-01-01; each next row starts from the previous balance,
        // and a day's movements give its closing balance (an adjustment changes it without movements).
        QString partner;
        // Holds the closing balance of the row before. The lambda changes it from row to row,
        // which works only because the query sorts by partner and then by date.
        qint64 previous = 0;
        int partners = 0;
        m_dm.forEachRow(DbLink::IB_Connection1,
            QStringLiteral("SELECT BUYERCD, SALEDT, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DIJA FROM SAL_JAINFO ORDER BY JAGB, BUYERCD, SALEDT"), {},
            [&](const RowView& r) {
                const qint64 jija = r.at(2).toLongLong(), dija = r.at(6).toLongLong();
                // PMIAMT1 raises the balance, BPAMT1 and IGTOTAMT lower it. Opening at 10,000 with
                // 5,000, 1,000 and 3,000 gives a movement of 1,000 and a closing balance of
                // 11,000.
                const qint64 movement = r.at(3).toLongLong() - r.at(4).toLongLong() - r.at(5).toLongLong();
                // A change of code starts a new chain, so the balance of the last partner is not
                // compared with this one's. The first row enters here too, as partner is still
                // empty.
                if (r.at(0) != partner) {
                    partner = r.at(0);
                    ++partners;
                    QCOMPARE(r.at(1), QStringLiteral("2001-01-01"));
                    // The opening row closes at 0, so the partner's next row has to start from 0.
                    QCOMPARE(dija, 0LL);
                } else {
                    QCOMPARE(jija, previous);
                    const bool adjustment = r.at(3).toLongLong() == 0 && r.at(4).toLongLong() == 0 && r.at(5).toLongLong() == 0;
                    // Rows without movements are left out, since an adjustment would fail this
                    // sum; their opening balance has been checked above all the same.
                    if (!adjustment)
                        QCOMPARE(dija, jija + movement);
                }
                // Set last, after the comparison with the row before has used the old value.
                previous = dija;
            });
        // 5 customers and 4 suppliers, heavy ones included, each counted once at the start of its
        // chain.
        QCOMPARE(partners, 9);
    }

    void heavyPartnersHaveTheirRowsOverManyDates()
    {
        const QString s = QString::fromLatin1(DemoData::HeavySupplierCode);
        const QString c = QString::fromLatin1(DemoData::HeavyCustomerCode);
        // Vouchers and payments together make up the 40 heavyRows, however they are divided.
        // RDB$DATABASE is Firebird's table of exactly one row, used here to select a plain
        // expression, and the code is passed twice for the two ? marks.
        QCOMPARE(one(QStringLiteral("SELECT (SELECT COUNT(*) FROM SAL_MIINFO WHERE BUYERCD = ?) + (SELECT COUNT(*) FROM SAL_IGJG WHERE BUYERCD = ?) "
                                    "FROM RDB$DATABASE"), {s, s}).toInt(), 40);
        QCOMPARE(one(QStringLiteral("SELECT (SELECT COUNT(*) FROM SAL_SALEMASTER WHERE BUYERCD = ?) + (SELECT COUNT(*) FROM SAL_IGJG WHERE BUYERCD = ?) "
                                    "FROM RDB$DATABASE"), {c, c}).toInt(), 40);
        // Several rows on each date, over several dates, some of them payments.
        const QueryResult dates = m_dm.query(DbLink::IB_Connection1,
            QStringLiteral("SELECT ILJA, COUNT(*) FROM SAL_MIINFO WHERE BUYERCD = ? GROUP BY ILJA"), {s});
        // The query gives one row for each date, so its size is the number of different dates.
        QVERIFY(dates.size() >= 5);
        // The inner query counts the vouchers of each date, and the fullest date must have at
        // least 3.
        QVERIFY(one(QStringLiteral("SELECT MAX(N) FROM (SELECT COUNT(*) AS N FROM SAL_SALEMASTER WHERE BUYERCD = ? GROUP BY ILJA)"), {c}).toInt() >= 3);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM SAL_IGJG WHERE BUYERCD = ? AND IOGB = 'IG'"), {c}).toInt() > 0);
    }

    void memberPointsMatchTheirVouchers()
    {
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM MBR_MILEAGE WHERE CURRMILE <> TOTALMILE - USEMILE")), QStringLiteral("0"));
        // SUM over no vouchers is null, and a comparison with null counts nothing. COALESCE makes
        // it 0, so a member without vouchers is checked to have 0 points.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM MBR_MILEAGE g WHERE g.TOTALMILE <> "
                                    "(SELECT COALESCE(SUM(JRAMT), 0) FROM SAL_SALEMASTER m WHERE m.MBRCD = g.MBRCD)")), QStringLiteral("0"));
        // All-zero points would satisfy both equations above, so some must have been earned.
        QVERIFY(one(QStringLiteral("SELECT SUM(TOTALMILE) FROM MBR_MILEAGE")).toDouble() > 0);
    }

    void sameSeedGivesTheSameDatabase()
    {
        // Condenses the database into one row: counts, sums, first and last voucher number,
        // customer names and balances. LIST returns a blob, and the cast makes it text that can be
        // compared like the other values.
        const QString fingerprint = QStringLiteral(
            "SELECT COUNT(*), SUM(TOTALAMT), SUM(IGCASH), MIN(JPNO), MAX(JPNO), "
            "(SELECT CAST(LIST(BUYERNM, '|') AS VARCHAR(4000)) FROM BAS_MCBUYER), (SELECT SUM(DIJA) FROM SAL_JAINFO) FROM SAL_SALEMASTER");
        const QStringList first = m_dm.query(DbLink::IB_Connection1, fingerprint).rows.at(0);

        // A second database beside the first, filled from equal options, so that a match comes
        // from the generator and not from shared rows.
        TDM other;
        other.OpenFirebird(testdb::create(QStringLiteral("demo-again")));
        DemoData(other).generate(smallOptions());
        QCOMPARE(other.query(DbLink::IB_Connection1, fingerprint).rows.at(0), first);

        // A different variant gives other data.
        TDM third;
        third.OpenFirebird(testdb::create(QStringLiteral("demo-variant")));
        DemoOptions o = smallOptions();
        // Only the variant differs from the first run, so a changed fingerprint can come from
        // nothing else.
        o.variant = 8;
        DemoData(third).generate(o);
        QVERIFY(third.query(DbLink::IB_Connection1, fingerprint).rows.at(0) != first);
    }

    // Relies on initTestCase having filled m_dm. The equal voucher count afterwards shows that the
    // refused run added no sales vouchers.
    void refusesADatabaseThatHoldsData()
    {
        const QString before = one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER"));
        // The macro also accepts exceptions derived from std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DemoData(m_dm).generate(smallOptions()));
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER")), before);
    }

private:
    FirebirdTarget m_target;
    // The one connection that the tests share. It stays open from initTestCase on, also while
    // other databases are being built.
    TDM m_dm;
    DemoSummary m_summary;
};

QTEST_GUILESS_MAIN(DemoDataTest)
#include "DemoDataTest.moc"
