#include "TSqlCheck.h"
#include "TestDb.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "core/DataModule.h"
#include "core/Global.h"
#include "core/GridModel.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/StringGrid.h"
#include "ledger/LedgerTab.h"
#include "members/MemberSql.h"
#include "members/MemberTab.h"
#include "members/PointsCheckDialog.h"
#include "picker/SelGRCForm.h"

#include <QFileInfo>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

// The member tab end to end: searches by code and by name (with the picker), the all-members list with
// its totals row, and the member's ledger, on the Firebird test server and on the SQL Server stand-in.
class MemberWindowTest : public QObject
{
    Q_OBJECT

private:
    FirebirdTarget m_db;
    FirebirdTarget m_standIn;
    std::unique_ptr<WindowFixture> m_fx;
    TDM* m_dm = nullptr;
    TcontMIMC* m_window = nullptr;

    MemberTab& tab() { return *m_window->memberTab(); }
    GridModel& grid() { return *tab().sgMBModel; }
    QString status() const { return m_window->statusBar()->currentMessage(); }

    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->clear();
        WindowFixture::commitText(box, text);
    }

    // Points are NUMERIC(15,2) on the test server: isql and the data module read "1000.00".
    static QString members()
    {
        return QStringLiteral(
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM, OFFICENM, HOMETEL, MOBILENO) VALUES ('B001', '김하나', '빵집', '02-111', '010-1234-5678');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM, HOMETEL) VALUES ('B002', '김두리', '02-222');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('B003', '김세나');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('P010', '박열');\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('B001', 1000, 100, 900);\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('B002', 500, 0, 500);\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, TOTALAMT, JRAMT, IGJRG, IGCASH, IGCARD, DCAMT, CUTAMT, JPNY, CRTID, CRTDT)\n"
            "  VALUES ('20240103-00002-00001', '2024-01-03', 'B001', 12000, 120, 0, 12000, 0, 0, 0, '빵', '관리자', '2024-01-03 10:00:00');\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, TOTALAMT, JRAMT, IGJRG, IGCASH, IGCARD, DCAMT, CUTAMT, JPNY, CRTID, CRTDT)\n"
            "  VALUES ('20240104-00002-00001', '2024-01-04', 'B001', 3000, 30, 100, 2900, 0, 0, 0, '우유', '관리자', '2024-01-04 11:00:00');\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, TOTALAMT, JRAMT, IGJRG, IGCASH, IGCARD, DCAMT, CUTAMT, JPNY, CRTID, CRTDT)\n"
            "  VALUES ('20240105-00002-00001', '2024-01-05', 'B002', 5000, 50, 0, 5000, 0, 0, 0, '떡', '관리자', '2024-01-05 09:00:00');\n");
    }

    void openWindow(const QString& appName)
    {
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path, appName);
        m_dm = &m_fx->dm();
        m_window->pgGR->setCurrentWidget(m_window->tsMBR);
    }

    // The ledger's voucher numbers shown (grid column 1 of the rows before the totals row).
    QStringList ledgerVouchers()
    {
        QStringList out;
        for (int r = 1; r < grid().rowCount() - 1; ++r)
            out << grid().cell(1, r);
        return out;
    }

