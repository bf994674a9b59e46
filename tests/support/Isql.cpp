/*
 * Runs one script through the isql-fb command and returns what it printed, or throws
 * std::runtime_error. The script sits in a temporary file that lasts until the function returns,
 * and the call blocks until the process ends or the timeout passes.
 */
#include "Isql.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <stdexcept>

namespace isql {

QByteArray run(const FirebirdTarget& target, const QByteArray& script, const Options& options)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kivoadd-isql-XXXXXX.sql"));
    if (!file.open())
        throw std::runtime_error("cannot write a temporary script");
    file.write(script);
    // The child reads the file by name, so the bytes have to leave Qt's buffer before it starts.
    file.flush();

    QProcess process;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ISC_USER"), target.user);
    e.insert(QStringLiteral("ISC_PASSWORD"), target.password);
    process.setProcessEnvironment(e);
    if (options.discardOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("ISO8859_1"), QStringLiteral("-bail"),
                     QStringLiteral("-i"), file.fileName()};
    if (options.withDatabase)
        args << target.service();
    process.start(QStringLiteral("isql-fb"), args);
    if (!process.waitForFinished(options.timeoutMs)) {
        process.kill();
        // kill() does not wait, so this lets the process end before its QProcess is destroyed.
        process.waitForFinished();
        throw std::runtime_error("isql-fb did not finish in time");
    }
    const QByteArray out = options.discardOutput ? QByteArray() : process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !err.trimmed().isEmpty())
        throw std::runtime_error("isql-fb failed: " + err.toStdString() + out.toStdString());
    return out;
}

} // namespace isql
