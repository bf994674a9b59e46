/*
 * Runs bulk changes of one numeric column on a Firebird test database and compares the rows left
 * in the table with the runner's counts. A request goes through the catalogue check and the plan
 * to a runner that executes numbered batches; the check has to come first, since the plan is read
 * with the checked names. The tests share one open connection, and the rows are put back before
 * each of them.
 */
#include "TestDb.h"

#include "bulk/BulkChange.h"
#include "core/DataModule.h"

#include <QTest>

namespace {

// Stock rows as the store keeps them, a table whose key repeats (and is sometimes NULL), a table
// whose names were created quoted, and one that refuses some values.
const char* const kTables = R"(
CREATE TABLE BULK_REPEAT (K VARCHAR(10), Q INTEGER);
CREATE TABLE "Mixed" ("code" VARCHAR(10), "qty" INTEGER);
CREATE TABLE BULK_CHECKED (K VARCHAR(10), Q INTEGER, CONSTRAINT BULK_CHECKED_Q CHECK (K <> 'LOCKED' OR Q > 0));
COMMIT;
)";

// Clears and refills the tables, so it can be run again and again. The keys cover the
// two-character rule: '12' and '가나' have two characters, although the second takes six bytes in
// UTF-8, while '9' has one.
const char* const kRows = R"(
DELETE FROM BAS_PDSTOCK;
DELETE FROM BULK_REPEAT;
DELETE FROM "Mixed";
DELETE FROM BULK_CHECKED;
INSERT INTO BAS_PDSTOCK VALUES ('8801000000011', 5);
INSERT INTO BAS_PDSTOCK VALUES ('12', 7);
INSERT INTO BAS_PDSTOCK VALUES ('가나', 8);
INSERT INTO BAS_PDSTOCK VALUES ('A1234', -3);
INSERT INTO BAS_PDSTOCK VALUES ('9', 2);
INSERT INTO BULK_REPEAT VALUES ('A', 1);
INSERT INTO BULK_REPEAT VALUES ('A', 2);
INSERT INTO BULK_REPEAT VALUES ('B', 3);
INSERT INTO BULK_REPEAT VALUES ('12', 4);
INSERT INTO BULK_REPEAT VALUES (NULL, 5);
INSERT INTO BULK_REPEAT VALUES ('', 6);
INSERT INTO "Mixed" VALUES ('x', 1);
INSERT INTO BULK_CHECKED VALUES ('K1', 1);
INSERT INTO BULK_CHECKED VALUES ('LOCKED', 2);
INSERT INTO BULK_CHECKED VALUES ('K3', 3);
INSERT INTO BULK_CHECKED VALUES ('K4', 4);
COMMIT;
)";

// Takes table, column, key, whereas rows() takes table, key, column; all are strings, so a swap
// still compiles.
bulk::Request request(const QString& table, const QString& column, const QString& key, long long value, bool skip = false)
{
    bulk::Request r;
    r.table = table;
    r.column = column;
    r.key = key;
    r.value = value;
    r.skipTwoCharacterKeys = skip;
    return r;
}

} // namespace

// The bulk change on the test server: the catalogue check, the counts before the question, the
// batches and what they leave in the table.
class BulkChangeTest : public QObject
{
    Q_OBJECT

    // "key=value" of every row, in key order (NULL key shown as "-").
    QStringList rows(const QString& table, const QString& key, const QString& column)
    {
        QStringList out;
        // Names go into the SQL as given, so a case-sensitive name must bring its own double
        // quotes. Sorting is by the shown key: in BULK_REPEAT the empty key comes first, then "-"
        // for NULL, then 12.
        const QueryResult r = m_dm.query(
            DbLink::IB_Connection1,
            QStringLiteral("SELECT COALESCE(%2, '-'), CAST(%3 AS INTEGER) FROM %1 ORDER BY 1, 2").arg(table, key, column));
        for (const QStringList& row : r.rows)
            out << row.at(0) + QLatin1Char('=') + row.at(1);
        return out;
    }

