/*
 * Checks the database layer against a live Firebird database. Text goes in or comes out through
 * TDM on one side and through testdb::run or testdb::rawOutput on the other, so an error that
 * cancels itself out inside TDM still shows. initTestCase creates the database and opens m_dm
 * once, and most tests share that connection and its tables. Rows stay behind after a test, so one
 * that needs a known content deletes the old rows first. Locking, a closed link and a failed login
 * are tried on separate TDM objects, which leaves m_dm open for the others.
 */
#include "TestDb.h"

#include "core/Cp949.h"
#include "core/DataModule.h"

#include <QElapsedTimer>
#include <QTest>

class DataModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_target = testdb::create(QStringLiteral("datamodule"), {});
        // Neither character set of NM is a Korean one, so the Korean tests show that the bytes
        // pass through both kinds of column unchanged. AMT and QTY differ in their number of
        // decimals for the sake of valuesReadAsText.
        testdb::run(m_target, QStringLiteral(
            "CREATE TABLE T_NONE (ID INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(40) CHARACTER SET NONE);\n"
            "CREATE TABLE T_LATIN (ID INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(40) CHARACTER SET ISO8859_1,"
            " AMT NUMERIC(18,2), QTY NUMERIC(15,3));\n"));
        m_dm.OpenFirebird(m_target);
    }

    void koreanTextTravelsAsCodePage949_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("NONE column") << QStringLiteral("T_NONE");
        QTest::newRow("ISO8859_1 column") << QStringLiteral("T_LATIN");
    }

    void koreanTextTravelsAsCodePage949()
    {
        QFETCH(QString, table);
        // The first syllable of the name, 똠, is missing from the KS X 1001 set and exists only in
        // the code page 949 extension, so a plain EUC-KR conversion would fail here.
        const QString name = QStringLiteral("(주)똠방각하 상사");
        // Both this test and others write the same IDs, and ID is the primary key, so the table is
        // emptied before the insert.
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM %1").arg(table));
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("INSERT INTO %1 (ID, NM) VALUES (?, ?)").arg(table), {1, name});

        // Another program reads exactly the code page 949 bytes.
        const QByteArray raw = testdb::rawOutput(m_target, QStringLiteral("SELECT NM FROM %1 WHERE ID = 1;").arg(table));
        QVERIFY2(raw.contains(QByteArray::fromStdString(cp949::encode(name))), raw.toHex().constData());

        // A Korean fragment finds the row again, and the name comes back whole.
        const QueryResult found = m_dm.query(DbLink::IB_Connection1,
            QStringLiteral("SELECT ID, NM FROM %1 WHERE NM LIKE '%' || ? || '%'").arg(table), {QStringLiteral("똠방")});
        QCOMPARE(found.size(), 1);
        // The server reports the column as NM; asking for "nm" shows that the lookup by name
        // ignores case.
        QCOMPARE(found.value(0, QStringLiteral("nm")), name);
        // A fragment that occurs in no row must find nothing, which proves that the match above
        // came from the bound text and not from a pattern that fits everything.
        const QueryResult none = m_dm.query(DbLink::IB_Connection1,
            QStringLiteral("SELECT ID FROM %1 WHERE NM LIKE '%' || ? || '%'").arg(table), {QStringLiteral("없는이름")});
        QVERIFY(none.isEmpty());
    }

    void textWrittenByAnotherProgramIsReadAsKorean()
    {
        // The row is written without TDM, so only the reading half of the conversion is under test
        // here.
        testdb::run(m_target, QStringLiteral("DELETE FROM T_LATIN; INSERT INTO T_LATIN (ID, NM) VALUES (7, '가나다라');"));
        const QueryResult r = m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT NM FROM T_LATIN WHERE ID = ?"), {7});
        QCOMPARE(r.value(0, 0), QStringLiteral("가나다라"));
    }

    void valuesReadAsText()
    {
        // Trailing zeros of the column's scale must not appear: 1500 in NUMERIC(18,2) reads as
        // "1500", not "1500.00", and 12.5 in NUMERIC(15,3) as "12.5", not "12.500".
        testdb::run(m_target, QStringLiteral("DELETE FROM T_LATIN; INSERT INTO T_LATIN (ID, NM, AMT, QTY) VALUES (1, NULL, 1500, 12.5);"));
        const QueryResult r = m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT ID, NM, AMT, QTY FROM T_LATIN"));
        QCOMPARE(r.columns, (QStringList{"ID", "NM", "AMT", "QTY"}));
        QCOMPARE(r.value(0, 0), QStringLiteral("1"));
        QCOMPARE(r.value(0, 1), QString()); // NULL reads as an empty text
        QCOMPARE(r.value(0, 2), QStringLiteral("1500"));
        QCOMPARE(r.value(0, 3), QStringLiteral("12.5"));
        // An unknown column name has to throw, because an empty text could not be told from a
        // NULL.
        QVERIFY_THROWS_EXCEPTION(DbError, r.value(0, QStringLiteral("MISSING")));
    }

    // Only "?" markers take values: one in a comment, a text, a q-string or a quoted name is SQL text.
    void onlyRealMarkersTakeValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("result");
        // Two question marks but one marker: the quoted one stays text, the other takes "x", and
        // joined they give "?x".
        QTest::newRow("text and a value") << "SELECT '?' || CAST(? AS VARCHAR(10)) FROM RDB$DATABASE" << QStringList{"x"} << "?x";
        QTest::newRow("line comment") << "SELECT 'a' FROM RDB$DATABASE -- why?" << QStringList{} << "a";
        QTest::newRow("block comment") << "SELECT /* ? */ 'a' FROM RDB$DATABASE" << QStringList{} << "a";
        // The apostrophe in "it's" must not end the second literal, since a q-string runs to its
        // closing bracket and quote. The parts "?" and "it's ?" join to "?it's ?".
        QTest::newRow("q-strings") << "SELECT q'{?}' || q'<it's ?>' FROM RDB$DATABASE" << QStringList{} << "?it's ?";
        QTest::newRow("quoted name") << "SELECT X AS \"WHY?\" FROM (SELECT 'a' AS X FROM RDB$DATABASE)" << QStringList{} << "a";
        // The newline ends the line comment, so FROM is SQL again; of three question marks only
        // the one inside CAST takes a value.
        QTest::newRow("value between comments")
            << "SELECT /* ? */ CAST(? AS VARCHAR(5)) -- ?\n FROM RDB$DATABASE" << QStringList{"y"} << "y";
    }

    void onlyRealMarkersTakeValues()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, values);
        QFETCH(QString, result);
        // Stays empty for the rows without a real marker. If a question mark in a comment or text
        // were counted as a marker, the numbers of markers and values would differ and the query
        // would fail.
        QVariantList params;
        for (const QString& v : values)
            params << v;
        QCOMPARE(m_dm.query(DbLink::IB_Connection1, sql, params).value(0, 0), result);
    }

    void missingValueIsRefused()
    {
        // One marker against an empty list of values.
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT CAST(? AS VARCHAR(10)) FROM RDB$DATABASE"), {}));
    }

    // The server counts no rows for DDL; the statement ran and is committed at once.
    void ddlCountsNoRowsAndIsCommitted()
    {
        // RECREATE drops an older table of that name first, so the statement works on any run. The
        // -1 keeps "no count" apart from 0, a statement that touched no row.
        QCOMPARE(m_dm.execute(DbLink::IB_Connection1, QStringLiteral("RECREATE TABLE T_DDL (A INTEGER)")), -1LL);
        // Read from outside m_dm, where an uncommitted table would be unknown. simplified() folds
        // the heading, the rule and the padded number into one line that can be compared.
        QCOMPARE(testdb::rawOutput(m_target, QStringLiteral("SELECT COUNT(*) AS C FROM T_DDL;")).simplified(),
                 QByteArray("C ===================== 0"));
    }

    // DDL refused at its commit (a view depends on the table) is rolled back at once: the next
    // statement sees the table as it was instead of the half-done change.
    void failedStatementLeavesNothingPending()
    {
        testdb::run(m_target, QStringLiteral("RECREATE TABLE T_DEP (K INTEGER); COMMIT; INSERT INTO T_DEP VALUES (1); COMMIT;"
                                             " RECREATE VIEW V_DEP AS SELECT K FROM T_DEP; COMMIT;"));
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm.execute(DbLink::IB_Connection1, QStringLiteral("RECREATE TABLE T_DEP (K INTEGER)")));
        QCOMPARE(m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM T_DEP")).value(0, 0), QStringLiteral("1"));
        // A normal write must work straight after the refusal. The outside reader then counts 2,
        // the row from the script and this one, so the write was committed too.
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("INSERT INTO T_DEP VALUES (2)"));
        QCOMPARE(testdb::rawOutput(m_target, QStringLiteral("SELECT COUNT(*) AS C FROM T_DEP;")).simplified(),
                 QByteArray("C ===================== 2"));
    }

    void rollbackLeavesNothing()
    {
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM T_LATIN"));
        {
            DbTransaction tx(m_dm, DbLink::IB_Connection1);
            m_dm.execute(DbLink::IB_Connection1, QStringLiteral("INSERT INTO T_LATIN (ID, NM) VALUES (?, ?)"), {1, QStringLiteral("하나")});
            // Inside the transaction its own uncommitted row is visible: 1 here, 0 once the block
            // has ended without a commit.
            QCOMPARE(m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM T_LATIN")).value(0, 0), QStringLiteral("1"));
            // leaves without commit
        }
        QCOMPARE(m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM T_LATIN")).value(0, 0), QStringLiteral("0"));

        DbTransaction tx(m_dm, DbLink::IB_Connection1);
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("INSERT INTO T_LATIN (ID, NM) VALUES (?, ?)"), {2, QStringLiteral("둘")});
        tx.commit();
        QCOMPARE(testdb::rawOutput(m_target, QStringLiteral("SELECT COUNT(*) FROM T_LATIN;")).simplified(), QByteArray("COUNT ===================== 1"));
    }

    void lockedRowGivesUpInsteadOfWaiting()
    {
        testdb::run(m_target, QStringLiteral("DELETE FROM T_LATIN; INSERT INTO T_LATIN (ID, NM) VALUES (1, 'a');"));
        // The store product holds the row in an open transaction.
        TDM other;
        other.OpenFirebird(m_target);
        other.begin(DbLink::IB_Connection1);
        other.execute(DbLink::IB_Connection1, QStringLiteral("UPDATE T_LATIN SET NM = 'b' WHERE ID = 1"));

        // A changed copy, so the short time-out does not reach the tests that use m_target.
        FirebirdTarget quick = m_target;
        quick.lockTimeoutSeconds = 1;
        TDM mine;
        mine.OpenFirebird(quick);
        QElapsedTimer clock;
        clock.start();
        // Declared after mine and therefore destroyed before it, while the TDM it refers to still
        // exists.
        DbTransaction tx(mine, DbLink::IB_Connection1);
        QVERIFY_THROWS_EXCEPTION(DbError, mine.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM T_LATIN WHERE ID = 1")));
        // A wide margin above the one-second time-out: it only has to tell giving up from waiting
        // without end, also on a slow machine.
        QVERIFY2(clock.elapsed() < 30000, "the writer waited for the other transaction instead of giving up");
        // The other transaction must stay open until here; released any earlier, the row would be
        // free and the DELETE would succeed.
        other.rollback(DbLink::IB_Connection1);
    }

    void textCodePage949CannotHoldIsRefusedNotStoredAsQuestionMarks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("named");
        // The emoji takes two UTF-16 units in a QString, D83D and DE00. The message must name the
        // whole code point, U+1F600, and not one of the halves.
        QTest::newRow("emoji") << QStringLiteral("사과😀") << QStringLiteral("U+1F600");
        QTest::newRow("accented Latin") << QStringLiteral("Café") << QStringLiteral("U+00E9");
        QTest::newRow("musical symbol") << QStringLiteral("𝄞음악") << QStringLiteral("U+1D11E");
    }

    void textCodePage949CannotHoldIsRefusedNotStoredAsQuestionMarks()
    {
        QFETCH(QString, name);
        QFETCH(QString, named);
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM T_LATIN"));
        try {
            m_dm.execute(DbLink::IB_Connection1, QStringLiteral("INSERT INTO T_LATIN (ID, NM) VALUES (?, ?)"), {7, name});
            QFAIL("the text was written");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            // The refusal counts as a fault of the statement and not of the link, which is why the
            // link must still be open at the end.
            QCOMPARE(e.kind(), DbFailure::Statement);
        }
        // The table was emptied first, so 0 proves that no altered form of the text was stored.
        QCOMPARE(m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM T_LATIN")).rows.at(0).at(0),
                 QStringLiteral("0"));
        QVERIFY(m_dm.isOpen(DbLink::IB_Connection1));
    }

    void closedLinkSaysSo()
    {
        // No Open call is made on this TDM, so the error has to come from the link's state.
        TDM dm;
        try {
            dm.query(DbLink::ZCon, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            QFAIL("a query on a closed link ran");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("not open")), qPrintable(e.message()));
        }
    }

    void wrongPasswordIsAnError()
    {
        FirebirdTarget wrong = m_target;
        wrong.password = QStringLiteral("not-the-password");
        TDM dm;
        QVERIFY_THROWS_EXCEPTION(DbError, dm.OpenFirebird(wrong));
        // A failed login must not leave the link marked as open.
        QVERIFY(!dm.isOpen(DbLink::IB_Connection1));
    }

private:
    FirebirdTarget m_target;
    TDM m_dm;
};

QTEST_GUILESS_MAIN(DataModuleTest)
#include "DataModuleTest.moc"
