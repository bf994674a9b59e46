/*
 * Drives the main window's ledger tab through key presses and mouse clicks, then checks the grid,
 * the chart, the status line and the rows stored in SAL_JAINFO. One Firebird database is filled
 * before the first test and shared by the whole class, while init and cleanup give each test a
 * fresh window on it. Tests that change rows therefore have to leave the figures later tests
 * expect. Modal dialogs block the call that opens them, so a test queues a zero timer first, and
 * that timer answers the dialog from inside its event loop. Message boxes are gathered in the
 * fixture's boxes list, where a test can count and read them.
 */
#include "TestDb.h"
#include "WindowFixture.h"

#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/Global.h"
#include "core/GridModel.h"
#include "app/MainWindow.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "ledger/BalanceCompareDialog.h"
#include "ledger/BalanceComparison.h"
#include "ledger/LedgerBalanceChart.h"
#include "ledger/LedgerTab.h"
#include "ledger/LedgerTexts.h"
#include "members/MemberTab.h"
#include "picker/SelGRCForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTimer>

#include <memory>

// The ledger tab end to end on the private Firebird server: the partner search with the picker, the
// ledger on screen, the carried-over balance and the record step, as a user drives them.
class LedgerWindowTest : public QObject
{
    Q_OBJECT

private:
    // The target lives as long as the test class, the fixture as long as one test. The two raw
    // pointers below point into the fixture and are valid from init until cleanup resets it.
    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    TDM* m_dm = nullptr;
    TcontMIMC* m_window = nullptr;

    // Looked up through m_window on each call, so it stays right when a test closes the window and
    // opens another, as placeIsKeptBetweenStarts does.
    LedgerTab& tab() { return *m_window->ledgerTab(); }
    GridModel& grid() { return *tab().sgMIModel; }

    // Empties the box first, because a search leaves "(code)name" in it and the new text would
    // otherwise be mixed with that.
    static void typeHangul(QLineEdit* box, const QString& text)
    {
        box->clear();
        WindowFixture::commitText(box, text);
    }

