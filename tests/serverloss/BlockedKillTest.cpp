#include "ServerKill.h"
#include "TestDb.h"
#include "WindowFixture.h"
#include "import/XlsxBuilder.h"
#include "ledger/SupplierFixture.h"

#include "address/AddressBook.h"
#include "app/MainWindow.h"
#include "bulk/BulkTab.h"
#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/Global.h"
#include "core/LongRun.h"
#include "import/ImportTab.h"
#include "ledger/LedgerTab.h"
#include "sqlpanel/SqlPanel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The server killed while a statement of the program waits inside it (a trigger waiting on a lock that
// another connection holds), on every link: IB_Connection1 ("기록", the import, the SQL tidier),
// IB_Transaction2 (the bulk change), ZCon1 (the SQL Server rebuild, its inserts sent while the
// source rows are still read on ZCon) and ZCon (an address saved on SQL Server). The program lives
// on, says in Korean that the server went, closes the links, offers "Open DB" again, and the
// database is all old or all new per committed batch. ServerLossTest kills between rows.
class BlockedKillTest : public QObject
{
    Q_OBJECT

private:
    static constexpr int kDays = 300;  // more days than one insert batch of the rebuild (256)

    std::unique_ptr<testdb::PrivateServer> m_server;
    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TcontMIMC> m_window;
    QTemporaryDir m_dir;

    static QString stockRows()
    {
        return QStringLiteral("INSERT INTO BAS_PDSTOCK VALUES ('8801000000011', 5);\n"
                              "INSERT INTO BAS_PDSTOCK VALUES ('12', 7);\n"
                              "INSERT INTO BAS_PDSTOCK VALUES ('A1234', -3);\n"
                              "INSERT INTO BAS_PDSTOCK VALUES ('9', 2);\n");
    }

    // What another program reads, once the server is back.
    QStringList read(const QString& sql)
    {
        TDM reader;
        reader.OpenFirebird(m_db);
        QStringList out;
        for (const QStringList& row : reader.query(DbLink::IB_Connection1, sql).rows)
            out << row.join(QLatin1Char(' '));
        return out;
    }

