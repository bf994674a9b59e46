#include "TestDb.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "sqlpanel/SqlPanel.h"
#include "sqlpanel/SqlPanelTexts.h"
#include "sqlpanel/SqlRun.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// The DELETE comes first so that the script can run again before each test and still leave exactly
// these three rows.
const char* const kRows = R"(
DELETE FROM BAS_PDSTOCK;
INSERT INTO BAS_PDSTOCK VALUES ('8801000000011', 5);
INSERT INTO BAS_PDSTOCK VALUES ('12', 7);
INSERT INTO BAS_PDSTOCK VALUES ('가나', 8);
COMMIT;
)";

} // namespace

// The SQL tidier on the import tab: shown by "SQL편집기", pasting, squeezing and copying, and "실행"
// of selects, writing statements, refused ones and those that ask first.
class SqlPanelWindowTest : public QObject
{
    Q_OBJECT

    FirebirdTarget m_db;
    // Owns the window and its data module; m_window only points into it and is no longer valid
    // once cleanup() resets the fixture.
    std::unique_ptr<WindowFixture> m_fx;
    TcontMIMC* m_window = nullptr;
    QList<MessageBox::Request> m_boxes;
    // The reply to a box that offers Yes. A box without a Yes button gets Ok, whatever this holds.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;

    // Needs an open window with a SqlPanel child of that object name.
    SqlPanel& panel() { return *m_window->findChild<SqlPanel*>(QStringLiteral("pnSQL")); }

    // Opens a connection of its own, so a change the panel left uncommitted would not show. Each
    // row becomes "code=quantity", such as "12=7".
    QStringList stock()
    {
        TDM reader;
        reader.OpenFirebird(m_db);
        QStringList out;
        for (const QStringList& row : reader.query(DbLink::IB_Connection1,
                                                   "SELECT PDCODE, CAST(CURRSTQTY AS INTEGER) FROM BAS_PDSTOCK ORDER BY 1").rows)
            out << row.join(QLatin1Char('='));
        return out;
    }

    // The tests look at the outcome as soon as this returns, so they count on the click running
    // the statement to its end.
    void runText(const QString& sql)
    {
        panel().txtSQL1->setPlainText(sql);
        QTest::mouseClick(panel().Button15, Qt::LeftButton);
    }

    // The model holds the column names as its row 0, so a select with three rows gives four lines,
    // the first being "PDCODE|QTY".
    QStringList grid()
    {
        QStringList out;
        const GridModel& m = *panel().sqlResultModel;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.rowTexts(r).join(QLatin1Char('|'));
        return out;
    }

    QString status() const { return m_window->statusBar()->currentMessage(); }

private slots:
    void initTestCase() { m_db = testdb::create(QStringLiteral("sqlpanel")); }

