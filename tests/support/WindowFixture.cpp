#include "WindowFixture.h"

#include "core/Cp949.h"

#include "core/SaveDialog.h"

#include "TestDb.h"

#include "app/MainWindow.h"
#include "core/Global.h"
#include "core/RegistryKey.h"
#include "core/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTcpServer>

#include <stdexcept>

namespace {

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    // Opened without the Text flag, so the callers' \r\n endings reach the file unchanged.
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
    // saveAnswer is looked up at each request, so a test may set or change it after construction.
    SaveDialog::setHandler([this](const SaveDialog::Request& request) {
        saves << request;
        return saveAnswer ? saveAnswer(request) : request.proposedPath;
    });
}

WindowFixture::~WindowFixture()
{
    // The window holds a pointer to the data module, so it goes first.
    m_window.reset();
    m_dm.reset();
    // The handlers capture this fixture and must not outlive it.
    MessageBox::setHandler({});
    SaveDialog::setHandler({});
    registry::SetStandInStore(QString());
    QDir::setCurrent(m_oldCurrent);
}

void WindowFixture::writeEnvironment(const QString& host, const QString& dbPath, const QString& appName, const QString& userId)
{
    // The four-argument arg() fills every place in one pass, so a "%1" inside a path is not
    // replaced again.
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
    // Port 0 lets the system choose; the probe closes on return, leaving the port for the program
    // to listen on.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0))
        qFatal("no free port");
    return probe.serverPort();
}

TcontMIMC& WindowFixture::openWindow(const QString& dbPath, const QString& appName, const QString& extraKivoAdd)
{
    writeEnvironment(testdb::serverHost(), dbPath, appName);
    writeKivoAdd(testdb::serverPassword(), freePort());
    // Appended after [Socket], so extra lines belong to that section until they name another.
    if (!extraKivoAdd.isEmpty()) {
        QFile ini(path(QStringLiteral("KivoAdd.ini")));
        if (!ini.open(QIODevice::Append))
            throw std::runtime_error("cannot add to KivoAdd.ini");
        // As a user's editor on the shop's machine saves it: the ANSI code page, no byte order mark.
        ini.write(QByteArray::fromStdString(cp949::encode(extraKivoAdd)));
    }
    delete Global();
    SetGlobal(new TGlobal);
    m_window.reset();
    m_dm = std::make_unique<TDM>();
    m_window = std::make_unique<TcontMIMC>();
    // Tests reach the widgets of pages a user has not opened yet.
    m_window->buildAllPages();
    m_window->setDataModule(m_dm.get());
    m_window->show();
    return *m_window;
}

void WindowFixture::commitText(QLineEdit* box, const QString& text)
{
    box->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    // sendEvent delivers before returning, so the event can live on the stack.
    QApplication::sendEvent(box, &event);
}
