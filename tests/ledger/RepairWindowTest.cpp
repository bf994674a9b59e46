#include "TestDb.h"
#include "WindowFixture.h"
#include "WorkbookReadBack.h"

#include "core/DataModule.h"
#include "core/Global.h"
#include "core/GridModel.h"
#include "app/MainWindow.h"
#include "core/LongRun.h"
#include "ledger/LedgerTab.h"
#include "ledger/RepairResultDialog.h"

#include <QFileInfo>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// "전체조회기록" on the SQL Server back end, run on the Firebird stand-in with the SQL Server layout:
// every supplier's daily balances rebuilt in list order, with progress, and a stop between partners.
class RepairWindowTest : public QObject
{
    Q_OBJECT

private:
    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    TDM* m_dm = nullptr;
    TcontMIMC* m_window = nullptr;

    LedgerTab& tab() { return *m_window->ledgerTab(); }

    QueryResult read(const QString& sql)
    {
        TDM reader;
        reader.OpenFirebird(m_db);
        return reader.query(DbLink::IB_Connection1, sql);
    }

    QStringList column(const QString& sql)
    {
        QStringList values;
        for (const QStringList& row : read(sql).rows)
            values << row.join(QLatin1Char('/'));
        return values;
    }

    // Starts the repair as the user does and waits until the run has ended.
    void runRepair()
    {
        QTest::mouseClick(tab().btnAllRepair, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->longRun().running(), 60000);
    }

private slots:
    void init()
    {
        m_db = testdb::create(QStringLiteral("repairwindow"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_db, QStringLiteral(
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S3', '셋째상회');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S1', '첫째상회');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S2', '둘째상회');\n"
            "INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, TotAMT, TotalAMT) VALUES ('20240301-00001-00001', '2024-03-01', 'S3', 'MI', 3000, 3000);\n"
            "INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, TotAMT, TotalAMT) VALUES ('20240301-00002-00001', '2024-03-01', 'S1', 'MI', 1000, 1000);\n"
            "INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, TotAMT, TotalAMT) VALUES ('20240301-00003-00001', '2024-03-01', 'S2', 'MI', 2000, 2000);\n"
            "INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S1', '2019-01-01', 'MI', 111);\n"
            "INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S2', '2019-01-01', 'MI', 222);\n"
            "INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S3', '2019-01-01', 'MI', 333);\n"
            // Records the order in which partners' rows are written.
            "CREATE GENERATOR G_WRITE_ORDER;\n"
            "CREATE TABLE WRITE_ORDER (N INTEGER, CODE VARCHAR(20));\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T_WRITE_ORDER FOR SAL_JAINFO AFTER INSERT AS BEGIN "
            "INSERT INTO WRITE_ORDER (N, CODE) VALUES (GEN_ID(G_WRITE_ORDER, 1), NEW.BuyerCD); END^\n"
            "SET TERM ; ^\n"));

        m_fx = std::make_unique<WindowFixture>();
        // No back end named: the window opens nothing by itself; the test opens the stand-in.
        m_window = &m_fx->openWindow(m_db.path, QStringLiteral("none"));
        m_dm = &m_fx->dm();
        m_dm->OpenSqlServerStandIn(m_db);
        m_window->sharedState().setBackendKind(backend::SqlServer);
        tab().cbBuyerGB->setCurrentIndex(2);
    }

    void cleanup() { m_fx.reset(); }

    void rebuildsEverySupplierInListOrder()
    {
        runRepair();

        QVERIFY2(m_fx->boxes.isEmpty(), m_fx->boxes.isEmpty() ? "" : qPrintable(m_fx->boxes.first().text));
        QCOMPARE(tab().cbNoCode->count(), 3);
        QCOMPARE(tab().cbNoCode->itemText(0), QStringLiteral("S3"));
        QCOMPARE(tab().cbNoName->itemText(0), QStringLiteral("셋째상회"));
        QCOMPARE(tab().Label65->text(), QStringLiteral("진행: 3 / 3"));
        QVERIFY(tab().btnAllRepair->isEnabled());
        QVERIFY(!tab().btnStopRepair->isVisible());
        QCOMPARE(tab().txtBuyerNm->text(), QStringLiteral("(S2)둘째상회"));
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S2"));

        // Each supplier: the opening row and its day, the old rows gone.
        QCOMPARE(column(QStringLiteral("SELECT BuyerCD, JYDate, CAST(JIJA AS INTEGER), CAST(DIJA AS INTEGER) FROM SAL_JAINFO "
                                       "ORDER BY BuyerCD, JYDate")),
                 (QStringList{"S1/2001-01-01/0/0", "S1/2024-03-01/0/1000", "S2/2001-01-01/0/0", "S2/2024-03-01/0/2000",
                              "S3/2001-01-01/0/0", "S3/2024-03-01/0/3000"}));
        // Written in the order the database listed the suppliers.
        QCOMPARE(column(QStringLiteral("SELECT CODE FROM WRITE_ORDER ORDER BY N")),
                 (QStringList{"S3", "S3", "S1", "S1", "S2", "S2"}));
    }