    // Returns the stored balance rows of one partner in date order, so they can be compared by
    // position. The column order here is the order of the expected lists in the record test: date,
    // kind, name, opening balance, purchases, payments, closing balance.
    QueryResult balances(const QString& code)
    {
        // A connection of its own rather than the window's, so rows the window has written but not
        // committed do not appear.
        TDM reader;
        reader.OpenFirebird(m_db);
        return reader.query(DbLink::IB_Connection1,
                            QStringLiteral("SELECT SALEDT, JAGB, BUYERNM, JIJA, PMIAMT1, IGTOTAMT, DIJA FROM SAL_JAINFO "
                                           "WHERE BUYERCD = ? ORDER BY SALEDT"),
                            {code});
    }

private slots:
    void initTestCase()
    {
        // The figures the tests rely on: S001 buys 100,000 and 20,000 and is paid 30,000, which
        // leaves 90,000. S002 has one purchase of 7,000. S009 has 987,654,321 less the payment
        // total of 151,290,000, which leaves 836,364,321. The name "한빛" matches a row in both
        // partner tables, "한빛유" and "바다" match one supplier each.
        m_db = testdb::create(QStringLiteral("ledgerwindow"));
        testdb::run(m_db, QStringLiteral(
            "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('C001', '한빛상사', '1');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S001', '한빛유통', '1');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S002', '바다수산', '1');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240105-00001-00001', '2024-01-05', 'S001', '한빛유통', 100000, 100000, '과일 입고');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240110-00001-00001', '2024-01-10', 'S001', '한빛유통', 20000, 20000, '채소 입고');\n"
            "INSERT INTO SAL_IGJG (JPNO, IOGB, ILJA, BUYERCD, BUYERNM, IGCASH, TOTALAMT) "
            "  VALUES ('20240110-00002-00001', 'JG', '2024-01-10', 'S001', '한빛유통', 30000, 30000);\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240201-00001-00001', '2024-02-01', 'S002', '바다수산', 7000, 7000, '생선');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S009', '거대물산', '1');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240301-00001-00009', '2024-03-01', 'S009', '거대물산', 987654321, 987654321, '대량 입고');\n"
            "INSERT INTO SAL_IGJG (JPNO, IOGB, ILJA, BUYERCD, BUYERNM, IGCASH, IGCARD, IGBANK, IGEE, DCAMT, CUTAMT, TOTALAMT) "
            "  VALUES ('20240302-00001-00009', 'JG', '2024-03-02', 'S009', '거대물산', 123456789, 23456789, 3456789, 456789, 56789, 6789, 151290000);\n"
            // Old rows of the supplier that the record step replaces.
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2023-12-31', 'MI', 'S001', '한빛유통', 0, 999);\n"));
    }

    // Runs before every test. The window gets the same database path each time, so what an earlier
    // test stored is still there, but the partner and the ledger on screen start anew.
    void init()
    {
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path);
        m_dm = &m_fx->dm();
        // Partner kinds and ledger stamps are checked against Firebird below, so a window that
        // came up on the other backend would make those checks meaningless.
        QCOMPARE(m_window->state().BackendKind, backend::Firebird);
        // "기록" asks first with the comparison; these tests write.
        tab().confirmRecord = [](const QString&, const BalanceComparison&) { return true; };
    }

    // Destroys the window and its data module, after which m_window and m_dm must not be used
    // until init sets them again.
    void cleanup() { m_fx.reset(); }

    void pickSupplierTypeCarriedOverAndRecord()
    {
        QStringList pickerRows;
        bool pickerSeen = false;
        // Queued before the Return key is sent: the key press does not come back while the picker
        // is open, so the timer has to fire inside the picker's own event loop. The lambda gathers
        // values and the checks follow later, because a failing QCOMPARE in it would leave just
        // the lambda, not the test.
        QTimer::singleShot(0, this, [&] {
            auto* picker = qobject_cast<TSelGRCForm*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            pickerSeen = true;
            GridModel* rows = picker->gridModel();
            // Row 0 of the grid model holds the headers, so partners start at row 1. Columns 0, 1
            // and 6 give code, name and the table kind, MC or MI.
            for (int r = 1; r < rows->rowCount(); ++r)
                pickerRows << rows->cell(0, r) + QLatin1Char('/') + rows->cell(1, r) + QLatin1Char('/') + rows->cell(6, r);
            // Row 2 is the second partner, S001, as the list compared below shows. Choosing a row
            // other than the first proves that the selection is what counts.
            picker->sgGRC()->setRow(2);
            QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnSelect")), Qt::LeftButton);
        });
        typeHangul(tab().txtBuyerNm, QStringLiteral("한빛"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);

        // Without this check a search that opened no picker would show up as a puzzling difference
        // in the list.
        QVERIFY(pickerSeen);
        QCOMPARE(pickerRows, (QStringList{QStringLiteral("C001/한빛상사/MC"), QStringLiteral("S001/한빛유통/MI")}));
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S001"));
        QCOMPARE(m_window->state().LedgerKind, ledger_kind::PurchaseSupplier);
        QCOMPARE(tab().txtBuyerNm->text(), QStringLiteral("(S001)한빛유통"));
        // The search also reaches the member tab, through the state both tabs share.
        QCOMPARE(m_window->memberTab()->txtMBRCD->text(), QStringLiteral("S001"));

        // The supplier's ledger: headers of a supplier, an empty opening row, one row per date.
        QCOMPARE(grid().cell(3, 0), QStringLiteral("매입"));
        QCOMPARE(grid().cell(14, 0), QStringLiteral("현잔금"));
        // Four rows: the headers, the opening row and the dates 2024-01-05 and 2024-01-10. The
        // purchase and the payment of the second date share one row.
        QCOMPARE(grid().rowCount(), 4);
        QCOMPARE(grid().rowTexts(2).mid(0, 4), (QStringList{"2024-01-05", "과일 입고", "0", "100,000"}));
        QCOMPARE(grid().cell(14, 2), QStringLiteral("100,000"));
        QCOMPARE(grid().cell(1, 3), QString());  // two records on one date: a sum row
        QCOMPARE(grid().cell(3, 3), QStringLiteral("20,000"));
        QCOMPARE(grid().cell(13, 3), QStringLiteral("30,000"));
        // The balance before, plus purchases, minus payments: 100,000 + 20,000 - 30,000 = 90,000.
        QCOMPARE(grid().cell(14, 3), QStringLiteral("90,000"));
        QVERIFY(grid().colAlignment(1) & Qt::AlignLeft);
        for (int c = 2; c <= 14; ++c)
            QVERIFY2(grid().colAlignment(c) & Qt::AlignRight, qPrintable(QString::number(c)));

        // Selecting the content makes the first key replace it. The grid follows the box while it
        // is typed in, with no Return needed, and a comma in the amount is accepted.
        tab().txtZan->selectAll();
        QTest::keyClicks(tab().txtZan, QStringLiteral("50,000"));
        QCOMPARE(grid().cell(2, 1), QStringLiteral("50,000"));
        // The opening amount runs through to the last date: 50,000 + 90,000 = 140,000.
        QCOMPARE(grid().cell(14, 3), QStringLiteral("140,000"));

        QVERIFY(tab().btnInsertMIMC->isEnabled());
        QTest::mouseClick(tab().btnInsertMIMC, Qt::LeftButton);
        // A ledger that has been recorded cannot be recorded again by a second click. A cancelled
        // comparison leaves the button enabled, see cancelInTheComparisonLeavesRecordEnabled.
        QVERIFY(!tab().btnInsertMIMC->isEnabled());
        QVERIFY2(m_fx->boxes.isEmpty(), "recording showed a message box");

        const QueryResult rows = balances(QStringLiteral("S001"));
        QCOMPARE(rows.size(), 3);
        // The opening amount is stored as a row dated 2001-01-01, and each later row opens with
        // the closing balance of the row before: 50000 + 100000 = 150000, then 150000 + 20000 -
        // 30000 = 140000. The seeded row of 2023-12-31 is gone, so recording replaces the
        // partner's rows instead of adding to them.
        const QStringList expected[] = {
            {"2001-01-01", "MI", "한빛유통", "0", "0", "0", "50000"},
            {"2024-01-05", "MI", "한빛유통", "50000", "100000", "0", "150000"},
            {"2024-01-10", "MI", "한빛유통", "150000", "20000", "30000", "140000"},
        };
        for (int r = 0; r < 3; ++r)
            QCOMPARE(rows.rows.at(r), expected[r]);
    }

    void enterInTheHostBoxSearchesAndOneMatchNeedsNoPicker()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        // Return is pressed in the host box, not in the partner box, and still starts the partner
        // search. No timer waits for a picker here, since a single match is taken directly.
        QTest::keyClick(m_window->txtIP, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        QCOMPARE(tab().txtBuyerNm->text(), QStringLiteral("(S002)바다수산"));
        QCOMPARE(grid().cell(3, 2), QStringLiteral("7,000"));
        // The stamp says which partner, kind and backend the ledger on screen was built for.
        // recordRefusesALedgerBuiltForAnotherPartner shows the case where it no longer fits the
        // shared partner.
        QVERIFY(tab().ledgerStamp().matches(QStringLiteral("S002"), ledger_kind::PurchaseSupplier, backend::Firebird));
    }

    void recordShowsTheComparisonFirstAndUndoPutsTheRowsBack()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        const QueryResult before = balances(QStringLiteral("S002"));
        // With the callback empty the tab opens its own comparison dialog instead of the automatic
        // yes from init.
        tab().confirmRecord = nullptr;  // the real dialog

        // Answers the comparison dialog with the button named, once it is up.
        QString summary;
        int rows = -1;
        const auto answer = [&](const char* button) {
            // The button name is copied because answer has returned by the time the timer fires.
            // The summary and the row count are taken by reference, and must be read here while
            // the dialog is still up.
            QTimer::singleShot(0, this, [&, button] {
                auto* dialog = qobject_cast<BalanceCompareDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                summary = dialog->lbSummary->text();
                rows = dialog->grdCompare->rowCount();
                QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            });
        };
        answer("btnCancel");
        tab().btnInsertMIMCClick();
        // S002 has no stored rows yet, so both rows to be written count as new: the opening row
        // and 2024-02-01.
        QVERIFY2(summary.contains(QStringLiteral("같음 0일, 다름 0일, 새로 2일, 지움 0일")), qPrintable(summary));
        QCOMPARE(rows, 2);
        QCOMPARE(balances(QStringLiteral("S002")).rows, before.rows);

        // Emptied so that a text found in it afterwards can only come from the second dialog.
        summary.clear();
        answer("btnWrite");
        tab().btnInsertMIMCClick();
        QVERIFY(!summary.isEmpty());
        QCOMPARE(balances(QStringLiteral("S002")).size(), 2);
        QVERIFY2(m_fx->boxes.isEmpty(), m_fx->boxes.isEmpty() ? "" : qPrintable(m_fx->boxes.first().text));

        // "되돌리기" asks, naming how many partners, and puts the old rows back.
        MessageBox::setHandler([this](const MessageBox::Request& request) {
            // The request is still added to the fixture's list, so the number of questions can be
            // counted although each is answered with yes.
            m_fx->boxes << request;
            return QMessageBox::Yes;
        });
        QTest::mouseClick(tab().btnUndo, Qt::LeftButton);
        // One box in total: the question itself. A successful undo adds no second box.
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY2(m_fx->boxes.first().text.contains(QStringLiteral("1곳")), qPrintable(m_fx->boxes.first().text));
        QCOMPARE(balances(QStringLiteral("S002")).rows, before.rows);
        // Nothing is left to undo.
        QTest::mouseClick(tab().btnUndo, Qt::LeftButton);
        // The count stays at one, so the second click asked nothing and answered on the status
        // line.
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("되돌릴 기록이 없습니다."));
    }

