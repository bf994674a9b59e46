#include "app/QtTranslation.h"
#include "app/Startup.h"
#include "app/WindowTexts.h"
#include "batch/BatchArguments.h"
#include "batch/BatchRun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A run without a window (a scheduled job): no start-up window, no update question, no display.
int runBatch(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(window_text::applicationName());
#ifdef Q_OS_WIN
    // The program is built for the window system: a console it was started from is attached for
    // the output, which is UTF-8.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    SetConsoleOutputCP(CP_UTF8);
#endif
    QTextStream out(stdout);
    QTextStream err(stderr);
    const batch::Request request = batch::Parse(QCoreApplication::arguments().mid(1));
    if (!request.error.isEmpty()) {
        err << request.error << '\n' << window_text::batchHelpHint() << '\n';
        return batch::CouldNotStart;
    }
    if (request.mode == batch::Request::Mode::Help) {
        out << batch::HelpText();
        return batch::Succeeded;
    }
    return request.mode == batch::Request::Mode::PointsCheck ? batch::RunPointsCheck(request, out, err)
                                                             : batch::RunRepair(request, out, err);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (batch::IsBatch(arguments))
        return runBatch(argc, argv);

    QApplication app(argc, argv);
    qt_translation::InstallKorean(app);
    StartupOptions options;
    options.arguments = QCoreApplication::arguments().mid(1);
    return RunApplication(app, options);
}
