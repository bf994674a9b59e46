/*
 * Drives the bulk change tab of the real main window against a Firebird test database. The
 * database is created once, and init() restores its rows and opens a new window before each test.
 * Message boxes go to a handler that records them in m_boxes and replies with m_answer, so a test
 * sets its answer, calls run(), and then looks at the boxes, the controls and the status bar. The
 * table's contents are read back by stock() through a separate connection, so what is compared is
 * what was committed.
 */
#include "TestDb.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "bulk/BulkTab.h"
#include "bulk/BulkTexts.h"
#include "core/DataModule.h"
#include "core/LongRun.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The check refuses a quantity of 0 or less for the key LOCKED and lets other keys take any value.
// Setting the column to 0 therefore fails for exactly one row.
const char* const kTables = R"(
CREATE TABLE BULK_CHECKED (K VARCHAR(10), Q INTEGER, CONSTRAINT BULK_CHECKED_Q CHECK (K <> 'LOCKED' OR Q > 0));
COMMIT;
)";

// Deletes before inserting because the tables outlive the single test. "12" is the one
// two-character key; "9" is shorter and must not be treated as one.
const char* const kRows = R"(
DELETE FROM BAS_PDSTOCK;
DELETE FROM BULK_CHECKED;
INSERT INTO BAS_PDSTOCK VALUES ('8801000000011', 5);
INSERT INTO BAS_PDSTOCK VALUES ('12', 7);
INSERT INTO BAS_PDSTOCK VALUES ('A1234', -3);
INSERT INTO BAS_PDSTOCK VALUES ('9', 2);
INSERT INTO BULK_CHECKED VALUES ('K1', 1);
INSERT INTO BULK_CHECKED VALUES ('LOCKED', 2);
INSERT INTO BULK_CHECKED VALUES ('K3', 3);
COMMIT;
)";

// The seeded stock in the order stock() returns it. The keys are text, so "8801000000011" comes
// before "9".
const QStringList kUntouched{"12=7", "8801000000011=5", "9=2", "A1234=-3"};

} // namespace

// "일괄변경" as the user runs it: the question with the counts, the progress controls, "중지", and
// what the table holds afterwards.
class BulkWindowTest : public QObject
{
    Q_OBJECT

    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    // Set from the fixture in init(). cleanup() destroys the fixture, so the pointer is for use
    // between those two calls.
    TcontMIMC* m_window = nullptr;
    QList<MessageBox::Request> m_boxes;
    // Read at the moment a question appears, so a test can change it any time before run().
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;

    // Looks the tab up by its object name and dereferences it at once, so the window must be open.
    BulkTab& tab() { return *m_window->findChild<BulkTab*>(QStringLiteral("TabSheet5")); }

    QStringList stock()
    {
        TDM reader;
        reader.OpenFirebird(m_db);
        QStringList out;
        // Gives one "key=stock" entry per row; the cast keeps decimals out of the text.
        for (const QStringList& row : reader.query(DbLink::IB_Connection1,
                                                   "SELECT PDCODE, CAST(CURRSTQTY AS INTEGER) FROM BAS_PDSTOCK ORDER BY 1").rows)
            out << row.join(QLatin1Char('='));
        return out;
    }

    bool progressShown()
    {
        return tab().Label57->isVisible() && tab().pbar->isVisible() && tab().Label58->isVisible();
    }
    // Not the opposite of progressShown(): with only some of the three controls visible, both
    // return false.
    bool progressHidden()
    {
        return !tab().Label57->isVisible() && !tab().pbar->isVisible() && !tab().Label58->isVisible();
    }

    // Clicks "실행" and waits until the run, if one started, has ended.
    void run()
    {
        QTest::mouseClick(tab().btnExe, Qt::LeftButton);
        // The macro keeps processing events while it waits, which lets the run's signals reach the
        // window. If no run was started, as after a refusal, the condition holds at once.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->longRun().running(), 60000);
    }

    QString status() const { return m_window->statusBar()->currentMessage(); }

private slots:
    void initTestCase()
    {
        m_db = testdb::create(QStringLiteral("bulkwindow"));
        testdb::run(m_db, QString::fromUtf8(kTables));
    }

