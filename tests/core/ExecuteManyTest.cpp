/*
 * Writes lists of rows to T_BULK with executeMany and reads them back with query to compare them
 * value by value. initTestCase opens m_dm once, and init empties the table, so each test can start
 * again at key 1. A row is a QVariantList in the order of the statement's question marks, and the
 * call returns how many rows it touched.
 */
#include "TestDb.h"

#include "core/DataModule.h"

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
        testdb::run(m_target, QStringLiteral(
            "CREATE TABLE T_BULK (ID INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(40) CHARACTER SET ISO8859_1,"
            " AMT NUMERIC(18,2), CODE VARCHAR(10) CHARACTER SET ISO8859_1);\n"));
        m_dm.OpenFirebird(m_target);
    }

    // Qt Test calls init before each test function and each data row. Without the delete, key 1
    // from an earlier test would make the next insert collide.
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
        // The types of the first row must not be fixed for the rest: AMT arrives as NULL, int,
        // double and qint64. 3000000000 exceeds the 32-bit maximum of 2147483647, so binding it as
        // an int would damage it.
        const long long touched = m_dm.executeMany(DbLink::IB_Connection1,
            QStringLiteral("INSERT INTO T_BULK (ID, NM, AMT, CODE) VALUES (?, ?, ?, ?)"), rows);
        QCOMPARE(touched, 4LL);

        // NULL and an empty text both read back as an empty string, so the CASE columns let the
        // database say which was stored.
        const QueryResult r = m_dm.query(DbLink::IB_Connection1,
            QStringLiteral("SELECT ID, NM, AMT, CODE, CASE WHEN NM IS NULL THEN 1 ELSE 0 END AS NM_NULL, "
                           "CASE WHEN AMT IS NULL THEN 1 ELSE 0 END AS AMT_NULL FROM T_BULK ORDER BY ID"));
        QCOMPARE(r.size(), 4);
        QCOMPARE(r.value(0, QStringLiteral("NM")), QStringLiteral("똠방각하"));
        QCOMPARE(r.value(0, QStringLiteral("AMT_NULL")), QStringLiteral("1"));
        QCOMPARE(r.value(1, QStringLiteral("NM_NULL")), QStringLiteral("1"));
        // Comparing as a double keeps the check independent of how many decimals the text shows.
        QCOMPARE(r.value(1, QStringLiteral("AMT")).toDouble(), 1500.0);
        QCOMPARE(r.value(1, QStringLiteral("CODE")), QStringLiteral("42"));
        QCOMPARE(r.value(2, QStringLiteral("NM")), QStringLiteral("(주)대한문구"));
        QCOMPARE(r.value(2, QStringLiteral("AMT")).toDouble(), 12.5);
        QCOMPARE(r.value(3, QStringLiteral("AMT")).toDouble(), 3000000000.0);
        // The empty name of the fourth row must stay an empty text and not become NULL.
        QCOMPARE(r.value(3, QStringLiteral("NM_NULL")), QStringLiteral("0"));
    }

    void badInputFailsTheCall_data()
    {
        // Each row breaks one rule: id 1 with two values repeats the first key, while id 2 with
        // three values has a free key but one value more than the statement has question marks.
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
        if (width == 3)
            second << 7;
        std::vector<QVariantList> rows{{1, QStringLiteral("a")}, second};
        // The first row is valid and may already be written when the second fails. tx ends without
        // a commit and takes it back.
        DbTransaction tx(m_dm, DbLink::IB_Connection1);
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm.executeMany(DbLink::IB_Connection1,
            QStringLiteral("INSERT INTO T_BULK (ID, NM) VALUES (?, ?)"), rows));
    }

    void nothingToWriteIsNoStatement()
    {
        // An empty list returns 0 without an error, although the statement expects a value.
        QCOMPARE(m_dm.executeMany(DbLink::IB_Connection1, QStringLiteral("INSERT INTO T_BULK (ID) VALUES (?)"), {}), 0LL);
    }

private:
    FirebirdTarget m_target;
    TDM m_dm;
};

QTEST_GUILESS_MAIN(ExecuteManyTest)
#include "ExecuteManyTest.moc"
