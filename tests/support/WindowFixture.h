#pragma once

#include "core/DataModule.h"
#include "core/MessageBox.h"
#include "core/SaveDialog.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QLineEdit;
class TcontMIMC;

// A program folder of its own (settings files, working directory, registry stand-in) and a message
// box hook that records every box and answers OK, for tests of the main window and the start-up.
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // "Environment.ini" with [SYSTEM] DBSvrIP, DBPathDB, APPName and [SYSTEMLogin] USERID.
    void writeEnvironment(const QString& host, const QString& dbPath, const QString& appName,
                          const QString& userId = QStringLiteral("999"));
    // "KivoAdd.ini": the Firebird password and ports.
    void writeKivoAdd(const QString& password, int listenPort, int reconnectPort = 3050);

    static int freePort();

    // The main window as the program opens it on a database of the test server: the settings files
    // (Environment.ini for appName, KivoAdd.ini with the server password and `extraKivoAdd` appended),
    // fresh settings, a data module, every page built, shown. The fixture owns both; they go before its folder does.
    TcontMIMC& openWindow(const QString& dbPath, const QString& appName = QStringLiteral("KIVOII.exe"),
                          const QString& extraKivoAdd = {});
    TcontMIMC& window() const { return *m_window; }
    TDM& dm() const { return *m_dm; }

    // Text as an input method commits it into the box, which takes the focus first: QTest::keyClicks
    // cannot type Hangul.
    static void commitText(QLineEdit* box, const QString& text);

    QList<MessageBox::Request> boxes;
    // Every save dialog asked for, answered by saveAnswer (the proposed path when it is empty; an
    // empty answer is a cancel).
    QList<SaveDialog::Request> saves;
    std::function<QString(const SaveDialog::Request&)> saveAnswer;

private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TcontMIMC> m_window;
};
