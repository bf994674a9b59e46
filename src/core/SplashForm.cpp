#include "core/SplashForm.h"

#include <QEventLoop>
#include <QTimer>

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("KIVOII 보조 프로그램"));
    resize(429, 228);
}

TSplashForm* TSplashForm::CreateSplash(const QStringList& arguments, const Wait& wait)
{
    // Dates are written by FormatDate (core/DateFormat.h) as "yyyy-mm-dd" throughout; there is no
    // process-wide locale setting to change for it.
    auto* splash = new TSplashForm;
    splash->StartArgument = arguments.value(0);
    splash->RunUpdateCheck();
    if (!splash->ContinueStartup)
        return splash;
    if (wait) {
        wait(StartupWaitMs);
    } else {
        QEventLoop loop;
        QTimer::singleShot(StartupWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return splash;
}

void TSplashForm::RunUpdateCheck()
{
}