private slots:
    void initTestCase()
    {
        m_db = testdb::create(QStringLiteral("memberwindow"));
        testdb::run(m_db, members());
        m_standIn = testdb::create(QStringLiteral("memberstandin"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_standIn, QStringLiteral(
            "INSERT INTO MBR_MEMBER (MemberID, Name, HOMETEL) VALUES ('M1', '이하나', '02-1');\n"
            "INSERT INTO MBR_MEMBER (MemberID, Name) VALUES ('M2', '이두리');\n"
            "INSERT INTO MBR_MEMBER (MemberID, Name) VALUES ('M3', '이세나');\n"
            "INSERT INTO MBR_MILEAGE (MemberID, TOTALMILE, USEMILE, JYMILE) VALUES ('M1', 1000, 0, 1000);\n"
            "INSERT INTO MBR_MILEAGE (MemberID, TOTALMILE, USEMILE, JYMILE) VALUES ('M2', 500.25, 0, 500.25);\n"));
    }

    void init() { openWindow(QStringLiteral("KIVOII.exe")); }

    void cleanup() { m_fx.reset(); }

    // Before any search the grid shows its designed header over one empty row; the name column is
    // widened once the tab is created, and auto-fit only ever widens.
    void theGridOpensAsDesigned()
    {
        QCOMPARE(grid().rowCount(), 2);
        const QStringList captions{QStringLiteral("회원코드"), QStringLiteral("회원명"), QStringLiteral("집전화"),
                                   QStringLiteral("핸드폰"), QStringLiteral("전체적립금"), QStringLiteral("사용적립금"),
                                   QStringLiteral("가용적립금")};
        const int widths[] = {66, 200, 54, 54, 78, 78, 78};
        QCOMPARE(grid().colCount(), static_cast<int>(captions.size()));
        for (int c = 0; c < grid().colCount(); ++c) {
            QCOMPARE(grid().cell(c, 0), captions.at(c));
            QVERIFY2(grid().colWidth(c) >= widths[c], qPrintable(QStringLiteral("column %1: %2").arg(c).arg(grid().colWidth(c))));
            QVERIFY(grid().cell(c, 1).isEmpty());
        }
    }

    void enterOnOneMembersCodeBuildsItsLedger()
    {
        bool dialogSeen = false;
        // Fires only inside a dialog's own event loop; the guard cancels it when the test ends.
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogSeen = true;
                modal->close();
            }
        });
        typeInto(tab().txtMBRCD, QStringLiteral("B001"));
        QTest::keyClick(tab().txtMBRCD, Qt::Key_Return);

        QVERIFY(!dialogSeen);
        QCOMPARE(tab().txtMBRNm->text(), QStringLiteral("김하나"));
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("B001"));
        QCOMPARE(m_window->state().LedgerKind, ledger_kind::Member);
        QCOMPARE(grid().cell(1, 0), QStringLiteral("전표번호"));
        QCOMPARE(ledgerVouchers(), (QStringList{"20240103-00002-00001", "20240104-00002-00001"}));
        // The points left run on; the totals row is the grid's footer.
        QCOMPARE(grid().cell(6, 2), QStringLiteral("50"));
        QCOMPARE(grid().cell(6, grid().rowCount() - 1), QStringLiteral("50"));
        QVERIFY(tab().sgMB->footerView()->isVisible());
    }

    // A code nobody has, after a member's ledger or the list of all members with its totals: neither
    // the ledger's rows nor the totals stay under the new code.
    void aSearchThatFindsNothingLeavesNoFiguresBefore()
    {
        for (const bool list : {false, true}) {
            if (list) {
                QTest::mouseClick(tab().btnSPoint, Qt::LeftButton);
            } else {
                typeInto(tab().txtMBRCD, QStringLiteral("B001"));
                QTest::keyClick(tab().txtMBRCD, Qt::Key_Return);
            }
            QVERIFY(grid().rowCount() > 2);
            typeInto(tab().txtMBRCD, QStringLiteral("Z999"));
            QTest::keyClick(tab().txtMBRCD, Qt::Key_Return);
            QCOMPARE(grid().rowCount(), 2);
            QVERIFY2(grid().rowTexts(1).join(QString()).isEmpty(), qPrintable(grid().rowTexts(1).join(QLatin1Char('|'))));
        }
    }

    // Three members named 김…: the picker lists them; Esc leaves the grid empty and nothing chosen.
    void aNameOfThreeMembersOpensThePicker()
    {
        int pickerRows = -1;
        QString caption;
        QTimer::singleShot(0, this, [&] {
            auto* picker = qobject_cast<TSelGRCForm*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            pickerRows = picker->gridModel()->rowCount() - 1;
            caption = picker->windowTitle();
            QTest::keyClick(picker->txtFOpt(), Qt::Key_Escape);
            if (picker->isVisible())
                picker->reject();
        });
        typeInto(tab().txtMBRNm, QStringLiteral("김"));
        QTest::keyClick(tab().txtMBRNm, Qt::Key_Return);

        QCOMPARE(pickerRows, 3);
        QCOMPARE(caption, QStringLiteral("거래처 선택"));
        QCOMPARE(grid().rowCount(), 2);
        QVERIFY(grid().rowTexts(1).join(QString()).isEmpty());
        QVERIFY(m_window->state().PartnerCode.isEmpty());
    }

    void aMemberWithoutVouchersShowsAnEmptyLedger()
    {
        QTest::mouseClick(tab().btnSPoint, Qt::LeftButton);
        typeInto(tab().txtMBRCD, QStringLiteral("P010"));
        QTest::keyClick(tab().txtMBRCD, Qt::Key_Return);
        QCOMPARE(tab().txtMBRNm->text(), QStringLiteral("박열"));
        QCOMPARE(grid().cell(1, 0), QStringLiteral("전표번호"));
        // No voucher: two empty rows, nothing of the list before (its totals included).
        QCOMPARE(grid().rowCount(), 3);
        QVERIFY((grid().rowTexts(1) + grid().rowTexts(2)).join(QString()).isEmpty());
    }

    void searchButtonFollowsTheFocus()
    {
        // A name typed, the code box blank, the focus elsewhere: nothing happens.
        typeInto(tab().txtMBRNm, QStringLiteral("박"));
        tab().txtMBRCD->clear();
        m_window->txtIP->setFocus();
        QTest::mouseClick(tab().btnSearchMB, Qt::LeftButton);
        QVERIFY(m_window->state().PartnerCode.isEmpty());

        // Enter in the name box searches by name.
        QTest::keyClick(tab().txtMBRNm, Qt::Key_Return);
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("P010"));
        QCOMPARE(tab().txtMBRCD->text(), QStringLiteral("P010"));
    }

    void allMembersListWithTotals()
    {
        QTest::mouseClick(tab().btnSPoint, Qt::LeftButton);
        QCOMPARE(grid().colCount(), 7);
        QCOMPARE(grid().cell(4, 0), QStringLiteral("적립금"));
        QCOMPARE(grid().rowCount(), 4 + 2);
        // Ordered by name: 김두리, 김세나, 김하나, 박열.
        QCOMPARE(grid().rowTexts(1), (QStringList{"B002", "김두리", "02-222", "", "500", "0", "500"}));
        QCOMPARE(grid().rowTexts(2), (QStringList{"B003", "김세나", "", "", "", "", ""}));
        // Points are grouped as their totals are.
        QCOMPARE(grid().rowTexts(3).mid(4), (QStringList{"1,000", "100", "900"}));
        const int totals = grid().rowCount() - 1;
        QCOMPARE(grid().rowTexts(totals).mid(4), (QStringList{"1,500", "100", "1,400"}));
        QVERIFY(grid().cell(0, totals).isEmpty());
        // Codes, telephone numbers and points are shown whole, in the bold of the selected row too.
        QFont bold = tab().sgMB->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        for (int c = 0; c < grid().colCount(); ++c)
            for (int r = 0; r < grid().rowCount(); ++r)
                QVERIFY2(metrics.horizontalAdvance(grid().cell(c, r)) < tab().sgMB->columnWidth(c),
                         qPrintable(QStringLiteral("column %1 '%2'").arg(c).arg(grid().cell(c, r))));

        // The totals stay below the rows whatever is sorted or scrolled.
        QTableView* footer = tab().sgMB->footerView();
        QVERIFY(footer->isVisible());
        QCOMPARE(footer->model()->rowCount(), 1);
        QCOMPARE(footer->model()->index(0, 4).data().toString(), QStringLiteral("1,500"));
        QVERIFY(tab().sgMB->isRowHidden(totals - 1));
        tab().sgMB->sortRows(4, Qt::DescendingOrder);
        QCOMPARE(grid().rowTexts(grid().rowCount() - 1).mid(4), (QStringList{"1,500", "100", "1,400"}));
        QCOMPARE(grid().cell(0, 1), QStringLiteral("B001"));
    }

    void doubleClickOnTheListBuildsThatMembersLedger()
    {
        QTest::mouseClick(tab().btnSPoint, Qt::LeftButton);
        tab().sgMB->setRow(3);  // 김하나
        tab().sgMBDblClick();
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("B001"));
        QCOMPARE(ledgerVouchers(), (QStringList{"20240103-00002-00001", "20240104-00002-00001"}));

        // On the ledger a double-click does nothing.
        tab().sgMB->setRow(1);
        const QStringList before = grid().rowTexts(1);
        m_window->sharedState().setPartner(QStringLiteral("X"), QStringLiteral("Y"));
        tab().sgMBDblClick();
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("X"));
        QCOMPARE(grid().rowTexts(1), before);
    }

    void boxesClickAndDoubleClick()
    {
        tab().txtMBRCD->setText(QStringLiteral("B001"));
        tab().txtMBRNm->setText(QStringLiteral("김하나"));
        QTest::mouseClick(tab().txtMBRCD, Qt::LeftButton);
        QVERIFY(tab().txtMBRCD->text().isEmpty());
        QVERIFY(tab().txtMBRNm->text().isEmpty());

        tab().txtMBRNm->setText(QStringLiteral("김 하나"));
        QTest::mouseDClick(tab().txtMBRNm, Qt::LeftButton);
        QCOMPARE(m_window->ledgerTab()->txtBuyerNm->text(), QStringLiteral("김 하나"));
        QCOMPARE(tab().txtMBRNm->selectedText(), QStringLiteral("김 하나"));
    }

    // Failures and empty results are said on the status line; the grid keeps what it showed.
    void failuresAndMissesAreSaid()
    {
        typeInto(tab().txtMBRCD, QStringLiteral("NOBODY"));
        QTest::keyClick(tab().txtMBRCD, Qt::Key_Return);
        QCOMPARE(status(), QStringLiteral("찾는 자료가 없습니다"));

        QTest::mouseClick(tab().btnSPoint, Qt::LeftButton);
        const QStringList listed = grid().rowTexts(1);
        // The SQL Server link is not open: the search fails and says so.
        m_window->sharedState().setBackendKind(backend::SqlServer);
        typeInto(tab().txtMBRCD, QStringLiteral("B001"));
        QTest::keyClick(tab().txtMBRCD, Qt::Key_Return);
        QVERIFY2(status().startsWith(QStringLiteral("조회 실패: ")), qPrintable(status()));
        QCOMPARE(grid().rowTexts(1), listed);
        QVERIFY(m_fx->boxes.isEmpty());
    }

    // The SQL Server forms: every statement passes the T-SQL parser; the list (plain SQL) runs on the
    // stand-in database laid out like KIVODB.
    void sqlServerForms()
    {
        const QStringList problems = tsqlSyntaxErrors(member_sql::sqlServerStatements());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        m_dm->OpenSqlServerStandIn(m_standIn);
        m_window->sharedState().setBackendKind(backend::SqlServer);
        QTest::mouseClick(tab().btnSPoint, Qt::LeftButton);
        QCOMPARE(grid().rowTexts(1), (QStringList{"M2", "이두리", "", "", "500.25", "0", "500.25"}));
        QCOMPARE(grid().rowTexts(2).mid(4), (QStringList{"", "", ""}));  // 이세나 has no point record
        QCOMPARE(grid().rowTexts(grid().rowCount() - 1).mid(4), (QStringList{"1,500", "0", "1,500"}));
    }
    // "포인트 점검" from the member tab: the check runs through the runner, lists B001 and B002 (their
    // vouchers say otherwise), "맞추기" asks first with "아니오" as its default and rewrites only the
    // chosen member, with an undo file; "엑셀로" writes the list.
    void pointsCheckFromTheTab()
    {
        QList<MessageBox::Request> asked;
        QMessageBox::StandardButton answer = QMessageBox::No;
        MessageBox::setHandler([&](const MessageBox::Request& r) {
            asked << r;
            return r.buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
        const auto restore = qScopeGuard([] { MessageBox::setHandler({}); });
        bool seen = false;
        QString counts;
        QStringList listed;
        QString exported;
        QTimer::singleShot(0, m_window, [&] {
            auto* dialog = qobject_cast<PointsCheckDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            QTRY_VERIFY(dialog->btnClose->isEnabled());
            counts = dialog->lbCounts->text();
            for (int r = 1; r < dialog->gridModel->rowCount(); ++r)
                listed << dialog->gridModel->cell(0, r);
            QCOMPARE(dialog->grid->sortable(), true);

            // Nothing chosen: said, nothing asked.
            dialog->grid->clearSelection();
            QTest::mouseClick(dialog->btnFix, Qt::LeftButton);
            QVERIFY(asked.isEmpty());
            dialog->grid->selectRow(0);  // B001
            QTest::mouseClick(dialog->btnFix, Qt::LeftButton);
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].defaultButton, QMessageBox::No);
            QVERIFY2(asked[0].text.contains(QStringLiteral("회원 1명")) && asked[0].text.contains(QStringLiteral("MBR_MILEAGE")),
                     qPrintable(asked[0].text));
            answer = QMessageBox::Yes;
            QTest::mouseClick(dialog->btnFix, Qt::LeftButton);
            QTRY_VERIFY(dialog->btnClose->isEnabled());
            QCOMPARE(dialog->gridModel->cell(points_check::kResultColumn, 1), QStringLiteral("맞춤"));
            QTest::mouseClick(dialog->btnExport, Qt::LeftButton);
            exported = dialog->lbCounts->text();
        });
        QTest::mouseClick(tab().findChild<QPushButton*>(QStringLiteral("btnPointsCheck")), Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY2(counts.startsWith(QStringLiteral("회원 4명: 맞음 2명, 다름 2명")), qPrintable(counts));
        QCOMPARE(listed, (QStringList{"B001", "B002"}));
        QCOMPARE(m_dm->query(DbLink::IB_Connection1, QStringLiteral("SELECT MBRCD, TOTALMILE, USEMILE, CURRMILE FROM MBR_MILEAGE ORDER BY 1")).rows,
                 (std::vector<QStringList>{{"B001", "150", "100", "50"}, {"B002", "500", "0", "500"}}));
        QVERIFY2(exported.contains(QStringLiteral("포인트점검-")), qPrintable(exported));
        QCOMPARE(m_fx->saves.size(), 1);  // asked where, as every export
        QVERIFY(QFileInfo(m_fx->saves.first().proposedPath).fileName().startsWith(QStringLiteral("포인트점검-")));
        QCOMPARE(QDir(m_fx->path(QStringLiteral("undo/points"))).entryList({QStringLiteral("*.json")}).size(), 1);
    }
};

QTEST_MAIN(MemberWindowTest)
#include "MemberWindowTest.moc"
