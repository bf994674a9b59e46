#include "TestDb.h"
#include "WindowFixture.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/Global.h"
#include "core/GridModel.h"
#include "app/MainWindow.h"
#include "ledger/LedgerBuilder.h"
#include "ledger/BalanceComparison.h"
#include "ledger/LedgerTab.h"
#include "ledger/SupplierFixture.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// The server dies in the middle of the ledger build, the record step and the SQL Server rebuild: the
// program lives on, says so, keeps the partner's rows all old, offers "Open DB" again, and works again
// once the server is back. Each test kills a server of its own after a chosen number of rows.
class ServerLossTest : public QObject
{
    Q_OBJECT

private:
    static constexpr int kDays = 120;  // ledger rows of the supplier: long enough to stop in the middle

    std::unique_ptr<testdb::PrivateServer> m_server;
    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TcontMIMC> m_window;

    // A supplier with a voucher on each of kDays days and two old balance rows.
    static QString supplierFixture(bool sqlServerLayout) { return SupplierWithDailyVouchers(sqlServerLayout, kDays); }

    // The supplier's balance rows as another program reads them.
    QStringList balanceRows(const QString& dateColumn)
    {
        TDM reader;
        reader.OpenFirebird(m_db);
        const QueryResult r = reader.query(DbLink::IB_Connection1,
                                           QStringLiteral("SELECT %1, DIJA FROM SAL_JAINFO WHERE BUYERCD = 'S001' ORDER BY 1").arg(dateColumn));
        QStringList out;
        for (const QStringList& row : r.rows)
            out << row.join(QLatin1Char(' '));
        return out;
    }

    // Kills the server when the given link has passed `rows` rows of a statement, once.
    void killAfter(DbLink which, long long rows)
    {
        m_dm->setRowHook([this, which, rows, armed = true](DbLink link, long long count) mutable {
            if (armed && link == which && count == rows) {
                armed = false;
                m_server->kill();
            }
        });
    }

    void openWindow()
    {
        m_fx = std::make_unique<WindowFixture>();
        m_fx->writeEnvironment(m_server->host(), m_db.path, QStringLiteral("KIVOII.exe"));
        m_fx->writeKivoAdd(m_server->password(), WindowFixture::freePort());
        delete Global();
        SetGlobal(new TGlobal);
        m_dm = std::make_unique<TDM>();
        m_window = std::make_unique<TcontMIMC>();
        m_window->buildAllPages();
        m_window->setDataModule(m_dm.get());
        m_window->show();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        m_window->ledgerTab()->confirmRecord = [](const QString&, const BalanceComparison&) { return true; };
    }

    LedgerTab& tab() { return *m_window->ledgerTab(); }

    void searchSupplier()
    {
        QLineEdit* box = tab().txtBuyerNm;
        box->setFocus();
        box->clear();
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("한빛유통"));
        QApplication::sendEvent(box, &event);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QString lastBox() const { return m_fx->boxes.isEmpty() ? QString() : m_fx->boxes.last().text; }

    void expectClosedAndOffered()
    {
        QVERIFY(!m_dm->isOpen(DbLink::IB_Connection1));
        QVERIFY(m_window->ActionOpenDB->isEnabled());
        QVERIFY(!m_window->ActionCloseDB->isEnabled());
    }

private slots:
    void init()
    {
        m_server = std::make_unique<testdb::PrivateServer>();
    }

    void cleanup()
    {
        // Quitting after a lost connection must not end the program either.
        m_window.reset();
        m_dm.reset();
        m_fx.reset();
        m_server.reset();
    }

    void recordStepSurvivesAKill()
    {
        m_db = m_server->create(QStringLiteral("lossrecord"));
        testdb::run(m_db, supplierFixture(false));
        openWindow();
        searchSupplier();
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("S001"));
        QCOMPARE(tab().sgMIModel->rowCount(), kDays + 2);  // header, opening row, one row a day
        const QStringList before = balanceRows(QStringLiteral("SALEDT"));
        QCOMPARE(before.size(), 2);

        killAfter(DbLink::IB_Connection1, kDays / 2);
        QTest::mouseClick(tab().btnInsertMIMC, Qt::LeftButton);
        QVERIFY2(lastBox().contains(QStringLiteral("서버와의 연결이 끊어졌습니다")), qPrintable(lastBox()));
        expectClosedAndOffered();

        // With no connection, a search says so instead of doing nothing.
        const int boxes = m_fx->boxes.size();
        searchSupplier();
        QCOMPARE(m_fx->boxes.size(), boxes + 1);
        QVERIFY2(lastBox().contains(QStringLiteral("데이터베이스가 열려 있지 않습니다")), qPrintable(lastBox()));