    void init()
    {
        testdb::run(m_db, QString::fromUtf8(kRows));
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path);
        // The tests rely on a Firebird window; sqlServerDoesNothing() switches the kind on its own
        // window later.
        QCOMPARE(m_window->state().BackendKind, backend::Firebird);
        // The cast gives both sides the same type, which QCOMPARE needs. It also proves that the
        // tab found by name is the window's own page.
        QCOMPARE(m_window->TabSheet5, static_cast<QWidget*>(&tab()));
        // isVisible() is false for widgets on a page that is not current, so progressShown() could
        // not succeed without this.
        m_window->pgGR->setCurrentWidget(m_window->TabSheet5);
        // Forgets boxes recorded earlier, so that the sizes checked in the tests count only this
        // test's own.
        m_boxes.clear();
        m_answer = QMessageBox::Yes;
        // Takes the place of modal boxes, which would wait for a user. A box with a Yes button is
        // a question and gets m_answer; other boxes are acknowledged with Ok.
        MessageBox::setHandler([this](const MessageBox::Request& r) {
            m_boxes << r;
            return r.buttons.testFlag(QMessageBox::Yes) ? m_answer : QMessageBox::Ok;
        });
    }

    void cleanup() { m_fx.reset(); }

    void controlsAndDefaults()
    {
        QCOMPARE(tab().Edit1->text(), QString("BAS_PDSTOCK"));
        QCOMPARE(tab().Edit2->text(), QString("CURRSTQTY"));
        QCOMPARE(tab().seVal->value(), 0);
        QCOMPARE(tab().Edit3->text(), QString("PDCODE"));
        QVERIFY(!tab().cbNot->isChecked());
        QCOMPARE(tab().cbNot->text(), QString("단축키(바코드 두자리 상품)는 제외"));
        QCOMPARE(tab().btnExe->text(), QString("실행"));
        QVERIFY(progressHidden());
    }

    void defaultsAskWithTheCountsAndZeroEveryRow()
    {
        run();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].caption, QString("재고조정"));
        // One question: the counts with the table in words, then the store product's own sentence,
        // "아니오" the default.
        QCOMPARE(m_boxes[0].text, QString("상품 재고 BAS_PDSTOCK의 4행 중 4행의 CURRSTQTY를 0(으)로 바꿉니다.\n\n"
                                          "모든 상품의 재고가 적용됩니다. 그래도 계속할까요?"));
        // The text joins two sentences, the counts and the warning, but must ask whether to
        // continue just once.
        QCOMPARE(m_boxes[0].text.count("계속할까요?"), 1);
        QCOMPARE(m_boxes[0].defaultButton, QMessageBox::No);
        QCOMPARE(stock(), (QStringList{"12=0", "8801000000011=0", "9=0", "A1234=0"}));
        QVERIFY(progressHidden());
        QVERIFY(tab().btnExe->isEnabled());
        QCOMPARE(status(), QString("4행 변경"));
    }

    void answeringNoChangesNothing()
    {
        m_answer = QMessageBox::No;
        run();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(stock(), kUntouched);
    }

    void shortcutCodesKeepTheirStock()
    {
        // Of the four rows only "12" is passed over, hence 3 of 4 in the question. "9" and the
        // longer codes take the new value.
        tab().cbNot->setChecked(true);
        tab().seVal->setValue(-20);
        tab().Edit1->setText("  bas_pdstock ");  // trimmed, and found without regard to case
        run();
        QVERIFY2(m_boxes[0].text.contains("상품 재고 BAS_PDSTOCK의 4행 중 3행의 CURRSTQTY를 -20(으)로 바꿉니다 (두 자리 코드 1행 제외)."),
                 qPrintable(m_boxes[0].text));
        QCOMPARE(stock(), (QStringList{"12=7", "8801000000011=-20", "9=-20", "A1234=-20"}));
    }

    void emptyTableHidesTheProgressAgain()
    {
        // Emptied after init() has filled it. The question is still asked, with 0 of 0 rows, and
        // the yes leads to a run with no batch that must still restore the controls.
        testdb::run(m_db, "DELETE FROM BAS_PDSTOCK; COMMIT;");
        run();
        QVERIFY(m_boxes[0].text.contains("BAS_PDSTOCK의 0행 중 0행"));
        QVERIFY(progressHidden());
        QVERIFY(tab().btnExe->isEnabled());
        QVERIFY(stock().isEmpty());
    }

    void nameNotInTheCatalogueIsNamedAndNothingChanges_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        // Each value begins with the correct name, so a check that looked only at the beginning
        // would let it through.
        QTest::newRow("table") << "Edit1" << "BAS_PDSTOCK; DELETE FROM BAS_PDSTOCK";
        QTest::newRow("column") << "Edit2" << "CURRSTQTY\" = 1 --";
        QTest::newRow("key") << "Edit3" << "PDCODE'";
    }

    void nameNotInTheCatalogueIsNamedAndNothingChanges()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        // The data row names the edit box by its object name; the other two keep their valid
        // defaults.
        m_window->findChild<QLineEdit*>(box)->setText(name);
        run();
        QCOMPARE(m_boxes.size(), 1);  // the refusal; no question
        QVERIFY(!m_boxes[0].buttons.testFlag(QMessageBox::Yes));
        QVERIFY2(m_boxes[0].text.contains(name), qPrintable(m_boxes[0].text));
        QCOMPARE(stock(), kUntouched);
        QVERIFY(progressHidden());
    }

    // "중지" after the first batch: that batch stays changed, the rest untouched. While the run goes
    // the progress shows and "실행" is off.
    void stopLeavesWholeBatches()
    {
        // One key per batch turns the four rows into four batches, which gives "1 / 4" after the
        // first.
        tab().batchKeys = 1;
        bool seenRunning = false;
        // The findings are gathered in a flag because a QVERIFY in here would leave only the
        // lambda, not the test. The lambda refers to local variables, so it has to be disconnected
        // before the function ends.
        QMetaObject::Connection c = connect(&m_window->longRun(), &LongRun::progressed, this, [&](int done, int) {
            if (done != 1)
                return;
            seenRunning = progressShown() && !tab().btnExe->isEnabled() && tab().btnStop->isEnabled()
                && tab().Label58->text() == QLatin1String("1 / 4");
            QTest::mouseClick(tab().btnStop, Qt::LeftButton);
        });
        run();
        disconnect(c);
        QVERIFY(seenRunning);
        // Keys go in the database's order: "12" is the first batch.
        QCOMPARE(stock(), (QStringList{"12=0", "8801000000011=5", "9=2", "A1234=-3"}));
        QVERIFY(progressHidden());
        QVERIFY(tab().btnExe->isEnabled());
        QVERIFY2(status().startsWith("중지"), qPrintable(status()));
    }

    void refusedRowsAreReportedAtTheEnd()
    {
        // The value stays at its default of 0, which the check refuses for LOCKED. K1 and K3 are
        // changed: one refused row does not undo the others.
        tab().Edit1->setText("BULK_CHECKED");
        tab().Edit2->setText("Q");
        tab().Edit3->setText("K");
        run();
        // The first box is the question and the second the report, which gives the number of
        // refused rows and the constraint that refused them.
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes[1].text.contains("1행") && m_boxes[1].text.contains("BULK_CHECKED_Q"),
                 qPrintable(m_boxes[1].text));
        QCOMPARE(status(), QString("2행 변경"));
    }

    void closedDatabaseIsSaid()
    {
        // Closes the database behind an open window, so the one box expected is the message and no
        // question comes before it.
        m_window->ActionCloseDBExecute();
        run();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, db_text::notOpen("IB_Connection1"));
    }

    void sqlServerDoesNothing()
    {
        // Switched after opening, so the database stays reachable and the unchanged stock is due
        // to the backend kind alone.
        m_window->sharedState().setBackendKind(backend::SqlServer);
        run();
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(stock(), kUntouched);
    }
};

// Widgets need a QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(BulkWindowTest)
#include "BulkWindowTest.moc"