    // Checks the names, reads the plan and runs every batch, as the tab does.
    bulk::Runner runAll(const bulk::Request& req, int batchKeys)
    {
        const bulk::CheckedNames names = bulk::CheckNames(m_dm, req);
        // This function has to return a Runner, so QVERIFY cannot be used here; qFatal ends the
        // whole test run, not just the current test.
        if (!names.ok())
            qFatal("%s", qPrintable(names.refusal));
        // The plan is read once, before the first batch, and its batches then run by index from 0.
        // A plan without batches skips the loop. The finished runner is returned for its counts.
        bulk::Runner runner(m_dm, bulk::ReadPlan(m_dm, names, req, batchKeys));
        for (int i = 0; i < runner.batches(); ++i)
            runner.runBatch(i);
        return runner;
    }

private slots:
    void initTestCase()
    {
        // Runs once. The tables are created before m_dm connects; BAS_PDSTOCK is not among them,
        // so the created database must already have it.
        m_target = testdb::create(QStringLiteral("bulkchange"));
        testdb::run(m_target, QString::fromUtf8(kTables));
        m_dm.OpenFirebird(m_target);
    }

    // Qt Test calls this before every test function and again before every data row, so no row
    // sees what an earlier one changed.
    void init() { testdb::run(m_target, QString::fromUtf8(kRows)); }

    void defaultsZeroEveryStockRow_data()
    {
        QTest::addColumn<int>("batchKeys");
        QTest::newRow("one statement") << bulk::kBatchKeys;
        QTest::newRow("batches of two") << 2;
    }

    void defaultsZeroEveryStockRow()
    {
        QFETCH(int, batchKeys);
        const bulk::Runner runner = runAll(request("BAS_PDSTOCK", "CURRSTQTY", "PDCODE", 0), batchKeys);
        QCOMPARE(rows("BAS_PDSTOCK", "PDCODE", "CURRSTQTY"),
                 (QStringList{"12=0", "8801000000011=0", "9=0", "A1234=0", "가나=0"}));
        QCOMPARE(qint64(runner.changedRows()), qint64(5));
        QCOMPARE(qint64(runner.passedRows()), qint64(5));
        QCOMPARE(qint64(runner.refusedRows()), qint64(0));
    }

    void twoCharacterCodesKeepTheirStock()
    {
        // Keys 12 and 가나 keep 7 and 8, so length is counted in characters, not bytes; the
        // one-character key 9 is changed. Of five rows, three change.
        const bulk::Runner runner = runAll(request("BAS_PDSTOCK", "CURRSTQTY", "PDCODE", 4, true), 2);
        QCOMPARE(rows("BAS_PDSTOCK", "PDCODE", "CURRSTQTY"),
                 (QStringList{"12=7", "8801000000011=4", "9=4", "A1234=4", "가나=8"}));
        QCOMPARE(qint64(runner.changedRows()), qint64(3));
    }