    // A supplier's ledger reads whole: the record-only columns hidden, the balance large and charted.
    void readableLedger()
    {
        // Before any ledger the chart says there is nothing to draw; the large figure has its caption.
        QVERIFY(tab().chBalance->isVisible() && tab().chBalance->isEmpty());
        QVERIFY(!tab().chBalance->emptyText().isEmpty());
        auto* caption = tab().findChild<QLabel*>(QStringLiteral("lbBalanceCaption"));
        QVERIFY(caption && caption->isVisible());
        QCOMPARE(caption->text(), QStringLiteral("현재잔금:"));
        QCOMPARE(caption->buddy(), tab().lbBalance);
        QVERIFY(caption->geometry().right() < tab().lbBalance->geometry().left());

        // One syllable more than "한빛" rules out the customer 한빛상사, so the supplier is found
        // without a picker.
        typeHangul(tab().txtBuyerNm, QStringLiteral("한빛유"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S001"));
        // Columns 0 to 14 are the ledger a user reads, the last of them the balance. Those from 15
        // on must be hidden.
        for (int c = 0; c < grid().colCount(); ++c)
            QCOMPARE(tab().sgMI->isColumnHidden(c), c >= 15);
        const int last = grid().rowCount() - 1;
        QCOMPARE(tab().lbBalance->text(), grid().cell(14, last));
        QCOMPARE(tab().lbBalance->text(), QStringLiteral("90,000"));
        QVERIFY(tab().chBalance->isVisible());
        // The two dates give a point each, while the opening row gives none.
        QCOMPARE(tab().chBalance->points().size(), size_t(2));
        // Still 90,000 even when an earlier test has recorded S001 with 50,000 carried over: the
        // ledger comes from purchases and payments, not from the stored balances.
        QCOMPARE(tab().chBalance->points().back().balance, 90000);
        // The pointer on the last point names the partner, the day and the balance.
        QCOMPARE(tab().chBalance->line().points.size(), size_t(2));
        const QPoint lastPoint = tab().chBalance->pointCentre(1).toPoint();
        // The tooltip event is sent directly, so the test does not depend on the real pointer or
        // on the hover delay.
        QHelpEvent hover(QEvent::ToolTip, lastPoint, tab().chBalance->mapToGlobal(lastPoint));
        QApplication::sendEvent(tab().chBalance, &hover);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("(S001)한빛유통\n2024-01-10  잔금 90,000"));
        QToolTip::hideText();

        // The carried-over balance moves the large balance and the chart with the grid.
        tab().txtZan->selectAll();
        // 90,000 + 1,000 = 91,000, expected in the large figure and in the last chart point alike.
        QTest::keyClicks(tab().txtZan, QStringLiteral("1000"));
        QCOMPARE(tab().lbBalance->text(), QStringLiteral("91,000"));
        QCOMPARE(tab().chBalance->points().back().balance, 91000);
        QVERIFY(tab().txtZan->styleSheet().isEmpty());

        // Not a whole number (pasted whole): nothing moves, the box is marked and says why.
        const QStringList before = grid().rowTexts(last);
        tab().txtZan->selectAll();
        // Inserted in one change. Typed key by key, "1" and "12" would be valid amounts and would
        // move the grid before the letters came.
        tab().txtZan->insert(QStringLiteral("12abc"));
        QCOMPARE(grid().rowTexts(last), before);
        QCOMPARE(tab().lbBalance->text(), QStringLiteral("91,000"));
        QVERIFY(tab().txtZan->styleSheet().contains(QStringLiteral("red")));
        QVERIFY(!tab().txtZan->toolTip().isEmpty());
    }

    // On a 1440 x 900 screen the window opens wide enough for the whole ledger: the balance after
    // each date (현잔금) is in view without scrolling, even with amounts of hundreds of millions.
    void theBalanceColumnIsInViewAtTheDefaultSize()
    {
        // 80 pixels are left free in width and 40 in height.
        const QSize size = TcontMIMC::defaultSize(QSize(1440, 860));
        QCOMPARE(size, QSize(1360, 820));
        m_window->resize(size);
        typeHangul(tab().txtBuyerNm, QStringLiteral("거대"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        // 987,654,321 - 151,290,000. The payment's single amounts add up to 150,890,734, so the
        // balance is taken from its TOTALAMT and not from the parts.
        QCOMPARE(grid().cell(14, grid().rowCount() - 1), QStringLiteral("836,364,321"));
        // Lets pending resize and layout events run, since the positions measured below depend on
        // them.
        QTest::qWait(20);
        StringGrid& view = *tab().sgMI;
        QCOMPARE(view.horizontalScrollBar()->value(), 0);
        // The right edge of the balance column in viewport pixels. It must not pass the viewport's
        // width while the scroll bar stands at 0.
        const int right = view.columnViewportPosition(14) + view.columnWidth(14);
        QVERIFY2(right <= view.viewport()->width(),
                 qPrintable(QStringLiteral("현잔금 ends at %1 of %2").arg(right).arg(view.viewport()->width())));
        // A smaller screen keeps the designed size.
        QCOMPARE(TcontMIMC::defaultSize(QSize(1024, 700)), QSize(1090, 773));
    }

    void searchWithoutAMatchSaysSo()
    {
        // No partner carries this name, so no picker opens and the answer goes to the status line,
        // not into a message box.
        typeHangul(tab().txtBuyerNm, QStringLiteral("없는상회"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->statusBar()->currentMessage(), status_text::nothingFound());
        QVERIFY(m_fx->boxes.isEmpty());
    }

    void enterInThePickerWithNoRowChoosesNothing()
    {
        // Puts the ledger of S002 on screen first, so there is something to return to when the
        // picker closes without a choice.
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        bool pickerSeen = false;
        QTimer::singleShot(0, this, [&] {
            auto* picker = qobject_cast<TSelGRCForm*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            pickerSeen = true;
            // A condition that leaves no partner in the list, then Enter in the empty box takes the
            // list as it stands: no row.
            WindowFixture::commitText(picker->txtFOpt(), QStringLiteral("없는말"));
            // Return works in two ways here: with text in the box it adds a condition, with the
            // box empty it accepts the list. The condition matches nobody, so the second Return
            // accepts a list with no row to choose.
            QTest::keyClick(picker->txtFOpt(), Qt::Key_Return);
            picker->txtFOpt()->clear();
            QTest::keyClick(picker->txtFOpt(), Qt::Key_Return);
        });
        // Two partners match "한빛": the picker opens.
        typeHangul(tab().txtBuyerNm, QStringLiteral("한빛"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QVERIFY(pickerSeen);
        // The box names the ledger still on screen again, not the fragment nobody was chosen for.
        QCOMPARE(tab().txtBuyerNm->text(), QStringLiteral("(S002)바다수산"));
        QCOMPARE(grid().cell(3, 2), QStringLiteral("7,000"));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("거래처를 고르지 않았습니다."));
        // Leaving the picker without a choice changes neither the shared partner nor the grid. A
        // search that finds nothing does clear them, see
        // searchWithoutMatchLeavesNoLedgerOfThePartnerBefore.
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
    }

    void reconnectWithoutAHostSaysWhatToType()
    {
        // An empty host is refused before the present connection is touched: the link is still
        // open afterwards and the label still names the database.
        m_window->txtIP->clear();
        QTest::mouseClick(m_window->NxButton1, Qt::LeftButton);
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY2(m_fx->boxes.first().text.contains(QStringLiteral("서버 주소")), qPrintable(m_fx->boxes.first().text));
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        QVERIFY(m_window->lbDatabase->text().contains(m_db.path));
    }

    void placeIsKeptBetweenStarts()
    {
        m_window->resize(900, 640);
        tab().spLedger->setSizes({400, 100});
        // Size, splitter and column width are set to unusual values, so that defaults could not
        // pass for the restored ones.
        tab().sgMIModel->setColWidth(1, 333);
        QVERIFY(m_window->close());
        // m_window has to be set again, because tab() and grid() go through it and must reach the
        // new window.
        m_window = &m_fx->openWindow(m_db.path);
        QCOMPARE(m_window->size(), QSize(900, 640));
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        // Checked after a search, so the saved width also has to survive the filling of the grid.
        // At least 333 is asked for rather than exactly that, which leaves room for a column
        // widened to fit its text.
        QVERIFY(tab().sgMIModel->colWidth(1) >= 333);
        // A splitter shares out the space it really has, so 400 and 100 need not come back as
        // such. What must hold is that the first part stays the larger.
        QVERIFY(tab().spLedger->sizes().at(0) > tab().spLedger->sizes().at(1));
    }

    void recordRefusesALedgerBuiltForAnotherPartner()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        // A product tab changes the shared partner without rebuilding the ledger.
        m_window->sharedState().setPartner(QStringLiteral("S001"), m_window->state().PartnerName);
        const QueryResult before = balances(QStringLiteral("S001"));
        QTest::mouseClick(tab().btnInsertMIMC, Qt::LeftButton);
        // The refusal is a message box, and the rows of S001 are the same before and after the
        // click.
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(balances(QStringLiteral("S001")).rows, before.rows);
    }

    void carriedOverWhileTypingLeavesTheGridAlone()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        const QStringList before = grid().rowTexts(2);
        tab().txtZan->selectAll();
        // A lone minus is the start of a negative amount, not a wrong one: the grid waits and no
        // box interrupts the typing.
        QTest::keyClick(tab().txtZan, Qt::Key_Minus);
        QCOMPARE(tab().txtZan->text(), QStringLiteral("-"));
        QCOMPARE(grid().rowTexts(2), before);
        QVERIFY(m_fx->boxes.isEmpty());
        QTest::keyClicks(tab().txtZan, QStringLiteral("1000"));
        // Once digits follow, the whole text counts, sign included.
        QCOMPARE(grid().cell(2, 1), QStringLiteral("-1,000"));
    }

    void searchWithoutMatchLeavesNoLedgerOfThePartnerBefore()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("한빛유"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(tab().lbBalance->text(), QStringLiteral("90,000"));
        // "매출처" with a fragment only a supplier carries: nothing found, and nothing of 한빛유통
        // stays under the box that now says "바다".
        tab().cbBuyerGB->setCurrentIndex(1);
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QString());
        // The cleared grid keeps its headers and one empty row.
        QCOMPARE(grid().rowCount(), 2);
        QVERIFY(grid().rowTexts(1).join(QString()).isEmpty());
        QCOMPARE(grid().cell(14, 0), QStringLiteral("현잔금"));
        QVERIFY(tab().lbBalance->text().isEmpty());
        QVERIFY(tab().chBalance->points().empty());
        // With built unset the tab no longer claims a ledger for any partner, in line with the
        // empty grid and the empty partner code.
        QVERIFY(!tab().ledgerStamp().built);
        QVERIFY(m_fx->boxes.isEmpty());
    }

    // "조회" with the box as a search left it, "(code)name", builds that partner's ledger again (here
    // with a purchase entered since), without a picker.
    void searchAgainWithTheBoxAsChosen()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("한빛유"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(tab().txtBuyerNm->text(), QStringLiteral("(S001)한빛유통"));
        const int rows = grid().rowCount();
        // Entered behind the window's back, so the new row can reach the grid only if the search
        // reads the database again.
        testdb::run(m_db, QStringLiteral("INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
                                         "VALUES ('20240301-00009-00001', '2024-03-01', 'S001', '한빛유통', 5000, 5000, '추가');\n"));
        bool modal = false;
        // The context object of the timer. It is destroyed with this function, so a timer that has
        // not fired by then is dropped and cannot write to the local flag.
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                modal = true;
                w->close();
            }
        });
        QTest::mouseClick(tab().btnSearchMIMC, Qt::LeftButton);
        QVERIFY(!modal);
        QCOMPARE(tab().txtBuyerNm->text(), QStringLiteral("(S001)한빛유통"));
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S001"));
        // The purchase falls on a date of its own, which adds one row and takes the balance from
        // 90,000 to 95,000.
        QCOMPARE(grid().rowCount(), rows + 1);
        QCOMPARE(tab().lbBalance->text(), QStringLiteral("95,000"));
        QVERIFY(m_window->statusBar()->currentMessage() != status_text::nothingFound());
        QVERIFY(tab().ledgerStamp().matches(QStringLiteral("S001"), ledger_kind::PurchaseSupplier, backend::Firebird));
        // The database is shared by the class, so the extra purchase is taken out again to bring
        // S001 back to its 90,000.
        testdb::run(m_db, QStringLiteral("DELETE FROM SAL_MIINFO WHERE JPNO = '20240301-00009-00001';\n"));
    }

    void cancelInTheComparisonLeavesRecordEnabled()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        const QueryResult before = balances(QStringLiteral("S002"));
        bool asked = false;
        // Stands in for the comparison dialog and answers no. The flag proves that the question
        // was reached and that the rows stayed for that reason.
        tab().confirmRecord = [&](const QString&, const BalanceComparison&) {
            asked = true;
            return false;
        };
        QVERIFY(tab().btnInsertMIMC->isEnabled());
        QTest::mouseClick(tab().btnInsertMIMC, Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(balances(QStringLiteral("S002")).rows, before.rows);
        // A cancelled record has stored nothing, so the user must be able to try again without a
        // new search.
        QVERIFY(tab().btnInsertMIMC->isEnabled());
    }

    void searchTextTheDatabaseCannotTakeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: any message
        // This character and the one in the next row take two UTF-16 units each. The message must
        // be built from the whole code point, not from half a pair.
        QTest::newRow("emoji") << QStringLiteral("😀") << cp949::unencodableMessage(0x1F600);
        QTest::newRow("outside the basic plane") << QStringLiteral("바다𝄞") << cp949::unencodableMessage(0x1D11E);
        QTest::newRow("accented latin") << QStringLiteral("café") << cp949::unencodableMessage(0xE9);
        QTest::newRow("rare han") << QStringLiteral("丂") << cp949::unencodableMessage(0x4E02);
        // Invisible characters are dropped before searching, so nothing remains to search for.
        // That is refused as well, though not because of a character that cannot be encoded.
        QTest::newRow("only a zero-width space") << QStringLiteral("\u200B") << QString();
    }

    // The refused text runs no search: the partner, the ledger on screen and the typed text stay, no
    // picker opens, and the user is told why.
    void searchTextTheDatabaseCannotTakeIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        // Row 2 is the first date of the ledger on screen. It is compared again at the end to show
        // that the refusal left the grid alone.
        const QStringList before = grid().rowTexts(2);

        bool pickerSeen = false;
        QTimer closePicker; // owned here: it cannot fire after the test when no picker opens
        closePicker.setSingleShot(true);
        connect(&closePicker, &QTimer::timeout, this, [&pickerSeen] {
            if (auto* picker = qobject_cast<TSelGRCForm*>(QApplication::activeModalWidget())) {
                pickerSeen = true;
                picker->reject();
            }
        });
        // Started before the Return key, so that a picker opened by mistake is closed and reported
        // instead of blocking the run.
        closePicker.start(0);
        typeHangul(tab().txtBuyerNm, typed);
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);

        QCOMPARE(m_fx->boxes.size(), 1);
        const QString shown = m_fx->boxes.at(0).text;
        QVERIFY(!shown.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(shown, message);
        // The error the tab keeps is the very text the user was shown.
        QCOMPARE(tab().lastSearchError(), shown);
        QVERIFY(!pickerSeen);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        QCOMPARE(grid().rowTexts(2), before);
        // The refused text stays in the box, so it can be corrected instead of typed again.
        QCOMPARE(tab().txtBuyerNm->text(), typed);
    }

    // Invisible characters are left out: the picker is seeded with the fragment that was searched.
    void invisibleCharactersAreLeftOutOfTheSearch()
    {
        QStringList conditions;
        QString label;
        int pickerRows = 0;
        QTimer closePicker;
        closePicker.setSingleShot(true);
        connect(&closePicker, &QTimer::timeout, this, [&] {
            if (auto* picker = qobject_cast<TSelGRCForm*>(QApplication::activeModalWidget())) {
                conditions = picker->lstFOpt();
                label = picker->lbSOpt()->text();
                // One less than the row count, because row 0 is the header.
                pickerRows = picker->gridModel()->rowCount() - 1;
                picker->reject();
            }
        });
        closePicker.start(0);
        // A byte order mark in front and a zero-width space in the middle. Without them the text
        // is "한빛", which matches C001 and S001 and so opens the picker with two rows.
        typeHangul(tab().txtBuyerNm, QStringLiteral("\uFEFF한\u200B빛"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(pickerRows, 2);
        QCOMPARE(conditions, QStringList{QStringLiteral("한빛")});
        QCOMPARE(label, QStringLiteral("[검색조건: 한빛]"));
        QVERIFY(m_fx->boxes.isEmpty());
    }

    // A failed search is kept for diagnosis only until the next search succeeds.
    void lastSearchErrorIsForgottenBySuccess()
    {
        m_window->sharedState().setBackendKind(backend::SqlServer); // the SQL Server link is not open: the search fails
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QVERIFY(!tab().lastSearchError().isEmpty());

        // The same text as before on the working backend: the search succeeds and must clear the
        // error the failed one left.
        m_window->sharedState().setBackendKind(backend::Firebird);
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        QVERIFY2(tab().lastSearchError().isEmpty(), qPrintable(tab().lastSearchError()));
    }

    // The test database's SAL_JAINFO amounts are NUMERIC(18,2): 9,999,999,999,999,999 whole won. A
    // carried-over amount beyond it is refused while typed (the grid keeps the last amount that fit,
    // the status line says why) and again by "기록", which writes nothing.
    void carriedOverBeyondTheColumnIsRefused()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S002"));
        const QueryResult before = balances(QStringLiteral("S002"));

        // Typed digit by digit, so the box passes through 10^15, which fits, then 10^16, which is
        // one more than the limit, and then 10^17. The grid therefore stops at 10^15.
        const QString typed = QStringLiteral("100000000000000000");  // 10^17
        tab().txtZan->selectAll();
        QTest::keyClicks(tab().txtZan, typed);
        QCOMPARE(tab().txtZan->text(), typed);
        QCOMPARE(grid().cell(2, 1), QStringLiteral("1,000,000,000,000,000"));  // 10^15, the last that fit
        // The opening amount plus the one purchase: 10^15 + 7,000.
        QCOMPARE(grid().cell(14, 2), QStringLiteral("1,000,000,000,007,000"));
        // The message quotes the box as it stands after the last key, so it is built from the full
        // text and not from the first amount that was too large.
        const QString refused = ledger_text::carriedOverTooLarge(typed, 9999999999999999);
        QCOMPARE(m_window->statusBar()->currentMessage(), refused);
        QCOMPARE(tab().txtZan->toolTip(), refused);
        QVERIFY(m_fx->boxes.isEmpty());  // typing is not interrupted

        QTest::mouseClick(tab().btnInsertMIMC, Qt::LeftButton);
        QCOMPARE(m_fx->boxes.size(), 1);
        // Recording checks the amount again and refuses with a text of its own. The grid still
        // holds the last amount that fit, so without this check a balance would be stored that
        // differs from what the box says.
        QCOMPARE(m_fx->boxes.at(0).text, ledger_text::carriedOverBeyondColumn(typed, 9999999999999999));
        QCOMPARE(balances(QStringLiteral("S002")).rows, before.rows);
    }

    // The member tab shows the partner chosen on the ledger tab because it follows the shared state:
    // a partner set there alone (no search) reaches it the same way.
    void theMemberTabFollowsTheSharedPartner()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        QCOMPARE(m_window->memberTab()->txtMBRCD->text(), QStringLiteral("S002"));
        QCOMPARE(m_window->memberTab()->txtMBRNm->text(), QStringLiteral("바다수산"));

        // B001 is not among the partners inserted above. The member tab shows the code and name it
        // is given, without a search.
        m_window->sharedState().setPartner(QStringLiteral("B001"), QStringLiteral("김하나"));
        QCOMPARE(m_window->memberTab()->txtMBRCD->text(), QStringLiteral("B001"));
        QCOMPARE(m_window->memberTab()->txtMBRNm->text(), QStringLiteral("김하나"));
        // The partner box keeps naming the ledger on screen, which was not rebuilt.
        QCOMPARE(tab().txtBuyerNm->text(), QStringLiteral("(S002)바다수산"));
    }

    // Scrolled fully to the right, the ledger still shows the date and the description at the left
    // of its viewport; after a fill (and after a carried-over balance that lengthens every balance) no
    // amount is cut short.
    void ledgerKeepsItsFixedColumnsAndWholeAmounts()
    {
        typeHangul(tab().txtBuyerNm, QStringLiteral("바다"));
        QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
        StringGrid* view = tab().sgMI;
        // Made narrow on purpose, so that the columns overflow and there is something to scroll.
        view->resize(400, 300);
        QTest::keyClicks(tab().txtZan, QStringLiteral("2159000000"));
        QCOMPARE(grid().cell(2, 1), QStringLiteral("2,159,000,000"));

        const QFontMetrics metrics(view->font());
        for (int c = 2; c <= 14; ++c) {
            // Row 0 is included, so the header texts have to fit as well as the amounts.
            for (int r = 0; r < grid().rowCount(); ++r) {
                const QString text = grid().cell(c, r);
                QVERIFY2(metrics.horizontalAdvance(text) < view->columnWidth(c),
                         qPrintable(QStringLiteral("column %1 row %2 '%3' in %4 px").arg(c).arg(r).arg(text).arg(view->columnWidth(c))));
            }
        }

        QScrollBar* sideways = view->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        // The right edge of column 1 lies at or left of 0, so the view's own first two columns are
        // out of sight. What is seen there now must come from the frozen view.
        QVERIFY(view->columnViewportPosition(1) + view->columnWidth(1) <= 0);
        QTableView* fixed = view->frozenView();
        QVERIFY(fixed->isVisible());
        const QRect area = view->viewport()->geometry();
        // Both positions are in the view's coordinates. An offset would put the frozen rows out of
        // line with the rows beside them.
        QCOMPARE(fixed->viewport()->mapTo(view, QPoint(0, 0)), area.topLeft());
        QCOMPARE(fixed->geometry().width(), view->columnWidth(0) + view->columnWidth(1));
        // Grid row 2 (the first date) is the view's row 1: row 0 of the grid is its header.
        const QPoint dateCell(3, view->rowViewportPosition(1) + view->rowHeight(1) / 2);
        // childAt returns the topmost child at that point, which proves that the frozen view lies
        // over the scrolled cells. It expects coordinates of the view, hence the viewport's corner
        // is added.
        QCOMPARE(view->childAt(area.topLeft() + dateCell), fixed->viewport());
        QCOMPARE(fixed->indexAt(dateCell).data().toString(), grid().cell(0, 2));
        QVERIFY(!grid().cell(0, 2).isEmpty());
    }
};

// Widgets need a full QApplication, so this is not the guiless main that the text test uses.
QTEST_MAIN(LedgerWindowTest)
#include "LedgerWindowTest.moc"
