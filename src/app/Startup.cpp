#include "app/Startup.h"

#include "app/WindowTexts.h"
#include "core/BackendChoice.h"
#include "core/DataModule.h"
#include "core/Global.h"
#include "app/MainWindow.h"
#include "core/MessageBox.h"
#include "core/QuitSignals.h"

#include <QApplication>

#include <memory>

void ShowStartupError(const QString& text)
{
    MessageBox::warning(nullptr, window_text::startupErrorCaption(), text, QMessageBox::Ok);
}

int RunApplication(QApplication& app, const StartupOptions& options)
{
    // Freed last whatever happens after it (unique_ptr), as the start-up window must be.
    std::unique_ptr<TSplashForm> splash(TSplashForm::CreateSplash(options.arguments, options.splashWait));
    if (!splash->ContinueStartup)
        return 0;

    QCoreApplication::setApplicationName(window_text::applicationName());

    if (!Global())
        SetGlobal(new TGlobal);
    if (!Global()->SettingsComplete()) {
        ShowStartupError(window_text::settingsIncomplete());
        // Ending here must not write "NetDBServer.ini", which the settings object does when it is
        // freed.
        Global()->SkipWriteOnEnd();
        delete Global();
        SetGlobal(nullptr);
        return 0;
    }

    // The configured database opens while the window is built; the window's own open takes that
    // connection, or its failure.
    std::unique_ptr<FirebirdOpening> opening = StartConfiguredFirebird(*Global());
    int code = 0;
    {
        TcontMIMC window;
        TDM dm;  // after the window: its creation must not need the database
        dm.expectFirebird(std::move(opening));
        window.setDataModule(&dm);
        QObject::connect(&window, &TcontMIMC::closed, &app, &QCoreApplication::quit);
        window.show();
        code = app.exec();
        window.setDataModule(nullptr);
    }

    splash.reset();
    delete Global();  // writes "NetDBServer.ini"
    SetGlobal(nullptr);
    quit_signals::Finished();
    return code;
}
