/*
 * Makes throwaway Firebird databases for tests, either on the shared server described by
 * environment variables or on a PrivateServer that a test may kill. Both ways meet in createIn(),
 * which copies a ready template if there is one and otherwise runs the fixture scripts through
 * isql. run() and rawOutput() then send further SQL to the database as code page 949 bytes.
 * Failures are thrown as std::runtime_error.
 */
#include "TestDb.h"

#include "Isql.h"

#include "core/Cp949.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <signal.h>
#include <sys/types.h>

#include <stdexcept>

namespace testdb {
namespace {

// An empty value counts as unset, so a missing setup stops at once with the name of the variable.
QString env(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/test");
    return value;
}

QByteArray isql(const FirebirdTarget& target, const QByteArray& script, bool withDatabase)
{
    ::isql::Options options;
    options.withDatabase = withDatabase;
    options.timeoutMs = 120000;
    return ::isql::run(target, script, options);
}

} // namespace

QString fixture(const QString& name) { return QStringLiteral(KIVOADD_FIXTURES "/") + name; }

QString serverHost() { return env("KIVOADD_TEST_FB_HOST"); }
QString serverPassword() { return env("KIVOADD_TEST_FB_PASSWORD"); }

namespace {

// The database scripts/test made from these fixture scripts before the server started, if any.
QString templateFor(const QStringList& fixtureScripts)
{
    const QString dir = qEnvironmentVariable("KIVOADD_TEST_FB_TEMPLATES");
    if (dir.isEmpty())
        return {};
    // The name follows the order of the scripts: a.sql and b.sql look for "a.sql+b.sql.fdb".
    // Without a matching file the caller builds the database from the scripts.
    const QString name = fixtureScripts.isEmpty() ? QStringLiteral("empty") : fixtureScripts.join(QLatin1Char('+'));
    const QString file = QStringLiteral("%1/%2.fdb").arg(dir, name);
    return QFileInfo::exists(file) ? file : QString();
}

FirebirdTarget createIn(const QString& host, const QString& password, const QString& dir, const QString& name,
                        const QStringList& fixtureScripts)
{
    FirebirdTarget target;
    target.server = host;
    target.password = password;
    // The process id keeps test programs running at the same time apart. Within one process the
    // same name means the same file, so a second call replaces the first database.
    target.path = QStringLiteral("%1/%2-%3.fdb").arg(dir, name).arg(QCoreApplication::applicationPid());
    QDir().mkpath(QFileInfo(target.path).path());
    // A file left from an earlier run has to go first, since QFile::copy does not overwrite and
    // CREATE DATABASE fails on an existing file.
    QFile::remove(target.path);
    // A copy of the template is the same database as the scripts make, in a few milliseconds. The
    // server runs as this user and opens the copy as its own file.
    if (const QString from = templateFor(fixtureScripts); !from.isEmpty()) {
        // The copy takes over the permissions of the template, so write access for owner and group
        // is set explicitly.
        if (!QFile::copy(from, target.path)
            || !QFile::setPermissions(target.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::WriteGroup))
            throw std::runtime_error("cannot copy the template " + from.toStdString());
        return target;
    }
    const QByteArray create = "create database '" + target.service().toLocal8Bit() + "' page_size 8192 default character set ISO8859_1;\n";
    isql(target, create, false);
    for (const QString& script : fixtureScripts) {
        QFile f(fixture(script));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing fixture " + script.toStdString());
        isql(target, f.readAll(), true);
    }
    return target;
}

QString fbserverScript() { return QStringLiteral(KIVOADD_SOURCE_DIR "/scripts/fbserver"); }

} // namespace

FirebirdTarget create(const QString& name, const QStringList& fixtureScripts)
{
    return createIn(serverHost(), serverPassword(), env("KIVOADD_TEST_FB_DIR"), name, fixtureScripts);
}

PrivateServer::PrivateServer()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kivoadd-private-XXXXXX"));
    // The QTemporaryDir object ends with this constructor but the folder must outlive it, so the
    // destructor of PrivateServer removes it instead.
    dir.setAutoRemove(false);
    if (!dir.isValid())
        throw std::runtime_error("cannot make a folder for a private server");
    m_dir = dir.path();
    m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    // Listening on port 0 makes the system choose a free port. The probe must close before the
    // server starts, or the port would still be taken.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    m_port = probe.serverPort();
    probe.close();
    QFile file(m_dir + QStringLiteral("/password"));
    // Access is narrowed to the owner before the password is written, so the file never holds it
    // with wider permissions.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("cannot write the private server's password file");
    file.write(m_password.toUtf8() + '\n');
    file.close();
    start();
}

PrivateServer::~PrivateServer()
{
    QProcess::execute(QStringLiteral("bash"), {fbserverScript(), QStringLiteral("stop"), m_dir + QStringLiteral("/fb")});
    QDir(m_dir).removeRecursively();
}

// Uses the folder, port and password chosen in the constructor, so a server started again after
// kill() has the same address.
void PrivateServer::start()
{
    QProcess process;
    process.start(QStringLiteral("bash"), {fbserverScript(), QStringLiteral("start"), m_dir + QStringLiteral("/fb"),
                                           QString::number(m_port), m_dir + QStringLiteral("/password")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error("the private server did not start: " + process.readAllStandardError().toStdString());
}

void PrivateServer::kill()
{
    // The pid file serves as the sign of a running server: running() only tests for it, and kill()
    // throws without it.
    QFile pidFile(m_dir + QStringLiteral("/fb/server.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the private server is not running");
#ifdef Q_OS_WIN
    // The private server is a Linux process beside Wine; the database tests do not run there.
    throw std::runtime_error("the private server cannot be killed from the Windows build");
#else
    const pid_t pid = static_cast<pid_t>(pidFile.readAll().trimmed().toLongLong());
    pidFile.close();
    ::kill(pid, SIGKILL);
    // Our own child's child: wait until the process is really gone, so the client meets a dead socket.
    for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) {
        // In /proc/<pid>/stat the state letter follows the program name in brackets, so ") Z "
        // marks a zombie. Signal 0 still succeeds for a zombie, so without this check the loop
        // would wait its full 500 rounds of 10 ms, about 5 seconds.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            break;  // a zombie serves nobody
        QThread::msleep(10);
    }
    // SIGKILL gives the server no chance to tidy up, so the pid file is removed here and running()
    // turns false.
    QFile::remove(pidFile.fileName());
#endif
}

bool PrivateServer::running() const { return QFile::exists(m_dir + QStringLiteral("/fb/server.pid")); }

QString PrivateServer::host() const { return QStringLiteral("127.0.0.1/%1").arg(m_port); }

FirebirdTarget PrivateServer::create(const QString& name, const QStringList& fixtureScripts)
{
    return createIn(host(), m_password, m_dir + QStringLiteral("/fb/db"), name, fixtureScripts);
}

void run(const FirebirdTarget& target, const QString& sql)
{
    // The leading line break keeps COMMIT out of a line comment that may end the given SQL.
    const std::string bytes = cp949::encode(sql + QStringLiteral("\nCOMMIT;\n"));
    isql(target, QByteArray::fromStdString(bytes), true);
}

// Sends the text as it is, without the COMMIT that run() adds, and returns the undecoded bytes
// isql printed.
QByteArray rawOutput(const FirebirdTarget& target, const QString& sql)
{
    return isql(target, QByteArray::fromStdString(cp949::encode(sql)), true);
}

} // namespace testdb
