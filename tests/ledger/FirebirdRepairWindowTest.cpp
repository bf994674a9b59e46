/*
 * Drives the main window against a freshly created Firebird database and checks what the repair
 * run shows, what it leaves unwritten and what the recording offer then stores. The database is
 * filled before the window opens on it, and the tests start the run through runRepair, which waits
 * for the long run to end. They then compare the tab and its result list with the daily balances
 * stored in the database. Questions are answered by handlers that log each request in the
 * fixture's boxes list, so a handler has to be installed before the record button is clicked.
 */
#include "TestDb.h"
#include "ledger/SupplierFixture.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/LongRun.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerBalanceChart.h"
#include "ledger/LedgerTab.h"
#include "ledger/RepairResultDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

// "전체조회기록" on Firebird writes nothing: the tab ends on the last partner's ledger with its own
// balance and chart, the result list says that nothing was recorded, and its offer records only the
// partners the user keeps ticked, each as "기록" does, with the old rows kept for "되돌리기".
class FirebirdRepairWindowTest : public QObject
{
    Q_OBJECT

private:
    FirebirdTarget m_db;
    // Holds the window that m_window points into. That pointer is borrowed: it is set again by
    // init and must not be used once cleanup has reset the fixture.
    std::unique_ptr<WindowFixture> m_fx;
    TcontMIMC* m_window = nullptr;

    LedgerTab& tab() { return *m_window->ledgerTab(); }
    GridModel& grid() { return *tab().sgMIModel; }

    // Gives texts of the form code/date/balance, such as S1/2019-01-01/111, taken from the
    // database and not from what the window shows.
    QStringList balances() { return StoredDailyBalances(m_db); }

