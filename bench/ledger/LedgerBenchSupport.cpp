/*
 * Turns parameterised statements into plain SQL text and passes scripts to isql-fb. withLiterals
 * only builds text, while runScript and createStandIn both go through the local isql(), whose flag
 * says whether the script runs with the target database. createStandIn needs it off for the
 * statement that creates the database and on for the fixture that fills in the layout.
 */
#include "LedgerBenchSupport.h"

#include "Isql.h"

#include "core/Cp949.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace ledger_bench {
namespace {

// Null is tested first, whatever the type. Types not listed as numbers, dates for instance, come
// out as quoted text.
QString literal(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return v.toString();
    default: {
        QString text = v.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    }
}

void isql(const FirebirdTarget& t, const QByteArray& script, bool withDatabase)
{
    ::isql::Options options;
    options.withDatabase = withDatabase;
    ::isql::run(t, script, options);
}

} // namespace

QString withLiterals(const QString& sql, const QVariantList& params)
{
    QString out;
    out.reserve(sql.size() + params.size() * 8);
    // Null means outside quotes. A doubled quote inside a text closes and reopens it at once, so
    // it needs no case of its own.
    QChar quote;
    int next = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            if (next >= params.size())
                throw std::runtime_error("more placeholders than values");
            out += literal(params.at(next++));
        } else {
            out += c;
        }
    }
    if (next != params.size())
        throw std::runtime_error("more values than placeholders");
    return out;
}

FirebirdTarget createStandIn(const FirebirdTarget& benchTarget, const QString& name)
{
    FirebirdTarget t = benchTarget;
    t.path = QFileInfo(benchTarget.path).absolutePath() + QLatin1Char('/') + name + QStringLiteral(".fdb");
    // Creating a database fails when its file exists, so the one from an earlier run goes first.
    QFile::remove(t.path);
    isql(t, "create database '" + t.service().toLocal8Bit() + "' page_size 8192 default character set ISO8859_1;\n", false);
    QFile fixture(QStringLiteral(KIVOADD_BENCH_FIXTURES "/store_sqlserver_standin.sql"));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture store_sqlserver_standin.sql");
    isql(t, fixture.readAll(), true);
    return t;
}

void runScript(const FirebirdTarget& target, const QString& sql)
{
    isql(target, QByteArray::fromStdString(cp949::encode(sql)), true);
}

} // namespace ledger_bench