    void undoPutsTheRepairsPartnersBackExactly()
    {
        const QString every = QStringLiteral("SELECT * FROM SAL_JAINFO ORDER BY BuyerCD, JYDate, JAGB");
        const QStringList before = column(every);
        runRepair();
        QVERIFY(column(every) != before);

        MessageBox::setHandler([this](const MessageBox::Request& request) {
            m_fx->boxes << request;
            return QMessageBox::Yes;
        });
        QTest::mouseClick(tab().btnUndo, Qt::LeftButton);
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY2(m_fx->boxes.first().text.contains(QStringLiteral("3곳")), qPrintable(m_fx->boxes.first().text));
        QCOMPARE(column(every), before);
    }

    void stopAfterTheFirstPartner()
    {
        bool stopSeen = false;
        // "중지" pressed as the first partner is done.
        QObject stopper;
        connect(&m_window->longRun(), &LongRun::progressed, &stopper, [&] {
            if (stopSeen)
                return;
            stopSeen = tab().btnStopRepair->isVisible() && tab().pbRepair->isVisible();
            QTest::mouseClick(tab().btnStopRepair, Qt::LeftButton);
        });
        runRepair();

        QVERIFY(stopSeen);
        QCOMPARE(tab().Label65->text(), QStringLiteral("진행: 1 / 3"));
        QVERIFY(tab().btnAllRepair->isEnabled());
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT CODE FROM WRITE_ORDER")), QStringList{"S3"});
        // The partners after the stop keep their rows.
        QCOMPARE(column(QStringLiteral("SELECT BuyerCD, CAST(DIJA AS INTEGER) FROM SAL_JAINFO WHERE BuyerCD <> 'S3' ORDER BY BuyerCD")),
                 (QStringList{"S1/111", "S2/222"}));
    }

    // The middle partner fails (a trigger refuses its rows): the other two are finished, and the
    // result list says 변경, 같음 or 실패 with the reason per partner, and is written as a workbook.
    void aFailingPartnerIsListedAndTheRunGoesOn()
    {
        testdb::run(m_db, QStringLiteral(
            "SET TERM ^ ;\n"
            "CREATE EXCEPTION E_REFUSED 'refused by the test'^\n"
            "CREATE TRIGGER T_REFUSE_S1 FOR SAL_JAINFO BEFORE INSERT AS BEGIN "
            "IF (NEW.BuyerCD = 'S1' AND NEW.JYDate = '2024-03-01') THEN EXCEPTION E_REFUSED; END^\n"
            "SET TERM ; ^\n"));
        runRepair();

        QVERIFY2(m_fx->boxes.isEmpty(), m_fx->boxes.isEmpty() ? "" : qPrintable(m_fx->boxes.first().text));
        QVERIFY(tab().btnAllRepair->isEnabled());
        QCOMPARE(tab().Label65->text(), QStringLiteral("진행: 3 / 3"));
        // S1 keeps its old row whole; S3 and S2 around it are rebuilt.
        QCOMPARE(column(QStringLiteral("SELECT BuyerCD, JYDate, CAST(DIJA AS INTEGER) FROM SAL_JAINFO ORDER BY BuyerCD, JYDate")),
                 (QStringList{"S1/2019-01-01/111", "S2/2001-01-01/0", "S2/2024-03-01/2000", "S3/2001-01-01/0",
                              "S3/2024-03-01/3000"}));

        RepairResultDialog* list = tab().repairResult();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->lbCounts->text(), QStringLiteral("변경 2곳, 같음 0곳, 실패 1곳"));
        GridModel& rows = *list->resultModel;
        QCOMPARE(rows.rowCount(), 4);
        QCOMPARE(rows.rowTexts(1).mid(0, 4), (QStringList{"S3", "셋째상회", "변경", "3"}));
        QCOMPARE(rows.rowTexts(2).mid(0, 3), (QStringList{"S1", "첫째상회", "실패"}));
        QVERIFY2(rows.cell(4, 2).contains(QStringLiteral("refused by the test")), qPrintable(rows.cell(4, 2)));
        QCOMPARE(rows.rowTexts(3).mid(0, 3), (QStringList{"S2", "둘째상회", "변경"}));

