#pragma once

#include "core/SplashForm.h"

#include <QStringList>

class QApplication;

struct StartupOptions
{
    QStringList arguments;          // the command-line arguments after the program name
    TSplashForm::Wait splashWait;   // empty: the real 2500 ms wait
};

// The start-up sequence and the message loop: start-up window, settings object and its check, main
// window, data module, loop; then the start-up window and the settings object are freed (the latter
// writes "NetDBServer.ini"). Returns the process exit code.
int RunApplication(QApplication& app, const StartupOptions& options);

// The modal warning of an incomplete configuration (caption "Error", one OK button).
void ShowStartupError(const QString& text);
