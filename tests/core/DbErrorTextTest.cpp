/*
 * Checks how db_error_text turns the raw error text of a database server into a refusal kind and a
 * Korean sentence, and how it lays both out for a message box and for a single line. Messages
 * reach checkExplained by two paths: caught from a failing statement that runs through TDM, or
 * taken straight from a table of texts. initTestCase prepares one table with two linked rows, and
 * the failing statements count on those rows staying as they are. Texts that match no known
 * refusal must come through unchanged.
 */
#include "TestDb.h"

#include "core/DataModule.h"
#include "core/DbErrorText.h"
#include "core/StatusTexts.h"

#include <QTest>

using db_error_text::Refusal;

// QTest::addColumn and QFETCH carry values by meta-type, so the enum has to be known there. The
// macro specialises a Qt template and must stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(db_error_text::Refusal)

// The Korean sentence of each common refusal, read from what the servers really say: the Firebird
// refusals are provoked on the test server, the SQL Server ones are the texts FreeTDS hands over.
class DbErrorTextTest : public QObject
{
    Q_OBJECT

    FirebirdTarget m_target;
    TDM m_dm;

    // The message the data module throws for a statement the server refuses.
    QString refusal(const QString& sql, const QVariantList& params = {})
    {
        try {
            m_dm.execute(DbLink::IB_Connection1, sql, params);
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }

    // A failed check in here returns from this helper only and not from the test that called it.
    // Each test therefore calls it as its last step, so nothing goes on after a failure.
    static void checkExplained(const QString& message, Refusal kind, const QString& sentence)
    {
        const db_error_text::Explanation e = db_error_text::Explain(message);
        // A plain comparison would show two enum values at best; this way a failure prints the
        // server's message that was misread.
        QVERIFY2(e.kind == kind, qPrintable(message));
        QCOMPARE(e.sentence, sentence);
        // The box: the sentence first, the server's words whole below it.
        const QString box = db_error_text::ForBox(message);
        QVERIFY2(box.startsWith(sentence + QStringLiteral("\n\n")), qPrintable(box));
        QVERIFY(box.endsWith(message));
        // One line: the sentence, then the server's words in brackets.
        const QString line = db_error_text::ForLine(message);
        QVERIFY2(line.startsWith(sentence + QStringLiteral(" (")), qPrintable(line));
        QVERIFY(!line.contains(QLatin1Char('\n')));
        // Only the first line of the message is looked for, with its white space collapsed,
        // because the one-line form cannot hold the line breaks of the original.
        QVERIFY(line.contains(message.section(QLatin1Char('\n'), 0, 0).simplified()));
        // Told once however often it passes.
        QCOMPARE(db_error_text::ForBox(box), box);
        // The finished line still contains the server's words in its brackets, so it would match
        // the same refusal again. It has to be recognised as already explained, or the sentence
        // would be put in front twice.
        QCOMPARE(db_error_text::ForLine(line), line);
    }

private slots:
    void initTestCase()
    {
        m_target = testdb::create(QStringLiteral("dberrortext"), {});
        // Keeps firebirdLockConflict short. It has to be set before OpenFirebird is given the
        // target.
        m_target.lockTimeoutSeconds = 1;
        // Each column serves a refusal: the key on ID for duplicates, NM for missing and overlong
        // text, QTY for numbers out of range. PARENT points back into the same table, and row 2
        // refers to row 1, so deleting row 1 breaks the foreign key.
        testdb::run(m_target, QStringLiteral(
            "CREATE TABLE T_ERR (ID INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(5) NOT NULL, QTY SMALLINT,"
            " PARENT INTEGER REFERENCES T_ERR (ID));\n"
            "INSERT INTO T_ERR (ID, NM) VALUES (1, 'a');\n"
            "INSERT INTO T_ERR (ID, NM, PARENT) VALUES (2, 'b', 1);\n"
            "COMMIT;\n"));
        m_dm.OpenFirebird(m_target);
    }

    void firebirdRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        // The values for the "?" markers; empty for statements that carry their values as
        // literals.
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<Refusal>("kind");
        QTest::addColumn<QString>("sentence");

        // Qt Test takes plain literals as UTF-8 and stores them as QString, which is how the
        // Korean sentences fit the QString column.
        QTest::newRow("unknown table") << "SELECT * FROM BAS_NOTHING" << QVariantList{} << Refusal::UnknownTable
                                       << "테이블 BAS_NOTHING이(가) 데이터베이스에 없습니다.";
        QTest::newRow("unknown column") << "UPDATE T_ERR SET NOPE = 1" << QVariantList{} << Refusal::UnknownColumn
                                        << "필드 NOPE이(가) 테이블에 없습니다.";
        QTest::newRow("syntax error") << "SELEC ID FROM T_ERR" << QVariantList{} << Refusal::Syntax
                                      << "SQL 문장의 문법이 틀렸습니다: 'SELEC' 부근.";
        // FROMM is a valid alias for ID here, so the parser stumbles only at the next word. The
        // sentence therefore names T_ERR and not the misspelt word.
        QTest::newRow("syntax error mid-statement") << "SELECT ID FROMM T_ERR" << QVariantList{} << Refusal::Syntax
                                                    << "SQL 문장의 문법이 틀렸습니다: 'T_ERR' 부근.";
        QTest::newRow("duplicate key") << "INSERT INTO T_ERR (ID, NM) VALUES (1, 'x')" << QVariantList{}
                                       << Refusal::DuplicateKey << "같은 키의 자료가 이미 있어 넣지 못했습니다(중복 키).";
        QTest::newRow("foreign key") << "DELETE FROM T_ERR WHERE ID = 1" << QVariantList{} << Refusal::ForeignKey
                                     << "연결된 자료가 없거나 다른 자료가 이 자료를 가리키고 있어 거부되었습니다(참조 키).";
        // Firebird names the column together with its table, so the sentence says T_ERR.NM; the
        // SQL Server case further down yields the column alone.
        QTest::newRow("not null") << "INSERT INTO T_ERR (ID, NM) VALUES (3, NULL)" << QVariantList{}
                                  << Refusal::NotNull << "필드 T_ERR.NM에는 값이 꼭 있어야 합니다.";
        // SMALLINT ends at 32767, so 70000 does not fit.
        QTest::newRow("numeric overflow") << "UPDATE T_ERR SET QTY = 70000 WHERE ID = 1" << QVariantList{}
                                          << Refusal::NumericOverflow << "숫자가 필드에 담을 수 있는 범위를 넘었습니다.";
        // Eight letters for a VARCHAR(5).
        QTest::newRow("string truncation") << "UPDATE T_ERR SET NM = 'abcdefgh' WHERE ID = 1" << QVariantList{}
                                           << Refusal::StringTruncation << "글자가 필드에 담을 수 있는 길이보다 깁니다.";
        // The same eight letters as a bound value instead of a literal. Although the text takes
        // another way to the server, kind and sentence must be the same.
        QTest::newRow("bound text too long") << "UPDATE T_ERR SET NM = ? WHERE ID = 1" << QVariantList{QStringLiteral("abcdefgh")}
                                             << Refusal::StringTruncation << "글자가 필드에 담을 수 있는 길이보다 깁니다.";
    }

