// startup_window: the time from starting the program to its main window shown with the database
// open, without the 2.5 s the start-up window holds, against a bare Qt Widgets program showing a
// window with one line of Korean (bench/app/startup_floor.cpp). Both are timed from the process start to the line "shown"
// they print once the window is up.
//
// The measured program is this benchmark itself started as a child ("--child") from a copy in a
// folder of its own, beside the settings files the program reads there (the benchmark database on
// the bench server).
#include "BenchSupport.h"

#include "app/MainWindow.h"
#include "app/QtTranslation.h"
#include "app/Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace {

// In the child: "shown" once the main window's show (which opens the database) has run to its end.
class ShownWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TcontMIMC*>(watched)) {
            QTimer::singleShot(0, [] {
                std::puts("shown");
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }
};

int runChild(int argc, char** argv)
{
    // As main() starts the program, without the 2.5 s the start-up window holds.
    QApplication app(argc, argv);
    qt_translation::InstallKorean(app);
    ShownWatch watch;
    app.installEventFilter(&watch);
    StartupOptions options;
    options.splashWait = [](int) {};
    return RunApplication(app, options);
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Seconds from starting `program` to its line "shown".
double untilShown(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray out;
    while (!out.contains("shown\n")) {
        if (!process.waitForReadyRead(120000))
            throw std::runtime_error(program.toStdString() + " did not show its window: " +
                                     process.readAllStandardError().toStdString());
        out += process.readAllStandardOutput();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    process.waitForFinished(10000);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    try {
        const FirebirdTarget target = bench::target();
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString program = dir.filePath(QStringLiteral("kivoadd_startup"));
        if (!QFile::copy(QCoreApplication::applicationFilePath(), program))
            throw std::runtime_error("cannot copy the benchmark beside its settings");
        writeFile(dir.filePath(QStringLiteral("Environment.ini")),
                  QByteArray("[SYSTEM]\r\nAPPName=KIVOII.exe\r\nDBSvrIP=") + target.server.toUtf8() +
                      "\r\nDBPathDB=" + target.path.toUtf8() + "\r\n\r\n[SYSTEMLogin]\r\nUSERID=999\r\n");
        // An idle listener of its own: the default port may be held by a program already running,
        // whose error box would stop the start.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("no free port");
        const QByteArray listenPort = QByteArray::number(probe.serverPort());
        probe.close();
        writeFile(dir.filePath(QStringLiteral("KivoAdd.ini")),
                  QByteArray("[Firebird]\r\nUser=") + target.user.toUtf8() + "\r\nPassword=" + target.password.toUtf8() +
                      "\r\n[Socket]\r\nListenPort=" + listenPort + "\r\n");
        const QString floor = QStringLiteral(KIVOADD_STARTUP_FLOOR);
        // A first start of each warms the file cache.
        untilShown(program, {QStringLiteral("--child")});
        untilShown(floor, {});
        const bench::Ratio ratio = bench::interleave([&] { return untilShown(program, {QStringLiteral("--child")}); },
                                                     [&] { return untilShown(floor, {}); });
        std::fprintf(stderr, "startup_window: ours %.3f s, bare Qt window %.3f s\n", ratio.oursSeconds,
                     ratio.floorSeconds);
        bench::reportRatio(QStringLiteral("startup_window"), ratio, 3.0);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_window: %s\n", e.what());
        return 1;
    }
}
