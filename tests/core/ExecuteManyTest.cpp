/*
 * Compares what TDM::executeMany reports with what the Firebird server holds afterwards. The way
 * it counts rows depends on the statement, and InsertsOneRowEachRun decides from the SQL text
 * whether one row per run can be assumed, so that function is also tested alone, on texts that are
 * not sent to a server. The tables and a trigger are created once in initTestCase, and the
 * database tests share m_dm. T_BULK is emptied before each test, T_LOOSE and T_LOGGED by the tests
 * that use them.
 */
#include "TestDb.h"

#include "core/DataModule.h"
#include "core/ValueBinder.h"

#include <QTest>

// Bulk writes through one prepared statement: every row must land with its own values, NULLs and
// Korean text included, and a bad row must fail the call rather than be skipped.
class ExecuteManyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_target = testdb::create(QStringLiteral("executemany"), {});
        // T_LOOSE has no key, so a CODE can occur more than once and one run can touch several
        // rows. SET TERM changes the end mark of the script while the trigger is defined, because
        // the trigger body contains semicolons of its own.
        testdb::run(m_target, QStringLiteral(
            "CREATE TABLE T_BULK (ID INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(40) CHARACTER SET ISO8859_1,"
            " AMT NUMERIC(18,2), CODE VARCHAR(10) CHARACTER SET ISO8859_1);\n"
            "CREATE TABLE T_LOOSE (CODE VARCHAR(10) CHARACTER SET ISO8859_1, NM VARCHAR(40) CHARACTER SET ISO8859_1);\n"
            "CREATE TABLE T_LOGGED (CODE VARCHAR(10) CHARACTER SET ISO8859_1);\n"
            "CREATE TABLE T_LOG (CODE VARCHAR(10) CHARACTER SET ISO8859_1);\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T_LOGGED_AU FOR T_LOGGED AFTER UPDATE AS BEGIN INSERT INTO T_LOG VALUES (NEW.CODE); END^\n"
            "SET TERM ; ^\n"));
        m_dm.OpenFirebird(m_target);
    }

    // Qt Test calls this before each test and again before each of its data rows, so the IDs used
    // below can repeat without a duplicate key.
    void init() { m_dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM T_BULK")); }

    void everyRowKeepsItsOwnValues()
    {
        // Position 2 starts NULL and then holds numbers of two kinds; position 3 mixes text and a number.
        std::vector<QVariantList> rows{
            {1, QStringLiteral("똠방각하"), QVariant(), QStringLiteral("A1")},
            {2, QVariant(), 1500, 42},
            {3, QStringLiteral("(주)대한문구"), 12.5, QVariant()},
            {4, QStringLiteral(""), qint64(3000000000LL), QStringLiteral("")},
        };
        const long long touched = m_dm.executeMany(DbLink::IB_Connection1,
            QStringLiteral("INSERT INTO T_BULK (ID, NM, AMT, CODE) VALUES (?, ?, ?, ?)"), rows);
        QCOMPARE(touched, 4LL);

        // NULL reads as an empty text, so the values alone could not tell row 2, whose NM is NULL,
        // from row 4, whose NM is ''. The two CASE columns carry that difference.
        const QueryResult r = m_dm.query(DbLink::IB_Connection1,
            QStringLiteral("SELECT ID, NM, AMT, CODE, CASE WHEN NM IS NULL THEN 1 ELSE 0 END AS NM_NULL, "
                           "CASE WHEN AMT IS NULL THEN 1 ELSE 0 END AS AMT_NULL FROM T_BULK ORDER BY ID"));
        QCOMPARE(r.size(), 4);
        QCOMPARE(r.value(0, QStringLiteral("NM")), QStringLiteral("똠방각하"));
        QCOMPARE(r.value(0, QStringLiteral("AMT_NULL")), QStringLiteral("1"));
        QCOMPARE(r.value(1, QStringLiteral("NM_NULL")), QStringLiteral("1"));
        // Compared as a number, so the check does not depend on how the decimals are written.
        QCOMPARE(r.value(1, QStringLiteral("AMT")).toDouble(), 1500.0);
        // The number 42 was bound to a text column and has to arrive as "42".
        QCOMPARE(r.value(1, QStringLiteral("CODE")), QStringLiteral("42"));
        QCOMPARE(r.value(2, QStringLiteral("NM")), QStringLiteral("(주)대한문구"));
        QCOMPARE(r.value(2, QStringLiteral("AMT")).toDouble(), 12.5);
        // Above 2147483647, the limit of a 32-bit integer, so a value cut to that size on its way
        // would show here.
        QCOMPARE(r.value(3, QStringLiteral("AMT")).toDouble(), 3000000000.0);
        QCOMPARE(r.value(3, QStringLiteral("NM_NULL")), QStringLiteral("0"));
    }

    // secondId is the ID of the second row, where 1 repeats that of the first row; width is how
    // many values the second row holds for the two markers.
    void badInputFailsTheCall_data()
    {
        QTest::addColumn<int>("secondId");
        QTest::addColumn<int>("width");
        QTest::newRow("duplicate key") << 1 << 2;
        QTest::newRow("row of the wrong width") << 2 << 3;
    }

    void badInputFailsTheCall()
    {
        QFETCH(int, secondId);
        QFETCH(int, width);
        QVariantList second{secondId, QStringLiteral("x")};
        // A third value for a statement with two markers.
        if (width == 3)
            second << 7;
        std::vector<QVariantList> rows{{1, QStringLiteral("a")}, second};
        // Left without a commit, so whatever the good first row may have written is rolled back
        // when the test ends.
        DbTransaction tx(m_dm, DbLink::IB_Connection1);
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm.executeMany(DbLink::IB_Connection1,
            QStringLiteral("INSERT INTO T_BULK (ID, NM) VALUES (?, ?)"), rows));
    }

    // The rows touched are counted without asking after every run: by the statement's kind for an
    // insert of values, by the connection's write counts otherwise. Both must give what the server did,
    // also for runs that touch none or several rows.
    void rowsTouchedAreCounted_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");  // one list per run
        QTest::addColumn<long long>("touched");
        QTest::addColumn<int>("rowsAfter");
        // Each list is wrapped in a QVariant of its own. Appending a QVariantList directly would
        // add its elements one by one and lose the border between the runs.
        const auto runs = [](std::initializer_list<QVariantList> lists) {
            QVariantList out;
            for (const QVariantList& l : lists)
                out << QVariant(l);
            return out;
        };
        const QString x = QStringLiteral("X"), y = QStringLiteral("Y"), n = QStringLiteral("n");
        // Each case starts from three rows with the codes X, X and Y. Two inserts here make five.
        QTest::newRow("insert of values") << QStringLiteral("INSERT INTO T_LOOSE (CODE, NM) VALUES (?, ?)")
                                          << runs({{QStringLiteral("A"), n}, {QStringLiteral("B"), n}}) << 2LL << 5;
        // X matches two rows, Z none and Y one: three touched, and the table keeps its three rows.
        QTest::newRow("update of two, none and one") << QStringLiteral("UPDATE T_LOOSE SET NM = ? WHERE CODE = ?")
                                                     << runs({{n, x}, {n, QStringLiteral("Z")}, {n, y}}) << 3LL << 3;
        // X updates the two rows it matches, W matches none and is inserted: 2 + 1 = 3 touched,
        // four rows left.
        QTest::newRow("update or insert matching two")
            << QStringLiteral("UPDATE OR INSERT INTO T_LOOSE (CODE, NM) VALUES (?, ?) MATCHING (CODE)")
            << runs({{x, n}, {QStringLiteral("W"), n}}) << 3LL << 4;
        // X deletes two rows, Q none, so only Y remains.
        QTest::newRow("delete of two and none") << QStringLiteral("DELETE FROM T_LOOSE WHERE CODE = ?")
                                                << runs({{x}, {QStringLiteral("Q")}}) << 2LL << 1;
        // X copies two rows, Y one and Q none: three touched, and 3 + 3 = 6 rows afterwards. One
        // row per run would also give three here, but the row count shows what was really
        // inserted.
        QTest::newRow("insert of selected rows")
            << QStringLiteral("INSERT INTO T_LOOSE (CODE, NM) SELECT CODE, ? FROM T_LOOSE WHERE CODE = ?")
            << runs({{n, x}, {n, y}, {n, QStringLiteral("Q")}}) << 3LL << 6;
    }

    void rowsTouchedAreCounted()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(long long, touched);
        QFETCH(int, rowsAfter);
        std::vector<QVariantList> rows;
        for (const QVariant& v : values)
            rows.push_back(v.toList());
        const QString startingInsert = QStringLiteral("INSERT INTO T_LOOSE (CODE, NM) VALUES (?, ?)");
        const std::vector<QVariantList> startingRows{{QStringLiteral("X"), QStringLiteral("a")},
                                                 {QStringLiteral("X"), QStringLiteral("b")},
                                                 {QStringLiteral("Y"), QStringLiteral("c")}};
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM T_LOOSE"));
        m_dm.executeMany(DbLink::IB_Connection1, startingInsert, startingRows);
        QCOMPARE(m_dm.executeMany(DbLink::IB_Connection1, sql, rows), touched);
        QCOMPARE(m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM T_LOOSE")).value(0, 0).toInt(),
                 rowsAfter);
        // In a transaction of the caller too, where nothing is committed between the runs.
        DbTransaction tx(m_dm, DbLink::IB_Connection1);
        // The first pass has changed the table, so the three starting rows are restored before the
        // same statement runs again.
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM T_LOOSE"));
        m_dm.executeMany(DbLink::IB_Connection1, startingInsert, startingRows);
        // The delete and the starting rows were written just before in this same transaction; the
        // result must cover this call alone and leave them out.
        QCOMPARE(m_dm.executeMany(DbLink::IB_Connection1, sql, rows), touched);
        tx.commit();
    }

    // Several runs of an update are counted by the connection's write counts, in which the rows its
    // triggers write count too; one run is counted by the server's count of that run alone.
    void triggerWritesCountInABulkUpdateOnly()
    {
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM T_LOGGED"));
        // The trigger fires after updates only, so these inserts leave T_LOG empty.
        m_dm.executeMany(DbLink::IB_Connection1, QStringLiteral("INSERT INTO T_LOGGED (CODE) VALUES (?)"),
                         {{QStringLiteral("A")}, {QStringLiteral("B")}});
        // Setting CODE to itself changes no value but is still an update, so the trigger fires.
        const QString update = QStringLiteral("UPDATE T_LOGGED SET CODE = CODE WHERE CODE = ?");
        // Two updated rows plus the two rows their trigger wrote.
        QCOMPARE(m_dm.executeMany(DbLink::IB_Connection1, update, {{QStringLiteral("A")}, {QStringLiteral("B")}}), 4LL);
        QCOMPARE(m_dm.execute(DbLink::IB_Connection1, update, {QStringLiteral("A")}), 1LL);
        // Two log rows from the bulk call and one from the single call: the trigger ran for the
        // single one too, although that reported 1.
        QCOMPARE(m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM T_LOG")).value(0, 0), QStringLiteral("3"));
    }

    void onlyAnInsertOfValuesWritesOneRowEachRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("values") << QStringLiteral("INSERT INTO T (A, B) VALUES (?, ?)") << true;
        // Leading comments have to be skipped, and the newline is what ends the second one; the
        // keywords may be in lower case.
        QTest::newRow("lower case after a comment") << QStringLiteral("/* x */ -- y\n insert into t values (?)") << true;
        // The SELECT sits inside a value and supplies just that value, so the run still writes one
        // row.
        QTest::newRow("subquery in a value") << QStringLiteral("INSERT INTO T (A) VALUES ((SELECT MAX(A) FROM U))") << true;
        QTest::newRow("default values") << QStringLiteral("INSERT INTO T DEFAULT VALUES") << true;
        QTest::newRow("select") << QStringLiteral("INSERT INTO T (A) SELECT A FROM U") << false;
        // Its VALUES list does not make it a plain insert: MATCHING can hit several rows, and all
        // of them are updated.
        QTest::newRow("update or insert") << QStringLiteral("UPDATE OR INSERT INTO T (A) VALUES (?) MATCHING (A)") << false;
        QTest::newRow("merge") << QStringLiteral("MERGE INTO T USING U ON T.A = U.A WHEN NOT MATCHED THEN INSERT (A) VALUES (U.A)") << false;
        // A quoted SELECT, as a text here or as a table name in the next case, is no keyword.
        QTest::newRow("a word in quotes") << QStringLiteral("INSERT INTO T (A) VALUES ('SELECT')") << true;
        QTest::newRow("a name in quotes") << QStringLiteral("INSERT INTO \"SELECT\" (A) VALUES (?)") << true;
        // The first statement alone would qualify, but the second can touch any number of rows.
        QTest::newRow("two statements") << QStringLiteral("INSERT INTO T VALUES (1); DELETE FROM T") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void onlyAnInsertOfValuesWritesOneRowEachRun()
    {
        QFETCH(QString, sql);
        QFETCH(bool, oneRow);
        QCOMPARE(InsertsOneRowEachRun(sql.toStdString()), oneRow);
    }

    void nothingToWriteIsNoStatement()
    {
        // An empty list of rows is no error; the call reports 0 rows.
        QCOMPARE(m_dm.executeMany(DbLink::IB_Connection1, QStringLiteral("INSERT INTO T_BULK (ID) VALUES (?)"), {}), 0LL);
    }

private:
    FirebirdTarget m_target;
    TDM m_dm;
};

QTEST_GUILESS_MAIN(ExecuteManyTest)
#include "ExecuteManyTest.moc"