    void runRepair()
    {
        tab().cbBuyerGB->setCurrentIndex(2);
        QTest::mouseClick(tab().btnAllRepair, Qt::LeftButton);
        // The run goes on after the click returns, so the event loop has to turn until longRun
        // reports the end, for at most 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->longRun().running(), 60000);
    }

private slots:
    void init()
    {
        m_db = testdb::create(QStringLiteral("fbrepairwindow"));
        // The stored balances 111, 222 and 333 disagree with the vouchers, which add up to 1,000,
        // 2,000 and 3,000 + 500 = 3,500. That is why the run finds a difference for all three
        // partners.
        testdb::run(m_db, QStringLiteral(
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S1', '첫째상회', '1');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S2', '둘째상회', '1');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S3', '셋째상회', '1');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240301-00001-00001', '2024-03-01', 'S1', '첫째상회', 1000, 1000, '입고');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240302-00001-00001', '2024-03-02', 'S2', '둘째상회', 2000, 2000, '입고');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240303-00001-00001', '2024-03-03', 'S3', '셋째상회', 3000, 3000, '입고');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240304-00001-00001', '2024-03-04', 'S3', '셋째상회', 500, 500, '입고');\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2019-01-01', 'MI', 'S1', '첫째상회', 0, 111);\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2019-01-01', 'MI', 'S2', '둘째상회', 0, 222);\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2019-01-01', 'MI', 'S3', '셋째상회', 0, 333);\n"));
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path);
        QCOMPARE(m_window->state().BackendKind, backend::Firebird);
    }

    void cleanup() { m_fx.reset(); }

    // The ledger shown before the run belongs to another partner than the one the run ends on.
    void theWholeTabShowsTheLastPartner()
    {
        WindowFixture::commitText(tab().txtBuyerNm, QStringLiteral("첫째"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        // 1,000 is the sum of the vouchers of S1, not its stored 111: the ledger on screen is
        // calculated from vouchers.
        QCOMPARE(tab().lbBalance->text(), QStringLiteral("1,000"));
        runRepair();

        const QString last = tab().cbNoCode->itemText(tab().cbNoCode->count() - 1);
        QCOMPARE(tab().cbNoCode->currentText(), last);
        QCOMPARE(m_window->state().PartnerCode, last);
        QVERIFY(tab().txtBuyerNm->text().startsWith(QLatin1Char('(') + last + QLatin1Char(')')));
        const int lastRow = grid().rowCount() - 1;
        // Row 0 is the header and row 1 stands before the dated rows, so a last row of at least 2
        // means that a date is shown.
        QVERIFY(lastRow >= 2);
        const QString shown = grid().cell(14, lastRow);
        QCOMPARE(tab().lbBalance->text(), shown);
        QVERIFY(!tab().chBalance->points().empty());
        // The removal of commas changes a string in place, so it works on a copy of the constant.
        // A cell showing 3,500 is compared as 3500 with the last point of the chart.
        QCOMPARE(QString::number(tab().chBalance->points().back().balance), QString(shown).remove(QLatin1Char(',')));
        QVERIFY(tab().ledgerStamp().matches(last, ledger_kind::PurchaseSupplier, backend::Firebird));
    }

    void theOfferRecordsOnlyTheChosenPartnersWithUndo()
    {
        const QStringList before = balances();
        runRepair();
        QCOMPARE(balances(), before);  // the run itself wrote nothing

        RepairResultDialog* list = tab().repairResult();
        QVERIFY(list && list->isVisible());
        QVERIFY2(list->lbCounts->text().startsWith(QStringLiteral("기록하면 바뀌는 거래처 3곳 — 기록하지 않았습니다")),
                 qPrintable(list->lbCounts->text()));
        QCOMPARE(list->resultModel->cell(2, 1), QStringLiteral("다름"));
        QCOMPARE(list->resultModel->cell(3, 0), QStringLiteral("다른 날"));
        // All three differ and are ticked; the user keeps S2 and S3.
        QCOMPARE(list->lstRecord->count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(list->lstRecord->item(i)->checkState(), Qt::Checked);
        // The item is found by its "(S1)" prefix, so the test does not depend on the order of the
        // list.
        for (int i = 0; i < 3; ++i)
            if (list->lstRecord->item(i)->text().startsWith(QStringLiteral("(S1)")))
                list->lstRecord->item(i)->setCheckState(Qt::Unchecked);

        // The question first: "아니오" writes nothing.
        MessageBox::setHandler([this](const MessageBox::Request& request) {
            m_fx->boxes << request;
            return QMessageBox::No;
        });
        QTest::mouseClick(list->btnRecordChosen, Qt::LeftButton);
        // A count of one also means that no other box had been logged before this click.
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY2(m_fx->boxes.first().text.contains(QStringLiteral("2곳")), qPrintable(m_fx->boxes.first().text));
        QVERIFY(!m_window->longRun().running());
        QCOMPARE(balances(), before);

        MessageBox::setHandler([this](const MessageBox::Request& request) {
            m_fx->boxes << request;
            return QMessageBox::Yes;
        });
        QTest::mouseClick(list->btnRecordChosen, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->longRun().running(), 60000);
        // S1 was unticked and keeps its 111. S2 and S3 lose their 2019 row and get an opening row
        // of 0 dated 2001-01-01, then one row for each voucher date: S3 goes from 0 to 3,000 and
        // then to 3,500.
        QCOMPARE(balances(), (QStringList{"S1/2019-01-01/111", "S2/2001-01-01/0", "S2/2024-03-02/2000", "S3/2001-01-01/0",
                                          "S3/2024-03-03/3000", "S3/2024-03-04/3500"}));
        QCOMPARE(list->lbCounts->text(), QStringLiteral("변경 2곳, 같음 0곳, 실패 0곳"));
        QCOMPARE(list->resultModel->cell(3, 0), QStringLiteral("바뀐 날"));
        QVERIFY(!list->lstRecord->isVisible());

        // One undo file for the run, holding exactly the two partners written; "되돌리기" puts them back.
        QString error;
        const std::optional<LoadedUndo> undo = LoadLastUndo(UndoFolder(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->run.partners.size(), size_t(2));
        QStringList kept;
        for (const PartnerBalanceSnapshot& p : undo->run.partners)
            kept << p.code;
        kept.sort();
        QCOMPARE(kept, (QStringList{"S2", "S3"}));
        list->close();
        // The handler that answers Yes is still installed for anything the undo asks. The balances
        // are read straight after the click without waiting, so the undo has to be complete when
        // the click returns.
        QTest::mouseClick(tab().btnUndo, Qt::LeftButton);
        QCOMPARE(balances(), before);
    }

    // A recording that is stopped after its first partner leaves the others as they were.
    void theRecordingStops()
    {
        runRepair();
        RepairResultDialog* list = tab().repairResult();
        QVERIFY(list);
        MessageBox::setHandler([this](const MessageBox::Request& request) {
            m_fx->boxes << request;
            return QMessageBox::Yes;
        });
        QTest::mouseClick(list->btnRecordChosen, Qt::LeftButton);
        // All three partners are still ticked here. The recording has to be under way when the
        // click returns, since the stop button can only be tried while it runs.
        QVERIFY(m_window->longRun().running());
        QVERIFY(list->btnStopRecord->isVisible());
        QVERIFY(!tab().btnAllRepair->isEnabled());
        QTest::mouseClick(list->btnStopRecord, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->longRun().running(), 60000);
        QVERIFY(list->lbCounts->text().startsWith(QStringLiteral("변경 ")));
        // The header row is taken off the count. Three remaining rows would mean that every
        // partner was handled in spite of the stop.
        QVERIFY(list->resultModel->rowCount() - 1 < 3);
        QVERIFY(tab().btnAllRepair->isEnabled());
    }
};

QTEST_MAIN(FirebirdRepairWindowTest)
#include "FirebirdRepairWindowTest.moc"
