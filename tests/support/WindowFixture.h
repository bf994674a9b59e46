#pragma once

#include "core/DataModule.h"
#include "core/MessageBox.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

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

    QList<MessageBox::Request> boxes;

private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
};