        const QString path = list->exportList();
        QVERIFY2(!path.isEmpty(), qPrintable(list->lbExport->text()));
        // Asked where, on the proposed name in the export folder.
        QCOMPARE(m_fx->saves.size(), 1);
        QCOMPARE(m_fx->saves.first().proposedPath, path);
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("전체조회기록-")));
        const QJsonArray cells = readWorkbookBack(path).value(QStringLiteral("cells")).toArray();
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells.at(2).toArray().at(2).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("실패"));
        QCOMPARE(cells.at(1).toArray().at(3).toObject().value(QStringLiteral("v")).toDouble(), 3.0);
    }

    void allPartnersNeedsAKind()
    {
        tab().cbBuyerGB->setCurrentIndex(0);
        QTest::mouseClick(tab().btnAllRepair, Qt::LeftButton);
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY(m_fx->boxes.first().text.contains(QStringLiteral("매출처 또는 매입처")));
        QVERIFY(!m_window->longRun().running());
        QVERIFY(!tab().repairResult());
    }

    // Closing the window while the repair runs asks first; "예" stops the run after the partner in
    // hand and then closes.
    void closingDuringTheRunAsksAndStops()
    {
        bool asked = false;
        MessageBox::setHandler([&](const MessageBox::Request& request) {
            asked = request.caption == QStringLiteral("닫기");
            return QMessageBox::Yes;
        });
        QObject closer;
        connect(&m_window->longRun(), &LongRun::progressed, &closer, [&] {
            if (!asked)
                m_window->close();
        });
        runRepair();
        QVERIFY(asked);
        QTRY_VERIFY(!m_window->isVisible());
        // Stopped after the first partner: the others keep their rows.
        QCOMPARE(column(QStringLiteral("SELECT BuyerCD, CAST(DIJA AS INTEGER) FROM SAL_JAINFO WHERE BuyerCD <> 'S3' ORDER BY BuyerCD")),
                 (QStringList{"S1/111", "S2/222"}));
    }

    // While the run goes nothing else reaches the database: the search, "기록", Enter in the partner
    // box and "Close DB" do nothing (the partner under the run stays), "중지" still stops it, and
    // everything is usable again afterwards.
    void theWindowIdlesWhileTheRepairRuns()
    {
        bool checked = false;
        QString partnerDuringRun;
        QObject watcher;
        connect(&m_window->longRun(), &LongRun::progressed, &watcher, [&] {
            if (checked)
                return;
            checked = true;
            partnerDuringRun = m_window->state().PartnerCode;
            for (QWidget* w : {static_cast<QWidget*>(tab().btnSearchMIMC), static_cast<QWidget*>(tab().btnInsertMIMC),
                               static_cast<QWidget*>(tab().txtBuyerNm), static_cast<QWidget*>(tab().btnAllRepair),
                               static_cast<QWidget*>(m_window->txtIP)})
                QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            QVERIFY(!m_window->ActionCloseDB->isEnabled());
            QVERIFY(!m_window->ActionOpenDB->isEnabled());
            QVERIFY(tab().btnStopRepair->isEnabled());

            // What a click, Enter or a stray call would start is refused by the tab itself too.
            tab().txtBuyerNm->setText(QStringLiteral("둘째"));
            QTest::mouseClick(tab().btnSearchMIMC, Qt::LeftButton);
            QTest::keyClick(tab().txtBuyerNm, Qt::Key_Return);
            QTest::keyClick(m_window->txtIP, Qt::Key_Return);
            tab().btnSearchMIMCClick();
            tab().txtBuyerNmKeyPress(Qt::Key_Enter);
            tab().btnInsertMIMCClick();
            tab().btnAllRepairClick();
            QCOMPARE(m_window->state().PartnerCode, partnerDuringRun);
            QCOMPARE(tab().cbNoCode->count(), 3);
            QVERIFY(m_fx->boxes.isEmpty());

            QTest::mouseClick(tab().btnStopRepair, Qt::LeftButton);
        });
        runRepair();

        QVERIFY(checked);
        QCOMPARE(partnerDuringRun, QStringLiteral("S3"));
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S3"));
        // Stopped after the first partner: the others keep their rows.
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT CODE FROM WRITE_ORDER")), QStringList{"S3"});
        for (QWidget* w : {static_cast<QWidget*>(tab().btnSearchMIMC), static_cast<QWidget*>(tab().txtBuyerNm),
                           static_cast<QWidget*>(tab().btnAllRepair), static_cast<QWidget*>(m_window->txtIP)})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(m_window->ActionCloseDB->isEnabled());
        QVERIFY(!tab().btnStopRepair->isVisible());
    }
};

QTEST_MAIN(RepairWindowTest)
#include "RepairWindowTest.moc"
