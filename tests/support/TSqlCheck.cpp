/*
 * Hands the statements to a Node script as one JSON array on standard input and turns the failures
 * it prints into messages. The script answers with an array of objects, each with an index into
 * the list and an error text, so an empty array yields no messages. Trouble in running the check
 * throws instead, which keeps it apart from syntax errors.
 */
#include "TSqlCheck.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <stdexcept>

QStringList tsqlSyntaxErrors(const QStringList& statements)
{
    const QString script = QStringLiteral(KIVOADD_TSQL_CHECK);
    QProcess node;
    node.setWorkingDirectory(QFileInfo(script).absolutePath());
    node.start(QStringLiteral("node"), {script});
    if (!node.waitForStarted(30000))
        throw std::runtime_error("cannot start node for the T-SQL check: " + node.errorString().toStdString());
    node.write(QJsonDocument(QJsonArray::fromStringList(statements)).toJson(QJsonDocument::Compact));
    // Signals the end of the input; a script that reads to the end would otherwise wait until the
    // timeout.
    node.closeWriteChannel();
    if (!node.waitForFinished(120000)) {
        node.kill();
        node.waitForFinished();
        throw std::runtime_error("the T-SQL check did not finish");
    }
    const QByteArray out = node.readAllStandardOutput();
    const QByteArray err = node.readAllStandardError();
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0)
        throw std::runtime_error("the T-SQL check failed to run: " + err.toStdString());

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &parseError);
    if (!doc.isArray())
        throw std::runtime_error("the T-SQL check gave no result: " + out.toStdString() + err.toStdString());
    QStringList messages;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject failure = v.toObject();
        // A missing index becomes -1 and is refused below rather than being taken for statement 0.
        const int index = failure.value(QStringLiteral("index")).toInt(-1);
        if (index < 0 || index >= statements.size())
            throw std::runtime_error("the T-SQL check named an unknown statement");
        messages << statements.at(index) + QStringLiteral("\n  -> ") + failure.value(QStringLiteral("error")).toString();
    }
    return messages;
}