    void init()
    {
        testdb::run(m_db, QString::fromUtf8(kRows));
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path);
        // isVisible() is true only when the parents are shown too, so the panel's tab page has to
        // be current before the check below.
        m_window->pgGR->setCurrentWidget(m_window->TabSheet4);
        QTest::mouseClick(m_window->Button6, Qt::LeftButton);
        QVERIFY(panel().isVisible());
        m_boxes.clear();
        // A data row of riskyStatementAsksFirst may have left No here.
        m_answer = QMessageBox::Yes;
        // Takes the place of the fixture's own handler, which was in force while the window
        // opened. It captures this test object and stays until the fixture's destructor clears it.
        MessageBox::setHandler([this](const MessageBox::Request& r) {
            m_boxes << r;
            return r.buttons.testFlag(QMessageBox::Yes) ? m_answer : QMessageBox::Ok;
        });
    }

    void cleanup() { m_fx.reset(); }

    void buttonsAndCaptions()
    {
        QCOMPARE(m_window->pnSQL, static_cast<QWidget*>(&panel()));
        QCOMPARE(panel().Button1->text(), QString("붙이기"));
        QCOMPARE(panel().Button2->text(), QString("공백없애기"));
        QCOMPARE(panel().Button3->text(), QString("복사하기"));
        QCOMPARE(panel().Button15->text(), QString("실행"));
        QStringList captions;
        for (const QLabel* label : panel().findChildren<QLabel*>())
            captions << label->text();
        QVERIFY2(captions.contains("SQL 정리기"), qPrintable(captions.join(',')));
        QCOMPARE(panel().txtSQL1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void pasteSqueezeAndCopy()
    {
        QGuiApplication::clipboard()->setText("B ,   C");
        panel().txtSQL1->setPlainText("SELECT A,  FROM T");
        QTextCursor cursor = panel().txtSQL1->textCursor();
        // The two blanks after the comma stay to the right of the cursor, so the pasted text lands
        // between the comma and them.
        cursor.setPosition(9);  // after "SELECT A,"
        panel().txtSQL1->setTextCursor(cursor);
        QTest::mouseClick(panel().Button1, Qt::LeftButton);
        QCOMPARE(panel().txtSQL1->toPlainText(), QString("SELECT A,B ,   C  FROM T"));

        // One click covers three cases: "A,B" gains a blank, the blank before the second comma
        // goes, and the runs of three and two blanks shrink to one.
        QTest::mouseClick(panel().Button2, Qt::LeftButton);
        QCOMPARE(panel().txtSQL1->toPlainText(), QString("SELECT A, B, C FROM T"));

        cursor = panel().txtSQL1->textCursor();
        // In "SELECT A, B, C FROM T" positions 7 to 14 span the seven characters "A, B, C". A
        // selection is set so that the copy can be told from one of the whole text.
        cursor.setPosition(7);
        cursor.setPosition(14, QTextCursor::KeepAnchor);
        panel().txtSQL1->setTextCursor(cursor);
        QTest::mouseClick(panel().Button3, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("A, B, C"));
    }

    void selectShowsItsRows()
    {
        runText("SELECT PDCODE, CAST(CURRSTQTY AS INTEGER) AS QTY FROM BAS_PDSTOCK ORDER BY PDCODE");
        // The description may be evaluated even when the check passes, so the first box is read
        // only if there is one.
        QVERIFY2(m_boxes.isEmpty(), m_boxes.isEmpty() ? "" : qPrintable(m_boxes[0].text));
        // The codes sort as text, not as numbers: "12" comes before "8801000000011" because 1 is
        // below 8, and the Hangul code comes last.
        QCOMPARE(grid(), (QStringList{"PDCODE|QTY", "12|7", "8801000000011|5", "가나|8"}));
        QCOMPARE(panel().lbSqlResult->text(), QString("3행"));
        QCOMPARE(status(), QString("3행"));
    }

    void updateShowsTheCountAndCommits()
    {
        // The WHERE keeps the panel from asking first, so no box is expected, and it matches two
        // of the three rows.
        runText("UPDATE BAS_PDSTOCK SET CURRSTQTY = 1 WHERE PDCODE <> '12'");
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(status(), QString("2행 변경"));
        // Seen from another connection: committed.
        QCOMPARE(stock(), (QStringList{"12=7", "8801000000011=1", "가나=1"}));
    }

    void refusedStatementShowsTheMessage()
    {
        // The WHERE matters here too: without it a question would come up before the server's
        // message.
        runText("UPDATE BAS_NOTHING SET A = 1 WHERE B = 2");
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].text.contains("BAS_NOTHING"), qPrintable(m_boxes[0].text));
        QVERIFY(panel().lbSqlResult->text().startsWith("실행 실패: "));
    }

    void riskyStatementAsksFirst_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("named");
        QTest::newRow("update without where, no") << "UPDATE BAS_PDSTOCK SET CURRSTQTY = 0" << int(QMessageBox::No)
                                                  << QStringList{"12=7", "8801000000011=5", "가나=8"}
                                                  << "WHERE 없는 UPDATE: 상품 재고 BAS_PDSTOCK의 모든 행이 바뀝니다.";
        QTest::newRow("update without where, yes") << "UPDATE BAS_PDSTOCK SET CURRSTQTY = 0" << int(QMessageBox::Yes)
                                                   << QStringList{"12=0", "8801000000011=0", "가나=0"}
                                                   << "WHERE 없는 UPDATE: 상품 재고 BAS_PDSTOCK의 모든 행이 바뀝니다.";
        QTest::newRow("delete without where, no") << "DELETE FROM BAS_PDSTOCK" << int(QMessageBox::No)
                                                  << QStringList{"12=7", "8801000000011=5", "가나=8"}
                                                  << "WHERE 없는 DELETE: 상품 재고 BAS_PDSTOCK의 모든 행이 지워집니다.";
        QTest::newRow("drop, no") << "DROP TABLE BAS_PDSTOCK" << int(QMessageBox::No)
                                  << QStringList{"12=7", "8801000000011=5", "가나=8"}
                                  << "DROP: 테이블 상품 재고 BAS_PDSTOCK을(를) 데이터베이스에서 지웁니다.";
    }

    void riskyStatementAsksFirst()
    {
        QFETCH(QString, sql);
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        QFETCH(QString, named);
        m_answer = QMessageBox::StandardButton(answer);
        runText(sql);
        QVERIFY(!m_boxes.isEmpty());
        QCOMPARE(m_boxes[0].caption, QString("SQL 정리기"));
        QVERIFY(m_boxes[0].buttons.testFlag(QMessageBox::No));
        QCOMPARE(m_boxes[0].defaultButton, QMessageBox::No);
        QVERIFY2(m_boxes[0].text.startsWith(named), qPrintable(m_boxes[0].text));
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(stock(), after);
    }

    // The judgement before a statement runs, against the real server: what is asked, and what the
    // table holds after the answer.
    void judgedAsFirebirdReadsIt_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("said");
        const QStringList before{"12=7", "8801000000011=5", "가나=8"};
        const QStringList zero{"12=0", "8801000000011=0", "가나=0"};
        const QString update = "UPDATE BAS_PDSTOCK SET CURRSTQTY = CHAR_LENGTH(q'{ ' WHERE '}') * 0";
        const QString block = "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'UPDATE BAS_PDSTOCK SET CURRSTQTY = 0'; END";
        const int no = QMessageBox::No;
        const int yes = QMessageBox::Yes;
        QTest::newRow("where inside a q-string, no") << update << true << no << before << QString();
        QTest::newRow("where inside a q-string, yes") << update << true << yes << zero << "3행 변경";
        QTest::newRow("update in execute statement, no") << block << true << no << before << QString();
        QTest::newRow("update in execute statement, yes") << block << true << yes << zero << sqlpanel_text::doneWithoutCount();
        QTest::newRow("recreate, no") << "RECREATE TABLE BAS_PDSTOCK (PDCODE VARCHAR(20))" << true << no << before << QString();
        QTest::newRow("alter, no") << "ALTER TABLE BAS_PDSTOCK ALTER COLUMN CURRSTQTY TYPE BIGINT" << true << no << before << QString();
        QTest::newRow("drop in a dynamic text, no")
            << "execute block as begin execute statement q'[drop table BAS_PDSTOCK]'; end" << true << no << before << QString();
        QTest::newRow("guarded update in a block")
            << "EXECUTE BLOCK AS BEGIN UPDATE BAS_PDSTOCK SET CURRSTQTY = 0 WHERE PDCODE = '12'; END" << false << yes
            << QStringList{"12=0", "8801000000011=5", "가나=8"} << sqlpanel_text::doneWithoutCount();
        QTest::newRow("marker in a comment is not a value") << "SELECT COUNT(*) FROM BAS_PDSTOCK -- why?" << false << yes << before
                                                            << "1행";
        QTest::newRow("marker in texts is not a value")
            << "UPDATE BAS_PDSTOCK SET CURRSTQTY = CHAR_LENGTH('?' || q'{?}') WHERE PDCODE = '12'" << false << yes
            << QStringList{"12=2", "8801000000011=5", "가나=8"} << "1행 변경";
        QTest::newRow("a real marker is refused") << "UPDATE BAS_PDSTOCK SET CURRSTQTY = ? WHERE PDCODE = '12'" << false << yes
                                                  << before << sqlpanel_text::refused(sqlpanel_text::takesValues(1));
    }

    void judgedAsFirebirdReadsIt()
    {
        QFETCH(QString, sql);
        QFETCH(bool, asked);
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        QFETCH(QString, said);
        m_answer = QMessageBox::StandardButton(answer);
        runText(sql);
        const bool questioned = !m_boxes.isEmpty() && m_boxes[0].buttons.testFlag(QMessageBox::No);
        QVERIFY2(questioned == asked, m_boxes.isEmpty() ? "no box" : qPrintable(m_boxes[0].text));
        QCOMPARE(stock(), after);
        if (!said.isNull())
            QCOMPARE(panel().lbSqlResult->text(), said);
    }

    // DDL runs and is committed at once, and the tidier says so: another connection sees the new
    // table before anything else runs.
    void ddlIsCommittedAndSaid()
    {
        testdb::run(m_db, "RECREATE TABLE T_SCRATCH (K INTEGER); COMMIT; INSERT INTO T_SCRATCH VALUES (1); COMMIT;");
        m_answer = QMessageBox::Yes;
        runText("RECREATE TABLE T_SCRATCH (K INTEGER, N VARCHAR(5))");
        QCOMPARE(m_boxes.size(), 1);  // the question, no error
        QCOMPARE(panel().lbSqlResult->text(), sqlpanel_text::structureChanged());
        QCOMPARE(testdb::rawOutput(m_db, "SELECT COUNT(N) AS C FROM T_SCRATCH;").simplified(), QByteArray("C ===================== 0"));
    }

    // A DDL statement the server refuses at its commit (a view depends on the table) is rolled back at
    // once: the table keeps its rows, and the next statement neither fails on the leftover nor
    // commits it.
    void failedDdlIsRolledBackAndTheTableKeepsItsRows()
    {
        testdb::run(m_db, "RECREATE TABLE T_KEEP (K INTEGER); COMMIT; INSERT INTO T_KEEP VALUES (1); INSERT INTO T_KEEP VALUES (2);"
                          " COMMIT; RECREATE VIEW V_KEEP AS SELECT K FROM T_KEEP; COMMIT;");
        m_answer = QMessageBox::Yes;
        runText("RECREATE TABLE T_KEEP (K INTEGER)");
        QCOMPARE(m_boxes.size(), 2);  // the question, then the refusal
        QVERIFY2(panel().lbSqlResult->text().startsWith("실행 실패: "), qPrintable(panel().lbSqlResult->text()));
        QVERIFY2(!panel().lbSqlResult->text().contains("affected rows"), qPrintable(panel().lbSqlResult->text()));

        m_boxes.clear();
        runText("SELECT COUNT(*) AS C FROM T_KEEP");
        QVERIFY2(m_boxes.isEmpty(), m_boxes.isEmpty() ? "" : qPrintable(m_boxes[0].text));
        QCOMPARE(grid(), (QStringList{"C", "2"}));
        runText("UPDATE BAS_PDSTOCK SET CURRSTQTY = 1 WHERE PDCODE = '12'");
        QCOMPARE(panel().lbSqlResult->text(), QString("1행 변경"));
        QCOMPARE(testdb::rawOutput(m_db, "SELECT COUNT(*) AS C FROM T_KEEP;").simplified(), QByteArray("C ===================== 2"));
    }

    void closedDatabaseIsSaid()
    {
        m_window->ActionCloseDBExecute();
        // The select is valid by itself, so the one box comes from the closed connection.
        runText("SELECT 1 FROM RDB$DATABASE");
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, db_text::notOpen("IB_Connection1"));
    }

    // A select shows at most the first rows it is allowed, and counts them all.
    void selectCountsBeyondWhatItKeeps()
    {
        // Calls the run function directly with a limit of 2 against three stock rows, so that the
        // count and the number of rows kept differ.
        const sql_text::RunOutcome outcome =
            sql_text::RunSql(m_fx->dm(), "SELECT PDCODE FROM BAS_PDSTOCK ORDER BY PDCODE", 2);
        QCOMPARE(qint64(outcome.rowCount), qint64(3));
        QCOMPARE(outcome.rows.size(), size_t(2));
        QCOMPARE(sqlpanel_text::rowsRead(outcome.rowCount, 2), QString("3행 (처음 2행 표시)"));
    }
};

QTEST_MAIN(SqlPanelWindowTest)
#include "SqlPanelWindowTest.moc"