        m_server->start();
        QCOMPARE(balanceRows(QStringLiteral("SALEDT")), before);  // all old: the rewrite was one transaction

        m_dm->setRowHook({});
        m_window->ActionOpenDB->trigger();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        QVERIFY(!m_window->ActionOpenDB->isEnabled());
        searchSupplier();
        QTest::mouseClick(tab().btnInsertMIMC, Qt::LeftButton);
        const QStringList after = balanceRows(QStringLiteral("SALEDT"));
        QCOMPARE(after.size(), kDays + 1);  // the opening row and one row a day: all new
        QCOMPARE(after.last(), QStringLiteral("%1 %2").arg(QDate(2024, 1, 1).addDays(kDays - 1).toString(Qt::ISODate)).arg(kDays * 1000));
    }

    void ledgerBuildSurvivesAKill()
    {
        m_db = m_server->create(QStringLiteral("lossbuild"));
        testdb::run(m_db, supplierFixture(false));
        openWindow();
        // The ledger's vouchers are read row by row; the server goes while they arrive.
        killAfter(DbLink::IB_Connection1, kDays / 3);
        searchSupplier();
        QVERIFY2(lastBox().contains(QStringLiteral("서버와의 연결이 끊어졌습니다")), qPrintable(lastBox()));
        expectClosedAndOffered();

        // "Open DB" brings it back once the server is there again.
        m_server->start();
        m_dm->setRowHook({});
        m_window->ActionOpenDB->trigger();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        searchSupplier();
        QCOMPARE(tab().sgMIModel->rowCount(), kDays + 2);
    }

    void rebuildSurvivesAKill()
    {
        m_db = m_server->create(QStringLiteral("lossrebuild"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_db, supplierFixture(true));
        const QStringList before = balanceRows(QStringLiteral("JYDate"));
        QCOMPARE(before.size(), 2);
        m_dm = std::make_unique<TDM>();
        m_dm->OpenSqlServerStandIn(m_db);
        GridModel sgMI(2, 31);
        GridModel sgMB(2, 14);
        LedgerRequest request;
        request.activePage = LedgerPage::Ledger;
        request.partnerBox = QStringLiteral("(S001)");
        request.BackendKind = backend::SqlServer;
        request.LedgerKind = ledger_kind::PurchaseSupplier;
        request.PartnerCode = QStringLiteral("S001");
        request.showWrittenRows = true;
        const LedgerTargets targets{sgMI, {}, [](const QString&) {}, [](const QString&) {}, {}};

        // The rebuild writes its day records on ZCon1; the server goes halfway through them.
        killAfter(DbLink::ZCon1, kDays / 2);
        QString message;
        try {
            const LedgerBuildResult built = BuildLedger(*m_dm, request, targets);
            QCOMPARE(built.outcome, LedgerBuildResult::RebuildFailed);
            message = built.message;
        } catch (const DbError& e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("서버와의 연결이 끊어졌습니다")), qPrintable(message));
        QVERIFY(!m_dm->isOpen(DbLink::ZCon1));

        m_server->start();
        QCOMPARE(balanceRows(QStringLiteral("JYDate")), before);

        m_dm->setRowHook({});
        m_dm->OpenSqlServerStandIn(m_db);
        const LedgerBuildResult again = BuildLedger(*m_dm, request, targets);
        QCOMPARE(again.outcome, LedgerBuildResult::Built);
        QCOMPARE(balanceRows(QStringLiteral("JYDate")).size(), kDays + 1);
    }

    void closingAndQuittingAfterTheServerDiedWhileIdle()
    {
        m_db = m_server->create(QStringLiteral("lossidle"));
        openWindow();
        m_dm->begin(DbLink::IB_Connection1);
        m_dm->execute(DbLink::IB_Connection1, QStringLiteral("INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S9', 'x')"));
        m_server->kill();
        // "Close DB" on a connection whose server is gone, then a statement that finds it closed.
        m_window->ActionCloseDB->trigger();
        expectClosedAndOffered();
        try {
            m_dm->query(DbLink::IB_Connection1, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            QFAIL("a closed link ran a statement");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbFailure::NotOpen);
        }
        m_server->start();
        m_window->ActionOpenDB->trigger();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        // The transaction open at the loss never reached the table.
        QCOMPARE(m_dm->query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM BAS_MIBUYER")).rows.at(0).at(0),
                 QStringLiteral("0"));
        m_server->kill();  // and the window and the data module go with a dead server (cleanup)
    }
};

QTEST_MAIN(ServerLossTest)
#include "ServerLossTest.moc"