    // Every row holding a key value gets the value; a NULL key changes nothing, an empty one is a value.
    // A passed-over key in the middle of the keys stays out of every batch, however large.
    void repeatedKeySetsAllItsRows_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("batchKeys");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<qint64>("changed");
        // Batches hold distinct keys: the empty one, 12, A and B, four keys for five changed rows
        // because A has two. The NULL row keeps its 5.
        QTest::newRow("batches of two") << false << 2 << QStringList{"=9", "-=5", "12=9", "A=9", "A=9", "B=9"} << qint64(5);
        QTest::newRow("one batch") << false << 500 << QStringList{"=9", "-=5", "12=9", "A=9", "A=9", "B=9"} << qint64(5);
        QTest::newRow("shortcut in the middle") << true << 500 << QStringList{"=9", "-=5", "12=4", "A=9", "A=9", "B=9"}
                                                << qint64(4);
    }

    void repeatedKeySetsAllItsRows()
    {
        QFETCH(bool, skip);
        QFETCH(int, batchKeys);
        QFETCH(QStringList, after);
        QFETCH(qint64, changed);
        // The names are given in lower case while the catalogue has them in upper case; the check
        // must still find them.
        const bulk::Runner runner = runAll(request("bulk_repeat", "q", "k", 9, skip), batchKeys);
        QCOMPARE(rows("BULK_REPEAT", "K", "Q"), after);
        QCOMPARE(qint64(runner.changedRows()), changed);
    }

    void previewCounts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QList<qint64>>("counts");  // total, changing, skipped, keyless, batches

        // In each row the total is changing + skipped + keyless. Batches count keys in twos, so 5
        // keys make 3.
        QTest::newRow("stock") << "BAS_PDSTOCK" << "PDCODE" << "CURRSTQTY" << false << QList<qint64>{5, 5, 0, 0, 3};
        QTest::newRow("stock without shortcuts") << "BAS_PDSTOCK" << "PDCODE" << "CURRSTQTY" << true
                                                 << QList<qint64>{5, 3, 2, 0, 2};
        // Five rows change but hold four distinct keys, so there are two batches; the row with the
        // NULL key is the keyless one. Without shortcuts 12 drops out: 6 = 4 + 1 + 1, and the
        // three keys left still need two batches.
        QTest::newRow("repeated keys") << "BULK_REPEAT" << "K" << "Q" << false << QList<qint64>{6, 5, 0, 1, 2};
        QTest::newRow("repeated keys without shortcuts") << "BULK_REPEAT" << "K" << "Q" << true
                                                         << QList<qint64>{6, 4, 1, 1, 2};
    }

    void previewCounts()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, column);
        QFETCH(bool, skip);
        QFETCH(QList<qint64>, counts);
        const bulk::Request req = request(table, column, key, 1, skip);
        const bulk::CheckedNames names = bulk::CheckNames(m_dm, req);
        QVERIFY2(names.ok(), qPrintable(names.refusal));
        const bulk::Plan plan = bulk::ReadPlan(m_dm, names, req, 2);
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE((QList<qint64>{plan.totalRows, plan.changingRows, plan.skippedRows, plan.keylessRows,
                                qint64(plan.batches.size())}),
                 counts);
        // Counting changes nothing.
        QCOMPARE(rows("BAS_PDSTOCK", "PDCODE", "CURRSTQTY"),
                 (QStringList{"12=7", "8801000000011=5", "9=2", "A1234=-3", "가나=8"}));
    }

    void namesAreUsedAsTheCatalogueSpellsThem()
    {
        const bulk::Request req = request("Mixed", "qty", "code", 3);
        const bulk::CheckedNames names = bulk::CheckNames(m_dm, req);
        QVERIFY2(names.ok(), qPrintable(names.refusal));
        // These names were created quoted, so folding them to upper case would miss the table. The
        // checked names carry no quotes; the rows() call below has to add them.
        QCOMPARE((QStringList{names.table, names.column, names.key}), (QStringList{"Mixed", "qty", "code"}));
        runAll(req, 10);
        QCOMPARE(rows("\"Mixed\"", "\"code\"", "\"qty\""), QStringList{"x=3"});
    }

    void namesNotInTheCatalogueAreRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("named");  // the name the refusal must name

        QTest::newRow("unknown table") << "BAS_NOSTOCK" << "CURRSTQTY" << "PDCODE" << "BAS_NOSTOCK";
        QTest::newRow("unknown column") << "BAS_PDSTOCK" << "STOCK" << "PDCODE" << "STOCK";
        QTest::newRow("unknown key") << "BAS_PDSTOCK" << "CURRSTQTY" << "BARCODE" << "BARCODE";
        QTest::newRow("column of another table") << "BAS_PDSTOCK" << "PRODNM" << "PDCODE" << "PRODNM";
        // Text holding SQL is treated as one whole name, so it must be refused and repeated in
        // full in the refusal.
        QTest::newRow("table with a quote") << "BAS_PDSTOCK\" SET CURRSTQTY = 1; --" << "CURRSTQTY" << "PDCODE"
                                            << "BAS_PDSTOCK\" SET CURRSTQTY = 1; --";
        QTest::newRow("column with a semicolon") << "BAS_PDSTOCK" << "CURRSTQTY = 1; DELETE FROM BAS_PDSTOCK" << "PDCODE"
                                                 << "CURRSTQTY = 1; DELETE FROM BAS_PDSTOCK";
        QTest::newRow("key with a quote") << "BAS_PDSTOCK" << "CURRSTQTY" << "PDCODE' OR '1'='1" << "PDCODE' OR '1'='1";
        // This table and column exist in any Firebird database, so a plain lookup would find them;
        // the check has to leave system tables out.
        QTest::newRow("system tables are not offered") << "RDB$DATABASE" << "RDB$DESCRIPTION" << "RDB$DESCRIPTION"
                                               << "RDB$DATABASE";
        QTest::newRow("empty table name") << "" << "CURRSTQTY" << "PDCODE" << "''";
    }

    void namesNotInTheCatalogueAreRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, key);
        QFETCH(QString, named);
        const bulk::CheckedNames names = bulk::CheckNames(m_dm, request(table, column, key, 1));
        QVERIFY(!names.ok());
        QVERIFY2(names.refusal.contains(named), qPrintable(names.refusal));
        QCOMPARE(rows("BAS_PDSTOCK", "PDCODE", "CURRSTQTY"),
                 (QStringList{"12=7", "8801000000011=5", "9=2", "A1234=-3", "가나=8"}));
    }

    // A refused row keeps no other from changing (its batch goes again key by key); the refusals
    // are counted with the database's reason.
    void refusedRowsAreCountedAndTheRestChange()
    {
        // Zero breaks the check constraint just for LOCKED, which keeps its 2. Four keys in
        // batches of two give it a neighbour in its batch, and that one must still change: 3
        // changed, 1 refused.
        const bulk::Runner runner = runAll(request("BULK_CHECKED", "Q", "K", 0), 2);
        QCOMPARE(rows("BULK_CHECKED", "K", "Q"), (QStringList{"K1=0", "K3=0", "K4=0", "LOCKED=2"}));
        QCOMPARE(qint64(runner.changedRows()), qint64(3));
        QCOMPARE(qint64(runner.refusedRows()), qint64(1));
        QVERIFY2(runner.firstRefusal().contains("BULK_CHECKED_Q"), qPrintable(runner.firstRefusal()));
    }

    void emptyTableChangesNothing()
    {
        // init() has just filled the table, so it is emptied again here; the COMMIT lets m_dm's
        // connection see that.
        testdb::run(m_target, QStringLiteral("DELETE FROM BAS_PDSTOCK; COMMIT;"));
        const bulk::Runner runner = runAll(request("BAS_PDSTOCK", "CURRSTQTY", "PDCODE", 0), 2);
        QCOMPARE(runner.batches(), 0);
        QCOMPARE(qint64(runner.plan().totalRows), qint64(0));
        QVERIFY(rows("BAS_PDSTOCK", "PDCODE", "CURRSTQTY").isEmpty());
    }

    // Batches done stay done; the rest is untouched.
    void batchesAreWholeAndCommitted()
    {
        const bulk::Request req = request("BAS_PDSTOCK", "CURRSTQTY", "PDCODE", 0);
        bulk::Runner runner(m_dm, bulk::ReadPlan(m_dm, bulk::CheckNames(m_dm, req), req, 2));
        QCOMPARE(runner.batches(), 3);
        runner.runBatch(0);
        // Seen from another connection: the first batch is committed.
        TDM other;
        other.OpenFirebird(m_target);
        const QueryResult changed = other.query(DbLink::IB_Connection1,
                                                "SELECT COUNT(*) FROM BAS_PDSTOCK WHERE CURRSTQTY = 0");
        // No stock row starts at 0, so the two zeros can only come from batch 0, the first of
        // three for five keys.
        QCOMPARE(changed.value(0, 0), QString("2"));
        QCOMPARE(qint64(runner.passedRows()), qint64(2));
    }

private:
    // Kept so that init() and the second connection in batchesAreWholeAndCommitted reach the same
    // database.
    FirebirdTarget m_target;
    TDM m_dm;
};

QTEST_GUILESS_MAIN(BulkChangeTest)
#include "BulkChangeTest.moc"
