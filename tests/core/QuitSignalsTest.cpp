#include "TestDb.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "core/DataModule.h"
#include "core/LongRun.h"
#include "core/QuitSignals.h"
#include "ledger/LedgerTab.h"

#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

// A store database on the embedded engine, as scripts/run makes the demo.
QString embeddedDatabase(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("KIVOII.FDB"));
    QProcess create;
    create.start(QStringLiteral("bash"), {QStringLiteral(KIVOADD_FBSERVER), QStringLiteral("create"), file,
                                          QStringLiteral(KIVOADD_DEMO), QStringLiteral("--partners"), QStringLiteral("5"),
                                          QStringLiteral("--vouchers"), QStringLiteral("20")});
    if (!create.waitForFinished(120000) || create.exitCode() != 0)
        qFatal("cannot create %s: %s", qPrintable(file), create.readAllStandardError().constData());
    return file;
}

} // namespace

// SIGTERM and SIGINT end the program as closing the window does, on the embedded engine too (its
// client library puts handlers of its own in place when it attaches), and stop a long run between
// two of its steps.
class QuitSignalsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (::getuid() != 0 && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            QDir().mkpath(m_dir.filePath(QStringLiteral("lock")));
            qputenv("FIREBIRD_LOCK", m_dir.filePath(QStringLiteral("lock")).toLocal8Bit());
        }
    }

    // First in this process: the attach to the embedded engine is the one that installs its handlers.
    void attachingTheEmbeddedEngineLeavesTheSignalsOurs()
    {
        int requests = 0;
        quit_signals::SetHandler([&requests] { ++requests; });
        FirebirdTarget embedded;
        embedded.path = embeddedDatabase(m_dir.path());
        embedded.password = QStringLiteral("embedded");
        TDM dm;
        dm.OpenFirebird(embedded);
        for (int signal : {SIGTERM, SIGINT}) {
            const int before = requests;
            ::raise(signal);
            QTRY_COMPARE(requests, before + 1);
        }
        // The engine's own handler would have shut it down, the attachment with it.
        QCOMPARE(dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM BAS_MIBUYER")).rows.size(), size_t(1));
        quit_signals::SetHandler({});
        dm.CloseFirebird();
    }

#ifdef Q_OS_LINUX
    // The program itself, on the embedded engine, offscreen.
    void theProgramEndsAsClosingTheWindow_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void theProgramEndsAsClosingTheWindow()
    {
        QFETCH(int, signal);
        QTemporaryDir folder;
        const QString db = embeddedDatabase(folder.path());
        // Settings live beside the executable: a copy of it in a folder of its own.
        const QString program = folder.filePath(QStringLiteral("kivoadd"));
        QVERIFY(QFile::copy(QStringLiteral(KIVOADD_PROGRAM), program));
        QFile env(folder.filePath(QStringLiteral("Environment.ini")));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("[SYSTEM]\r\nAPPName=KIVOII.exe\r\nDBSvrIP=\r\nDBPathDB=%1\r\n[SYSTEMLogin]\r\nUSERID=999\r\n").arg(db).toUtf8());
        env.close();
        QFile ini(folder.filePath(QStringLiteral("KivoAdd.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Firebird]\r\nUser=SYSDBA\r\nPassword=embedded\r\n[Socket]\r\nListenPort=%1\r\n")
                      .arg(WindowFixture::freePort())
                      .toUtf8());
        ini.close();

        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(folder.path());
        // As a terminal starts it: neither signal ignored, whatever this test inherited.
        run.setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
        });
        run.start(program, {});
        QVERIFY(run.waitForStarted());
        // Up once the window has the database open.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(run.processId());
        auto attached = [&] {
            for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (QFile::symLinkTarget(fds + QLatin1Char('/') + fd) == QFileInfo(db).canonicalFilePath())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(attached(), 30000);
        QTest::qWait(500);
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("NetDBServer.ini"))));

        ::kill(static_cast<pid_t>(run.processId()), signal);
        QVERIFY2(run.waitForFinished(5000), "the program is still running");
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        QFile written(folder.filePath(QStringLiteral("NetDBServer.ini")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("58085"));
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("KivoAdd-window.ini"))));
    }
#endif

    // "전체조회기록" on the SQL Server layout (the stand-in): SIGTERM stops it between two partners,
    // without the question, and the window closes with its closing steps.
    void aLongRunStopsBetweenPartners()
    {
        const FirebirdTarget db = testdb::create(QStringLiteral("quitrepair"), {QStringLiteral("store_sqlserver_standin.sql")});
        QString fixture = QStringLiteral(
            "CREATE GENERATOR G_WRITE_ORDER;\n"
            "CREATE TABLE WRITE_ORDER (N INTEGER, CODE VARCHAR(20));\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T_WRITE_ORDER FOR SAL_JAINFO AFTER INSERT AS BEGIN "
            "INSERT INTO WRITE_ORDER (N, CODE) VALUES (GEN_ID(G_WRITE_ORDER, 1), NEW.BuyerCD); END^\n"
            "SET TERM ; ^\n");
        constexpr int kPartners = 8;
        for (int p = 1; p <= kPartners; ++p) {
            fixture += QStringLiteral("INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S%1', '상회%1');\n").arg(p);
            for (int d = 1; d <= 20; ++d)
                fixture += QStringLiteral("INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, TotAMT, TotalAMT) "
                                          "VALUES ('J%1-%2', DATEADD(%2 DAY TO DATE '2024-03-01'), 'S%1', 'MI', 1000, 1000);\n")
                               .arg(p)
                               .arg(d);
        }
        testdb::run(db, fixture);

        WindowFixture fx;
        TcontMIMC& window = fx.openWindow(db.path, QStringLiteral("none"));
        fx.dm().OpenSqlServerStandIn(db);
        window.sharedState().setBackendKind(backend::SqlServer);
        window.ledgerTab()->cbBuyerGB->setCurrentIndex(2);
        QSignalSpy closed(&window, &TcontMIMC::closed);
        int started = 0;
        connect(&window.longRun(), &LongRun::progressed, this, [&started](int done, int) {
            if (done == 1 && started++ == 0)
                ::raise(SIGTERM);
        });
        QTest::mouseClick(window.ledgerTab()->btnAllRepair, Qt::LeftButton);
        QVERIFY(window.longRun().running());
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 30000);
        QVERIFY(!window.longRun().running());
        QVERIFY(!window.isVisible());
        QVERIFY2(fx.boxes.isEmpty(), fx.boxes.isEmpty() ? "" : qPrintable(fx.boxes.first().text));
        QVERIFY(QFileInfo::exists(fx.path(QStringLiteral("KivoAdd-window.ini"))));

        // Whole partners only, in list order, and not all of them: each written one has all its days.
        TDM reader;
        reader.OpenFirebird(db);
        const QueryResult order = reader.query(DbLink::IB_Connection1,
                                               QStringLiteral("SELECT CODE, COUNT(*) FROM WRITE_ORDER GROUP BY CODE ORDER BY MIN(N)"));
        QVERIFY(order.size() >= 1);
        QVERIFY2(order.size() < kPartners, qPrintable(QString::number(order.size())));
        for (const QStringList& row : order.rows)
            QCOMPARE(row.at(1), QStringLiteral("21"));  // the opening row and 20 days
    }
};

QTEST_MAIN(QuitSignalsTest)
#include "QuitSignalsTest.moc"
