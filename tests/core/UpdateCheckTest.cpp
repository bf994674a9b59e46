#include "LoopbackHttp.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "core/Global.h"
#include "core/Settings.h"
#include "core/SplashForm.h"
#include "core/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using update_check::Outcome;

namespace {

// Creates missing folders first, as some paths lie in temp/ or elsewhere/. A failure aborts the
// whole run, because with an input file missing a test that expects no question could pass for the
// wrong reason.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// Installed and offered versions are written in the same form, so this one helper serves both
// sides of the comparison.
QByteArray descriptor(const QString& version) { return "[About]\r\nVersion=" + version.toLatin1() + "\r\n"; }

} // namespace

// The update check of the start against an update server on loopback: the gate, the old files, the
// version comparison, the question and the hand-over; and the start-up around it.
class UpdateCheckTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fx;
    std::unique_ptr<LoopbackHttp> m_http;
    // Run returns Continue both when the user says No and when nothing was asked; this count tells
    // the two apart.
    int m_asked = 0;
    bool m_answer = false;

    // Reads the port from m_http on each call, so it works only between init and cleanup.
    update_check::Server server(int timeout = 10) const { return {QStringLiteral("127.0.0.1"), m_http->port(), timeout}; }
    QString path(const QString& name) const { return m_fx->path(name); }
    std::function<bool()> ask()
    {
        return [this] {
            ++m_asked;
            return m_answer;
        };
    }
    Outcome run(QString argument = {}, int timeout = 10) { return update_check::Run(argument, server(timeout), ask()); }
    QString caption() const { return ReadIniValue(QStringLiteral("Kivo"), QStringLiteral("MainMessage"), QStringLiteral("FileSaveCaption")); }

    // Start-up as the program runs it; a poller closes the main window once it is shown.
    int runStartup(int& windows, QList<bool>* splashSeen = nullptr)
    {
        StartupOptions options;
        // Adds one entry per splash form found while the start is under way, true only if
        // visibility, size and title all match. Without a list it returns at once.
        options.splashWait = [splashSeen](int) {
            if (!splashSeen)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* splash = qobject_cast<TSplashForm*>(w))
                    *splashSeen << (splash->isVisible() && splash->size() == QSize(429, 228)
                                    && splash->windowTitle() == QStringLiteral("KIVOII 보조 프로그램"));
        };
        QTimer poll;
        poll.setInterval(20);
        // The timer can fire only while an event loop runs, so the count stays 0 when the start
        // ends before a main window is shown.
        QObject::connect(&poll, &QTimer::timeout, [&windows] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<TcontMIMC*>(w);
                if (window && window->isVisible()) {
                    ++windows;
                    window->close();
                }
            }
        });
        poll.start();
        return RunApplication(*qApp, options);
    }

    // The [Update] section is appended after the fixture's call, which keeps what the file already
    // holds. It is how the start finds the loopback server, since RunApplication is given no
    // Server object by the test.
    void writeKivoAdd(int timeout)
    {
        m_fx->writeKivoAdd(QStringLiteral("unused"), WindowFixture::freePort());
        QFile ini(path(QStringLiteral("KivoAdd.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("[Update]\r\nHost=127.0.0.1\r\nPort=%1\r\nTimeout=%2\r\n").arg(m_http->port()).arg(timeout).toLatin1());
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<WindowFixture>();
        m_http = std::make_unique<LoopbackHttp>();
        m_asked = 0;
        m_answer = false;
    }

    void cleanup()
    {
        m_http.reset();
        m_fx.reset();
        // Checked after the fixture is gone: a global object that outlived its test would carry
        // state into the next one.
        QCOMPARE(Global(), nullptr);
    }

    // The full stops are dropped and the digits read as one number: 1.0.9 is 109, 1.10 is 110 and
    // 1.9.9 is 199, so 1.9.9 ranks above 1.10. Blanks around the text are allowed, but an inner
    // blank, a sign or a letter gives no number.
    void versionNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<long long>("number");  // -1: not a whole number
        QTest::newRow("1.0.9") << "1.0.9" << 109LL;
        QTest::newRow("1.1.0") << "1.1.0" << 110LL;
        QTest::newRow("1.10") << "1.10" << 110LL;
        QTest::newRow("1.9.9") << "1.9.9" << 199LL;
        QTest::newRow("blanks around") << " 1.2.3 " << 123LL;
        QTest::newRow("Null") << "Null" << -1LL;
        QTest::newRow("letters") << "1.0.a" << -1LL;
        QTest::newRow("inner blank") << "1. 2" << -1LL;
        QTest::newRow("sign") << "-1.0" << -1LL;
        QTest::newRow("empty") << "" << -1LL;
    }

    void versionNumbers()
    {
        QFETCH(QString, text);
        QFETCH(long long, number);
        // The -1 stands for a missing result. The sign row cannot reach it by being parsed, as
        // "-1.0" without its stop would be -10.
        QCOMPARE(update_check::VersionNumber(text).value_or(-1), number);
    }

    void offers_data()
    {
        QTest::addColumn<QString>("installed");  // empty: no "Kivo.dat"
        QTest::addColumn<QString>("pending");    // empty: no "Kivo.da0"
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("asked");
        QTest::newRow("1.0.9 against 1.1.0") << "1.0.9" << "" << descriptor("1.1.0") << "" << true;
        QTest::newRow("1.10 against 1.9.9") << "1.10" << "" << descriptor("1.9.9") << "" << true;
        QTest::newRow("same version") << "1.1.0" << "" << descriptor("1.1.0") << "" << false;
        QTest::newRow("installed is newer") << "1.2.0" << "" << descriptor("1.1.0") << "" << false;
        // The offer of 110 lies between Kivo.dat at 100 and Kivo.da0 at 120, so a question here
        // would mean that the wrong file had been compared.
        QTest::newRow("pending update preferred") << "1.0.0" << "1.2.0" << descriptor("1.1.0") << "" << false;
        QTest::newRow("no Kivo.dat") << "" << "" << descriptor("1.0.0") << "" << true;
        // An installed version that gives no number loses even to an offer of 1.
        QTest::newRow("installed not a number") << "x.y" << "" << descriptor("0.0.1") << "" << true;
        // 110 is above 109, so only the argument holds the question back; the download and the
        // stored caption are still expected.
        QTest::newRow("start argument") << "1.0.9" << "" << descriptor("1.1.0") << "abc" << false;
        QTest::newRow("descriptor without version") << "1.0.9" << "" << QByteArray("[About]\r\nName=x\r\n") << "" << false;
        QTest::newRow("offered not a number") << "1.0.9" << "" << descriptor("1.1.a") << "" << false;
    }

    void offers()
    {
        QFETCH(QString, installed);
        QFETCH(QString, pending);
        QFETCH(QByteArray, offered);
        QFETCH(QString, argument);
        QFETCH(bool, asked);
        if (!installed.isEmpty())
            writeFile(path(QStringLiteral("Kivo.dat")), descriptor(installed));
        if (!pending.isEmpty())
            writeFile(path(QStringLiteral("Kivo.da0")), descriptor(pending));
        m_http->setReply(200, offered, "application/octet-stream");

        QCOMPARE(run(argument), Outcome::Continue);  // the user says No
        QCOMPARE(m_asked, asked ? 1 : 0);
        // The descriptor is fetched and kept in temp in each row, whether or not a question
        // follows, so the comparison comes after the download.
        QCOMPARE(m_http->lastRequestLine(), QByteArray("GET /HTTP/down1/KivoUpdate.dat HTTP/1.1"));
        QFile got(path(QStringLiteral("temp/KivoUpdate.dat")));
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), offered);
        QCOMPARE(caption(), argument);
        QCOMPARE(ReadIniValue(QStringLiteral("Kivo"), QStringLiteral("Update"), QStringLiteral("Work")), QStringLiteral("Null"));
    }

    // The descriptor decides what is offered, so only the configured server may give it: a redirect
    // to another server (another port counts) is not followed, one on the same server is.
    void redirects_data()
    {
        QTest::addColumn<bool>("sameServer");
        QTest::addColumn<bool>("asked");
        QTest::newRow("to another server") << false << false;
        QTest::newRow("on the same server") << true << true;
    }

    void redirects()
    {
        QFETCH(bool, sameServer);
        QFETCH(bool, asked);
        writeFile(path(QStringLiteral("Kivo.dat")), descriptor("1.0.9"));
        LoopbackHttp other;
        other.setReply(200, descriptor("9.9.9"), "application/octet-stream");
        m_http->setReply(200, descriptor("9.9.9"), "application/octet-stream");
        if (sameServer)
            m_http->setRedirect("/HTTP/down1/other/KivoUpdate.dat", 1);
        else
            m_http->setRedirect("http://127.0.0.1:" + QByteArray::number(other.port()) + "/HTTP/down1/KivoUpdate.dat");

        QCOMPARE(run(), Outcome::Continue);
        QCOMPARE(m_asked, asked ? 1 : 0);
        QCOMPARE(QFile::exists(path(QStringLiteral("temp/KivoUpdate.dat"))), asked);
        QVERIFY(other.requests.isEmpty());
    }

    // A backslash in the stored caption stops the check before it does anything: there is no
    // request, and neither the archive nor the old descriptor is deleted. The caption itself stays
    // as it was, so later starts are skipped too.
    void backslashGateSkipsEverything()
    {
        writeFile(path(QStringLiteral("Kivo.dat")), "[About]\r\nVersion=1.0.9\r\n[MainMessage]\r\nFileSaveCaption=C:\\KIVOII\\x.txt\r\n");
        writeFile(path(QStringLiteral("109.zip")), "zip");
        writeFile(path(QStringLiteral("temp/KivoUpdate.dat")), descriptor("9.9.9"));
        QCOMPARE(run(), Outcome::Continue);
        QVERIFY(m_http->requests.isEmpty());
        QVERIFY(QFile::exists(path(QStringLiteral("109.zip"))));
        QVERIFY(QFile::exists(path(QStringLiteral("temp/KivoUpdate.dat"))));
        QCOMPARE(caption(), QStringLiteral("C:\\KIVOII\\x.txt"));
        QCOMPARE(m_asked, 0);
    }

    // A start with a path as its argument stores it, and the next start skips the check.
    void argumentWithBackslashTurnsTheNextCheckOff()
    {
        writeFile(path(QStringLiteral("Kivo.dat")), descriptor("1.0.9"));
        m_http->setReply(200, descriptor("1.1.0"));
        QCOMPARE(run(QStringLiteral("D:\\data\\file.xls")), Outcome::Continue);
        QCOMPARE(m_http->requests.size(), 1);
        QCOMPARE(caption(), QStringLiteral("D:\\data\\file.xls"));
        // This run has no argument of its own, but the caption stored by the first one holds
        // backslashes, so the request count stays at 1. Without the gate, 110 against 109 would
        // lead to a question.
        QCOMPARE(run(), Outcome::Continue);
        QCOMPARE(m_http->requests.size(), 1);
        QCOMPARE(m_asked, 0);
    }

    // The archive of the installed version and the old descriptor go; a failed download writes none.
    void oldFilesDeleted_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("empty body") << 200;
    }

    void oldFilesDeleted()
    {
        QFETCH(int, status);
        writeFile(path(QStringLiteral("Kivo.dat")), descriptor("1.0.9"));
        writeFile(path(QStringLiteral("109.zip")), "zip");
        writeFile(path(QStringLiteral("110.zip")), "zip");
        writeFile(path(QStringLiteral("temp/KivoUpdate.dat")), descriptor("9.9.9"));
        // The 404 body names 9.9.9, which is above 109, so a check that ignored the status would
        // ask the user.
        m_http->setReply(status, status == 404 ? QByteArray("[About]\r\nVersion=9.9.9\r\n") : QByteArray());
        QCOMPARE(run(), Outcome::Continue);
        QCOMPARE(m_http->requests.size(), 1);
        QVERIFY(!QFile::exists(path(QStringLiteral("109.zip"))));
        // 1.0.9 gives 109 and so names 109.zip alone; other archives in the folder must stay.
        QVERIFY(QFile::exists(path(QStringLiteral("110.zip"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("temp/KivoUpdate.dat"))));
        QCOMPARE(m_asked, 0);
    }

    // The version names the archive to delete; one that is not digits (here an absolute path, which
    // would point outside the program folder) names nothing.
    void archiveNameMustBeDigits()
    {
        const QString victim = path(QStringLiteral("elsewhere/victim"));
        // Full stops are taken out of the version text, so a path with one would turn into a
        // different path and the file would survive whatever the check did.
        if (victim.contains(QLatin1Char('.')))
            QSKIP("the temporary folder's path has a full stop");
        writeFile(victim + QStringLiteral(".zip"), "zip");
        writeFile(path(QStringLiteral("Kivo.dat")), "[About]\r\nVersion=" + victim.toUtf8() + "\r\n");
        m_http->setReply(404, "x");
        run();
        // The request shows that the run got beyond the gate, so the file did not survive merely
        // because the check was skipped.
        QCOMPARE(m_http->requests.size(), 1);
        QVERIFY(QFile::exists(victim + QStringLiteral(".zip")));
    }

    void noHostNoCheck()
    {
        writeFile(path(QStringLiteral("Kivo.dat")), descriptor("1.0.9"));
        QString argument = QStringLiteral("abc");
        QCOMPARE(update_check::Run(argument, {QString(), m_http->port(), 5}, ask()), Outcome::Continue);
        QVERIFY(m_http->requests.isEmpty());
        // An empty host ends the check before the argument is stored, and a value that was not
        // written reads as "Null".
        QCOMPARE(caption(), QStringLiteral("Null"));
    }

    void silentOrHugeDownloadGivesUp_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("never answers") << true;
        QTest::newRow("too large") << false;
    }

    void silentOrHugeDownloadGivesUp()
    {
        QFETCH(bool, silent);
        m_http->setMode(silent ? LoopbackHttp::Mode::Silent : LoopbackHttp::Mode::Reply);
        // The filler alone is as long as the limit, so the 24 bytes of descriptor in front of it
        // push the body over. With no Kivo.dat in the folder the 9.9.9 would bring up the question
        // if the body were used.
        m_http->setReply(200, descriptor("9.9.9") + QByteArray(update_check::MaxDescriptorBytes, '#'));
        QCOMPARE(run({}, 1), Outcome::Continue);
        QCOMPARE(m_http->requests.size(), 1);
        QVERIFY(!QFile::exists(path(QStringLiteral("temp/KivoUpdate.dat"))));
        QCOMPARE(m_asked, 0);
    }

    void acceptHandsOver_data()
    {
        QTest::addColumn<bool>("updaterPresent");
        QTest::addColumn<bool>("kivoDat");
        QTest::newRow("updater present") << true << true;
        QTest::newRow("no updater") << false << true;
        QTest::newRow("no Kivo.dat, no updater") << false << false;
    }

    void acceptHandsOver()
    {
        QFETCH(bool, updaterPresent);
        QFETCH(bool, kivoDat);
        if (kivoDat)
            writeFile(path(QStringLiteral("Kivo.dat")), descriptor("1.0.9"));
        const QString marker = path(QStringLiteral("updater-ran"));
        if (updaterPresent) {
#ifdef Q_OS_WIN
            // Built beside the test program.
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/kivoadd_fake_updater.exe"),
                                update_check::UpdaterPath()));
            QVERIFY(update_check::UpdaterPath().endsWith(QStringLiteral("\\KivoUpdater.exe"))
                    || update_check::UpdaterPath().endsWith(QStringLiteral("/KivoUpdater.exe")));