    // The window on the private server; writers wait a minute for a locked row, so that it is the
    // kill that ends the wait, never the lock timeout.
    void openWindow(const QString& appName)
    {
        m_fx = std::make_unique<WindowFixture>();
        m_fx->writeEnvironment(m_server->host(), m_db.path, appName);
        QFile ini(m_fx->path(QStringLiteral("KivoAdd.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Firebird]\r\nPassword=%1\r\nLockTimeout=60\r\n[Socket]\r\nListenPort=%2\r\n")
                      .arg(m_server->password())
                      .arg(WindowFixture::freePort())
                      .toUtf8());
        ini.close();
        delete Global();
        SetGlobal(new TGlobal);
        m_dm = std::make_unique<TDM>();
        m_window = std::make_unique<TcontMIMC>();
        m_window->buildAllPages();
        m_window->setDataModule(m_dm.get());
        m_window->show();
        m_window->ledgerTab()->confirmRecord = [](const QString&, const BalanceComparison&) { return true; };
    }

    FirebirdTarget standIn() const
    {
        FirebirdTarget t = m_db;
        t.lockTimeoutSeconds = 60;
        return t;
    }

    void openStandIn()
    {
        openWindow(QStringLiteral("none"));
        m_dm->OpenSqlServerStandIn(standIn());
        m_window->sharedState().setBackendKind(backend::SqlServer);
    }

    // The lost server said in Korean: in a box, the status line or the log.
    bool lostSaid() const
    {
        const QString lost = QStringLiteral("서버와의 연결이 끊어졌습니다");
        for (const MessageBox::Request& box : m_fx->boxes)
            if (box.text.contains(lost))
                return true;
        return m_window->statusBar()->currentMessage().contains(lost);
    }
    QString said() const
    {
        QStringList all;
        for (const MessageBox::Request& box : m_fx->boxes)
            all << box.text;
        all << m_window->statusBar()->currentMessage();
        return all.join(QStringLiteral(" | "));
    }

    void expectClosedAndOffered()
    {
        for (DbLink link : {DbLink::IB_Connection1, DbLink::IB_Transaction2, DbLink::ZCon, DbLink::ZCon1})
            QVERIFY2(!m_dm->isOpen(link), qPrintable(QString::number(static_cast<int>(link))));
        QVERIFY(m_window->ActionOpenDB->isEnabled());
        QVERIFY(!m_window->ActionCloseDB->isEnabled());
    }

    void waitForRun() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->longRun().running(), 90000); }

    void searchSupplier()
    {
        QLineEdit* box = m_window->ledgerTab()->txtBuyerNm;
        box->clear();
        WindowFixture::commitText(box, QStringLiteral("한빛유통"));
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init() { m_server = std::make_unique<testdb::PrivateServer>(); }

    void cleanup()
    {
        // Quitting after the loss must not end the program either.
        m_window.reset();
        m_dm.reset();
        m_fx.reset();
        m_server.reset();
    }

    // "기록": the old rows deleted, then the new ones inserted, in one transaction.
    void recordStep_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("delete waits") << QStringLiteral("BEFORE DELETE");
        QTest::newRow("insert waits") << QStringLiteral("BEFORE INSERT");
    }
    void recordStep()
    {
        QFETCH(QString, event);
        m_db = m_server->create(QStringLiteral("blockedrecord"));
        testdb::run(m_db, SupplierWithDailyVouchers(false, 40));
        testdb::gate(m_db, QStringLiteral("SAL_JAINFO"), event);
        const QString balances = QStringLiteral("SELECT SALEDT, DIJA FROM SAL_JAINFO WHERE BUYERCD = 'S001' ORDER BY 1");
        const QStringList before = read(balances);
        QCOMPARE(before.size(), 2);
        openWindow(QStringLiteral("KIVOII.exe"));
        searchSupplier();
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S001"));
        {
            testdb::KillWhenBlocked kill(*m_server, m_db);
            QTest::mouseClick(m_window->ledgerTab()->btnInsertMIMC, Qt::LeftButton);
            QVERIFY(kill.killedWhileBlocked());
        }
        QVERIFY2(lostSaid(), qPrintable(said()));
        expectClosedAndOffered();

        m_server->start();
        QCOMPARE(read(balances), before);
        m_window->ActionOpenDB->trigger();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        searchSupplier();
        QTest::mouseClick(m_window->ledgerTab()->btnInsertMIMC, Qt::LeftButton);
        QCOMPARE(read(balances).size(), 41);
    }

    // The SQL Server rebuild on the stand-in, from "전체조회기록": the delete waits, or the first batch of
    // inserts waits while the source rows are still being read on the other link.
    void sqlServerRebuild_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("delete waits") << QStringLiteral("BEFORE DELETE");
        QTest::newRow("insert waits inside the read") << QStringLiteral("BEFORE INSERT");
    }
    void sqlServerRebuild()
    {
        QFETCH(QString, event);
        m_db = m_server->create(QStringLiteral("blockedrebuild"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_db, SupplierWithDailyVouchers(true, kDays));
        testdb::gate(m_db, QStringLiteral("SAL_JAINFO"), event);
        const QString balances = QStringLiteral("SELECT JYDate, DIJA FROM SAL_JAINFO WHERE BuyerCD = 'S001' ORDER BY 1");
        const QStringList before = read(balances);
        QCOMPARE(before.size(), 2);
        openStandIn();
        m_window->ledgerTab()->cbBuyerGB->setCurrentIndex(2);
        {
            testdb::KillWhenBlocked kill(*m_server, m_db);
            QTest::mouseClick(m_window->ledgerTab()->btnAllRepair, Qt::LeftButton);
            waitForRun();
            QVERIFY(kill.killedWhileBlocked());
        }
        QVERIFY2(lostSaid(), qPrintable(said()));
        expectClosedAndOffered();

        m_server->start();
        QCOMPARE(read(balances), before);
        m_fx->boxes.clear();
        m_dm->OpenSqlServerStandIn(standIn());
        QTest::mouseClick(m_window->ledgerTab()->btnAllRepair, Qt::LeftButton);
        waitForRun();
        QCOMPARE(read(balances).size(), kDays + 1);
    }

    // The detail insert: the first batch committed stays, the second (its insert waiting) is not there.
    void importInsert()
    {
        m_db = m_server->create(QStringLiteral("blockedimport"));
        testdb::gate(m_db, QStringLiteral("BAS_PRODDETAIL"), QStringLiteral("BEFORE INSERT"), QStringLiteral("NEW.PDCODE = 'A002'"));
        openWindow(QStringLiteral("KIVOII.exe"));
        m_window->pgGR->setCurrentWidget(m_window->TabSheet4);
        ImportTab& tab = *m_window->importTab();
        std::vector<std::vector<QVariant>> rows;
        std::vector<QVariant> heads;
        for (int c = 1; c <= 31; ++c)
            heads.push_back(QStringLiteral("열%1").arg(c));
        rows.push_back(heads);
        for (const char* code : {"A001", "A001", "A002", "A002"}) {
            std::vector<QVariant> row(31);
            row[0] = QString::fromLatin1(code);
            row[1] = QStringLiteral("상품_%1").arg(rows.size());
            row[6] = QStringLiteral("EA");
            row[8] = 700.0;
            row[30] = QStringLiteral("088%1").arg(rows.size(), 4, 10, QLatin1Char('0'));
            rows.push_back(row);
        }
        const QString file = m_dir.filePath(QStringLiteral("products.xlsx"));
        QVERIFY(WriteXlsx(file, rows));
        tab.txtPath->setText(file);
        QTest::mouseClick(tab.btnLoadFile, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            tab.settingBoxes[static_cast<size_t>(PmdgField(i))]->clear();
        tab.setBatchRows(2);
        {
            testdb::KillWhenBlocked kill(*m_server, m_db);
            QTest::mouseClick(tab.Button125, Qt::LeftButton);
            waitForRun();
            QVERIFY(kill.killedWhileBlocked());
        }
        QVERIFY2(lostSaid(), qPrintable(said()));
        expectClosedAndOffered();

        m_server->start();
        QCOMPARE(read(QStringLiteral("SELECT PDCODE, BARCODE FROM BAS_PRODDETAIL ORDER BY SEQNO")),
                 (QStringList{"A001 0880001", "A001 0880002"}));
        m_window->ActionOpenDB->trigger();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
    }

    // "일괄변경" on IB_Transaction2, one key a batch: the batches before the waiting one stay changed.
    void bulkChange()
    {
        m_db = m_server->create(QStringLiteral("blockedbulk"));
        testdb::run(m_db, stockRows());
        testdb::gate(m_db, QStringLiteral("BAS_PDSTOCK"), QStringLiteral("BEFORE UPDATE"), QStringLiteral("OLD.PDCODE = '9'"));
        openWindow(QStringLiteral("KIVOII.exe"));
        MessageBox::setHandler([this](const MessageBox::Request& r) {
            m_fx->boxes << r;
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        m_window->pgGR->setCurrentWidget(m_window->TabSheet5);
        BulkTab& tab = *m_window->findChild<BulkTab*>(QStringLiteral("TabSheet5"));
        tab.batchKeys = 1;
        {
            testdb::KillWhenBlocked kill(*m_server, m_db);
            QTest::mouseClick(tab.btnExe, Qt::LeftButton);
            waitForRun();
            QVERIFY(kill.killedWhileBlocked());
        }
        QVERIFY2(lostSaid(), qPrintable(said()));
        expectClosedAndOffered();

        m_server->start();
        // Keys go in the database's order: "12" and "8801000000011" were committed before "9" waited.
        QCOMPARE(read(QStringLiteral("SELECT PDCODE, CAST(CURRSTQTY AS INTEGER) FROM BAS_PDSTOCK ORDER BY 1")),
                 (QStringList{"12 0", "8801000000011 0", "9 2", "A1234 -3"}));
        m_window->ActionOpenDB->trigger();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
    }

    // A statement of the SQL tidier.
    void sqlTidier()
    {
        m_db = m_server->create(QStringLiteral("blockedtidier"));
        testdb::run(m_db, stockRows());
        testdb::gate(m_db, QStringLiteral("BAS_PDSTOCK"), QStringLiteral("BEFORE UPDATE"));
        openWindow(QStringLiteral("KIVOII.exe"));
        m_window->pgGR->setCurrentWidget(m_window->TabSheet4);
        SqlPanel& panel = *m_window->findChild<SqlPanel*>(QStringLiteral("pnSQL"));
        panel.txtSQL1->setPlainText(QStringLiteral("UPDATE BAS_PDSTOCK SET CURRSTQTY = 1 WHERE PDCODE = '12'"));
        {
            testdb::KillWhenBlocked kill(*m_server, m_db);
            panel.Button15->click();
            QVERIFY(kill.killedWhileBlocked());
        }
        QVERIFY2(lostSaid(), qPrintable(said()));
        expectClosedAndOffered();

        m_server->start();
        QCOMPARE(read(QStringLiteral("SELECT CAST(CURRSTQTY AS INTEGER) FROM BAS_PDSTOCK WHERE PDCODE = '12'")), QStringList{"7"});
        m_window->ActionOpenDB->trigger();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
    }

    // The server goes after a statement's last row, before the statement is freed: the statement
    // ends normally (inside a transaction nothing is committed yet), then the commit finds the loss.
    void serverGoneBeforeTheStatementIsFreed()
    {
        m_db = m_server->create(QStringLiteral("freedafter"));
        TDM dm;
        dm.OpenFirebird(m_db);
        dm.setRowHook([this](DbLink, long long row) {
            if (row == 3)
                m_server->kill();
        });
        try {
            DbTransaction transaction(dm, DbLink::IB_Connection1);
            dm.executeMany(DbLink::IB_Connection1, QStringLiteral("INSERT INTO BAS_PDSTOCK VALUES (?, ?)"),
                           {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}, {QStringLiteral("3"), 3}});
            transaction.commit();
            QFAIL("committed on a dead server");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbFailure::ConnectionLost);
        }
        QVERIFY(!dm.isOpen(DbLink::IB_Connection1));
        m_server->start();
        QCOMPARE(read(QStringLiteral("SELECT COUNT(*) FROM BAS_PDSTOCK")), QStringList{"0"});
    }

    // A partner's address saved on SQL Server goes through ZCon.
    void addressOnSqlServer()
    {
        m_db = m_server->create(QStringLiteral("blockedaddress"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_db, QStringLiteral("INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, ZipNo) VALUES ('S001', '한빛유통', '11111');\n"));
        testdb::gate(m_db, QStringLiteral("BAS_MIBUYER"), QStringLiteral("BEFORE UPDATE"));
        openStandIn();
        QString message;
        {
            testdb::KillWhenBlocked kill(*m_server, m_db);
            try {
                address_book::SavePartnerAddress(*m_dm, backend::SqlServer, QStringLiteral("매입처"), QStringLiteral("S001"),
                                                 QStringLiteral("04524"), {QStringLiteral("서울특별시 중구 세종대로 110"), QString()});
                QFAIL("the save went through a dead server");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbFailure::ConnectionLost);
                message = e.message();
            }
            QVERIFY(kill.killedWhileBlocked());
        }
        QVERIFY2(message.contains(QStringLiteral("서버와의 연결이 끊어졌습니다")), qPrintable(message));
        expectClosedAndOffered();

        m_server->start();
        QCOMPARE(read(QStringLiteral("SELECT ZipNo FROM BAS_MIBUYER")), QStringList{"11111"});
    }
};

QTEST_MAIN(BlockedKillTest)
#include "BlockedKillTest.moc"
