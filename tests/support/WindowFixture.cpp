#include "WindowFixture.h"

#include "core/RegistryKey.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

namespace {

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
}

} // namespace

WindowFixture::WindowFixture() : m_oldCurrent(QDir::currentPath())
{
    SetProgramDir(m_dir.path());
    QDir::setCurrent(m_dir.path());
    registry::SetStandInStore(m_dir.filePath(QStringLiteral("HKEY_CURRENT_USER.ini")));
    MessageBox::setHandler([this](const MessageBox::Request& request) {
        boxes << request;
        return QMessageBox::Ok;
    });
}

WindowFixture::~WindowFixture()
{
    MessageBox::setHandler({});
    registry::SetStandInStore(QString());
    QDir::setCurrent(m_oldCurrent);
}

void WindowFixture::writeEnvironment(const QString& host, const QString& dbPath, const QString& appName, const QString& userId)
{
    writeFile(path(QStringLiteral("Environment.ini")),
              QStringLiteral("[SYSTEM]\r\nDBSvrIP=%1\r\nDBPathDB=%2\r\nAPPName=%3\r\n[SYSTEMLogin]\r\nUSERID=%4\r\n")
                  .arg(host, dbPath, appName, userId));
}

void WindowFixture::writeKivoAdd(const QString& password, int listenPort, int reconnectPort)
{
    writeFile(path(QStringLiteral("KivoAdd.ini")),
              QStringLiteral("[Firebird]\r\nPassword=%1\r\nReconnectPort=%2\r\n[Socket]\r\nListenPort=%3\r\n")
                  .arg(password)
                  .arg(reconnectPort)
                  .arg(listenPort));
}

int WindowFixture::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0))
        qFatal("no free port");
    return probe.serverPort();
}
