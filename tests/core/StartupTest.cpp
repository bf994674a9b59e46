/*
 * Drives RunApplication through its full course inside the test process and checks what it showed
 * and left on disk. Each test prepares settings files with a WindowFixture, then calls run, which
 * hooks the start-up wait and closes the main window so that the event loop can end. What happened
 * during the run is collected in a Seen and compared after RunApplication has returned. The files
 * must be written before run is called, because the start-up reads them.
 */
#include "TestDb.h"
#include "WindowFixture.h"

#include "core/Global.h"
#include "app/MainWindow.h"
#include "app/Startup.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTimer>

// The whole start-up sequence: start-up window, settings check, main window and data module, loop,
// and what the end leaves behind.
class StartupTest : public QObject
{
    Q_OBJECT

private:
    // Filled by the callbacks in run while RunApplication is working, and read by the tests
    // afterwards, when the window itself may be gone.
    struct Seen
    {
        QList<int> waits;
        bool settingsBeforeWait = false;
        int windows = 0;
        QStringList log;
    };

    // Runs the start-up; a poller closes the main window once it is shown, keeping what it showed.
    static int run(Seen& seen, const QStringList& arguments = {})
    {
        StartupOptions options;
        options.arguments = arguments;
        // Stands in for the wait of the start-up window: it records the requested milliseconds and
        // returns at once, so a run does not take those 2500 ms. It also notes whether the
        // settings object already existed at that moment.
        options.splashWait = [&seen](int ms) {
            seen.waits << ms;
            seen.settingsBeforeWait = Global() != nullptr;
        };
        QTimer poll;
        poll.setInterval(20);
        // The timer can only fire while an event loop is running, so this code executes inside
        // RunApplication. A closed window is no longer visible and is skipped at the next tick,
        // which keeps the count at one per showing.
        QObject::connect(&poll, &QTimer::timeout, [&seen] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<TcontMIMC*>(w);
                if (!window || !window->isVisible())
                    continue;
                ++seen.windows;
                // The log lines are copied before close, since the list belongs to the window.
                for (int i = 0; i < window->lstLog->count(); ++i)
                    seen.log << window->lstLog->item(i)->text();
                window->close();
            }
        });
        poll.start();
        return RunApplication(*qApp, options);
    }

private slots:
    void cleanup()
    {
        QCOMPARE(Global(), nullptr);  // the sequence always leaves no settings object behind
    }

    void incompleteSettingsEndStartup_data()
    {
        QTest::addColumn<QString>("dbPath");
        QTest::addColumn<QString>("userId");
        QTest::newRow("empty DBPathDB") << QString() << QStringLiteral("999");
        QTest::newRow("empty USERID") << QStringLiteral("/db/x.fdb") << QString();
    }

    void incompleteSettingsEndStartup()
    {
        QFETCH(QString, dbPath);
        QFETCH(QString, userId);
        WindowFixture fx;
        fx.writeEnvironment(testdb::serverHost(), dbPath, QStringLiteral("KIVOII.exe"), userId);
        fx.writeKivoAdd(testdb::serverPassword(), WindowFixture::freePort());
        // Stays -1 if no warning is raised, so the later comparison with 0 also proves that the
        // handler ran.
        int windowsAtWarning = -1;
        MessageBox::setHandler([&](const MessageBox::Request& r) {
            fx.boxes << r;
            windowsAtWarning = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                windowsAtWarning += qobject_cast<TcontMIMC*>(w) ? 1 : 0;
            return QMessageBox::Ok;
        });

        Seen seen;
        run(seen);

        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes.at(0).caption, QStringLiteral("Error"));
        QCOMPARE(fx.boxes.at(0).text, QStringLiteral("Input Appropritate Option"));
        QCOMPARE(fx.boxes.at(0).icon, QMessageBox::Warning);
        QCOMPARE(fx.boxes.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(windowsAtWarning, 0);
        QCOMPARE(seen.windows, 0);
        QCOMPARE(seen.waits, QList<int>{2500});  // the start-up window came first
        // A normal run leaves NetDBServer.ini behind, so its absence shows that start-up ended
        // before that step.
        QVERIFY(!QFile::exists(fx.path(QStringLiteral("NetDBServer.ini"))));
        QVERIFY(!QFile::exists(fx.path(QStringLiteral("ServDb.cds"))));
    }

    void normalRunOpensTheDatabaseAndWritesThePort()
    {
        const FirebirdTarget db = testdb::create(QStringLiteral("startup"));
        WindowFixture fx;
        fx.writeEnvironment(testdb::serverHost(), db.path, QStringLiteral("KIVOII.exe"));
        fx.writeKivoAdd(testdb::serverPassword(), WindowFixture::freePort());

        Seen seen;
        QCOMPARE(run(seen, {QStringLiteral("C:\\KIVOII")}), 0);

        QVERIFY(fx.boxes.isEmpty());
        QCOMPARE(seen.waits, QList<int>{2500});
        // False means the settings object was created only after the start-up window's wait.
        QVERIFY(!seen.settingsBeforeWait);
        QCOMPARE(seen.windows, 1);
        QCOMPARE(seen.log.size(), 1);
        // Only the end of the line is compared, because the test does not know the text before the
        // bracket.
        QVERIFY2(seen.log.at(0).endsWith(QStringLiteral("] Open DB(%1) completed successfully").arg(db.path)),
                 qPrintable(seen.log.at(0)));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KIVOII-ADD"));

        QFile ini(fx.path(QStringLiteral("NetDBServer.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(ini.readAll());
        QVERIFY2(text.contains(QStringLiteral("[Network]")) && text.contains(QStringLiteral("Port=58085")), qPrintable(text));
        QVERIFY(!text.contains(testdb::serverPassword()));
    }

    void noEnvironmentFileReachesTheWindow()
    {
        WindowFixture fx;
        fx.writeKivoAdd(testdb::serverPassword(), WindowFixture::freePort());
        Seen seen;
        run(seen);
        // The defaults are complete; "Null" selects no back end, so nothing is opened or reported.
        QCOMPARE(seen.windows, 1);
        // An empty log counts here only because one window was seen; without a window it would be
        // empty too.
        QVERIFY(seen.log.isEmpty());
        QVERIFY(fx.boxes.isEmpty());
        QVERIFY(QFile::exists(fx.path(QStringLiteral("NetDBServer.ini"))));
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
