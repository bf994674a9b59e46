#include "TestDb.h"

#include "core/Cp949.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <stdexcept>

namespace testdb {
namespace {

QString env(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/test");
    return value;
}

QByteArray isql(const FirebirdTarget& target, const QByteArray& script, bool withDatabase)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kivoadd-isql-XXXXXX.sql"));
    if (!file.open())
        throw std::runtime_error("cannot write a temporary script");
    file.write(script);
    file.flush();

    QProcess process;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ISC_USER"), target.user);
    e.insert(QStringLiteral("ISC_PASSWORD"), target.password);
    process.setProcessEnvironment(e);
    QStringList args{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("ISO8859_1"), QStringLiteral("-bail"),
                     QStringLiteral("-i"), file.fileName()};
    if (withDatabase)
        args << target.service();
    process.start(QStringLiteral("isql-fb"), args);
    process.waitForFinished(120000);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !err.trimmed().isEmpty())
        throw std::runtime_error("isql-fb failed: " + err.toStdString() + out.toStdString());
    return out;
}

} // namespace

QString fixture(const QString& name) { return QStringLiteral(KIVOADD_FIXTURES "/") + name; }

QString serverHost() { return env("KIVOADD_TEST_FB_HOST"); }
QString serverPassword() { return env("KIVOADD_TEST_FB_PASSWORD"); }

FirebirdTarget create(const QString& name, const QStringList& fixtureScripts)
{
    FirebirdTarget target;
    target.server = serverHost();
    target.password = serverPassword();
    const QString dir = env("KIVOADD_TEST_FB_DIR");
    target.path = QStringLiteral("%1/%2-%3.fdb").arg(dir, name).arg(QCoreApplication::applicationPid());
    QFile::remove(target.path);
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

void run(const FirebirdTarget& target, const QString& sql)
{
    const std::string bytes = cp949::encode(sql + QStringLiteral("\nCOMMIT;\n"));
    isql(target, QByteArray::fromStdString(bytes), true);
}

QByteArray rawOutput(const FirebirdTarget& target, const QString& sql)
{
    return isql(target, QByteArray::fromStdString(cp949::encode(sql)), true);
}

} // namespace testdb