#else
            writeFile(update_check::UpdaterPath(), "#!/bin/sh\necho ran > \"" + marker.toUtf8() + "\"\n");
            QFile::setPermissions(update_check::UpdaterPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
        }
        m_http->setReply(200, descriptor("1.1.0"));
        m_answer = true;
        QCOMPARE(run(), Outcome::EndProcess);
        QCOMPARE(m_asked, 1);
        // "Kivo.dat" exists by now in any case: the gate step writes the caption into it.
        QCOMPARE(ReadIniValue(QStringLiteral("Kivo"), QStringLiteral("Update"), QStringLiteral("Work")), QStringLiteral("True"));
        if (updaterPresent)
            QTRY_VERIFY(QFile::exists(marker));
    }

    // The whole start: Yes ends it before the settings object and the main window, and writes no
    // "NetDBServer.ini"; the question is the store product's.
    void acceptedUpdateEndsStartup()
    {
        writeKivoAdd(5);
        writeFile(path(QStringLiteral("Kivo.dat")), descriptor("1.0.9"));
        m_http->setReply(200, descriptor("1.1.0"));
        QList<MessageBox::Request> boxes;
        // Answers Yes in place of the user and keeps each request, so that the number of boxes and
        // their wording can be compared after the start has ended.
        MessageBox::setHandler([&](const MessageBox::Request& r) {
            boxes << r;
            return QMessageBox::Yes;
        });
        int windows = 0;
        QCOMPARE(runStartup(windows), 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).caption, QStringLiteral("KIVOII 업데이트"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("서버에 새로운 버전이 등록되었습니다\n지금 바로 업데이트하시겠습니까?"));
        QCOMPARE(boxes.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(windows, 0);
        QVERIFY(!QFile::exists(path(QStringLiteral("NetDBServer.ini"))));
    }

    // A server that never answers holds the start for its time-out only: the main window appears.
    // The start-up window is up meanwhile.
    void silentServerDoesNotHoldTheStart()
    {
        writeKivoAdd(1);
        m_http->setMode(LoopbackHttp::Mode::Silent);
        int windows = 0;
        QList<bool> splashSeen;
        QCOMPARE(runStartup(windows, &splashSeen), 0);
        QCOMPARE(m_http->requests.size(), 1);
        // A single true entry means that the hook met one splash form and that it was visible with
        // the expected size and title.
        QCOMPARE(splashSeen, QList<bool>{true});
        QCOMPARE(windows, 1);
        QVERIFY(QFile::exists(path(QStringLiteral("NetDBServer.ini"))));
        QVERIFY(m_fx->boxes.isEmpty());
    }
};

// The start-up tests open widgets and pass qApp on, so they need the QApplication that this macro
// creates.
QTEST_MAIN(UpdateCheckTest)
#include "UpdateCheckTest.moc"
