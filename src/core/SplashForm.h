#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

// The start-up window. Creating it fixes the date format, remembers the first command-line argument,
// runs the update check and then waits, before the settings are read. It is shown while the check
// and the wait run, so that the start is not a blank screen.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    using Wait = std::function<void(int milliseconds)>;
    static constexpr int StartupWaitMs = 2500;

    // `arguments` are the command-line arguments after the program name. An empty `wait` waits
    // for real (a timed wait in an event loop of its own); tests pass a shorter one.
    static TSplashForm* CreateSplash(const QStringList& arguments, const Wait& wait = {});

    // The first command-line argument, or empty.
    QString StartArgument;
    // Cleared when the user accepts an update: start-up then ends at once, before the settings
    // object and the main window exist.
    bool ContinueStartup = true;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSplashForm();
    // The update check ("KivoAdd.ini" [Update]): descriptor download from the update host, version
    // comparison, the question and the hand-over to the updater.
    void RunUpdateCheck();

    QString m_version;  // installed, from "Kivo.dat"; drawn on the window
};
