#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken invariant aborts, so libFuzzer keeps the input as a crash. The message names the check and
// shows the values involved with control and unprintable characters escaped.
namespace fuzzcheck {

inline QByteArray show(const QString& s)
{
    QByteArray out = "\"";
    for (QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.isPrint() && !c.isSurrogate())
            out += QString(c).toUtf8();
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out + '"';
}

inline QByteArray show(const QByteArray& bytes) { return "hex " + bytes.toHex(' '); }
inline QByteArray show(const std::string& bytes) { return show(QByteArray::fromStdString(bytes)); }
inline QByteArray show(long long n) { return QByteArray::number(n); }

[[noreturn]] inline void fail(const char* check, const char* file, int line, const QByteArray& detail)
{
    std::fprintf(stderr, "\nBROKEN INVARIANT at %s:%d: %s\n%s\n", file, line, check, detail.constData());
    std::abort();
}

} // namespace fuzzcheck

// FUZZ_CHECK(condition, detail): detail is a QByteArray built with fuzzcheck::show.
#define FUZZ_CHECK(cond, detail)                                      \
    do {                                                              \
        if (!(cond))                                                  \
            fuzzcheck::fail(#cond, __FILE__, __LINE__, (detail));     \
    } while (0)