    void firebirdRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(Refusal, kind);
        QFETCH(QString, sentence);
        const QString message = refusal(sql, params);
        // Without this check an accepted statement would show up as a puzzling mismatch of kinds
        // inside checkExplained.
        QVERIFY2(!message.isEmpty(), "the server took the statement");
        checkExplained(message, kind, sentence);
    }

    // A row another transaction holds: the writer waits its lock time-out, then gives up.
    void firebirdLockConflict()
    {
        // The explicit transaction keeps the update uncommitted, and with it the row locked, while
        // the second writer tries.
        m_dm.begin(DbLink::IB_Connection1);
        m_dm.execute(DbLink::IB_Connection1, QStringLiteral("UPDATE T_ERR SET NM = 'held' WHERE ID = 2"));
        QString message;
        try {
            // The same TDM is enough for two writers, as long as IB_Transaction2 runs in a
            // transaction apart from that of IB_Connection1; in a shared one there would be no
            // conflict.
            m_dm.execute(DbLink::IB_Transaction2, QStringLiteral("UPDATE T_ERR SET NM = 'mine' WHERE ID = 2"));
        } catch (const DbError& e) {
            message = e.message();
        }
        // Released before the checks, because a failed check leaves the method at once and the row
        // would stay locked.
        m_dm.rollback(DbLink::IB_Connection1);
        QVERIFY2(!message.isEmpty(), "the second writer was not refused");
        checkExplained(message, Refusal::LockConflict,
                       QStringLiteral("다른 사용자(매장 프로그램 등)가 같은 자료를 고치고 있어 바꾸지 못했습니다. 잠시 후 다시 하십시오."));
    }

    // What FreeTDS hands the data module for SQL Server's refusals ("... (SQL state XXXXX)").
    void sqlServerRefusals_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<Refusal>("kind");
        QTest::addColumn<QString>("sentence");
        // The refusal has to be found behind this prefix, which says nothing about its kind.
        const QString head = QStringLiteral("Error preparing statement: [FreeTDS][SQL Server]");
        QTest::newRow("208 invalid object") << head + "Invalid object name 'SAL_NOTHING'. (SQL state 42S02)"
                                            << Refusal::UnknownTable << "테이블 SAL_NOTHING이(가) 데이터베이스에 없습니다.";
        QTest::newRow("207 invalid column") << head + "Invalid column name 'JYMILEX'. (SQL state 42S22)"
                                            << Refusal::UnknownColumn << "필드 JYMILEX이(가) 테이블에 없습니다.";
        QTest::newRow("102 syntax") << head + "Incorrect syntax near 'FROMM'. (SQL state 42000)" << Refusal::Syntax
                                    << "SQL 문장의 문법이 틀렸습니다: 'FROMM' 부근.";
        // Here the quoted word follows "the keyword" instead of "near", and still has to be picked
        // out.
        QTest::newRow("156 keyword") << head + "Incorrect syntax near the keyword 'FROM'. (SQL state 42000)"
                                     << Refusal::Syntax << "SQL 문장의 문법이 틀렸습니다: 'FROM' 부근.";
        QTest::newRow("1222 lock time-out") << head + "Lock request time out period exceeded. (SQL state HYT00)"
                                            << Refusal::LockConflict
                                            << "다른 사용자(매장 프로그램 등)가 같은 자료를 고치고 있어 바꾸지 못했습니다. 잠시 후 다시 하십시오.";
        // A deadlock shares its kind and sentence with the lock time-out, since the advice is the
        // same: try again shortly.
        QTest::newRow("1205 deadlock")
            << head + "Transaction (Process ID 53) was deadlocked on lock resources with another process and has been chosen as the deadlock victim. Rerun the transaction. (SQL state 40001)"
            << Refusal::LockConflict
            << "다른 사용자(매장 프로그램 등)가 같은 자료를 고치고 있어 바꾸지 못했습니다. 잠시 후 다시 하십시오.";
        // SQL state 23000 also stands in the foreign key and NULL cases below, so the state alone
        // cannot decide between them; the wording has to.
        QTest::newRow("2627 primary key")
            << head + "Violation of PRIMARY KEY constraint 'PK_SAL_JAINFO'. Cannot insert duplicate key in object 'dbo.SAL_JAINFO'. (SQL state 23000)"
            << Refusal::DuplicateKey << "같은 키의 자료가 이미 있어 넣지 못했습니다(중복 키).";
        QTest::newRow("547 foreign key")
            << head + "The DELETE statement conflicted with the REFERENCE constraint \"FK_X\". (SQL state 23000)"
            << Refusal::ForeignKey << "연결된 자료가 없거나 다른 자료가 이 자료를 가리키고 있어 거부되었습니다(참조 키).";
        // Two quoted names appear in the message; the sentence must take the column, BUYERCD, and
        // not the table.
        QTest::newRow("515 null")
            << head + "Cannot insert the value NULL into column 'BUYERCD', table 'KIVODB.dbo.SAL_JAINFO'; column does not allow nulls. INSERT fails. (SQL state 23000)"
            << Refusal::NotNull << "필드 BUYERCD에는 값이 꼭 있어야 합니다.";
        QTest::newRow("08S01 link") << head + "Communication link failure (SQL state 08S01)" << Refusal::ConnectionLost
                                    << "데이터베이스 서버와의 연결이 끊겼습니다. 다시 연결한 뒤 하십시오.";
        QTest::newRow("8115 overflow") << head + "Arithmetic overflow error converting expression to data type int. (SQL state 22003)"
                                       << Refusal::NumericOverflow << "숫자가 필드에 담을 수 있는 범위를 넘었습니다.";
        QTest::newRow("8152 truncation") << head + "String or binary data would be truncated. (SQL state 22001)"
                                         << Refusal::StringTruncation << "글자가 필드에 담을 수 있는 길이보다 깁니다.";
        // This text has neither the FreeTDS prefix nor an SQL state, so the wording alone must
        // identify it. Its line break also puts the one-line form to the test.
        QTest::newRow("firebird network") << "Unable to complete network request to host \"127.0.0.1\".\nFailed to establish a connection."
                                          << Refusal::ConnectionLost << "데이터베이스 서버와의 연결이 끊겼습니다. 다시 연결한 뒤 하십시오.";
    }

    void sqlServerRefusals()
    {
        QFETCH(QString, message);
        QFETCH(Refusal, kind);
        QFETCH(QString, sentence);
        checkExplained(message, kind, sentence);
    }

    // What is not a common refusal passes as it came, and the status line puts the sentence after its
    // own words.
    void othersPassUnchanged()
    {
        // Covers an empty text, the program's own Korean messages and an error about the number of
        // values. The text for a lost connection already is a message for the user, so it must not
        // be explained as ConnectionLost a second time.
        for (const QString& text : {QString(), QStringLiteral("찾는 자료가 없습니다"), db_text::connectionLost(),
                                    QStringLiteral("the statement takes 2 values, 1 were given")}) {
            QCOMPARE(db_error_text::Explain(text).kind, Refusal::None);
            QCOMPARE(db_error_text::ForBox(text), text);
            QCOMPARE(db_error_text::ForLine(text), text);
        }
        const QString message = refusal(QStringLiteral("SELECT * FROM BAS_NOTHING"));
        // The expected start ends in an opening bracket, which shows that the status line uses the
        // one-line form with the server's words after the sentence.
        QVERIFY(status_text::searchFailed(message).startsWith(QStringLiteral("조회 실패: 테이블 BAS_NOTHING이(가) 데이터베이스에 없습니다. (")));
    }
};

QTEST_GUILESS_MAIN(DbErrorTextTest)
#include "DbErrorTextTest.moc"
