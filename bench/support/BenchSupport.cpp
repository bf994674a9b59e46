/*
 * Times the benchmarks' own work and the reference programs it is compared with, measures memory,
 * and prints the result lines. A caller fills an ApiScript or a cell file, hands it to the
 * matching floor function, and passes that time and its own to interleave, whose Ratio goes to
 * reportRatio. The floor programs run as child processes that print their seconds on stdout, so
 * their start-up stays out of the figure. Work measured for memory runs in a forked child that
 * sends one number back through a pipe. Settings come from environment variables read at each
 * call, and failures surface as std::runtime_error.
 */
#include "BenchSupport.h"

#include "Isql.h"

#include "core/Cp949.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

QString env(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // A variable that is set but empty is refused just like one that is missing.
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run the benchmarks through bench/run");
    return value;
}

} // namespace

FirebirdTarget target()
{
    FirebirdTarget t;
    t.server = env("KIVOADD_BENCH_FB_HOST");
    t.password = env("KIVOADD_BENCH_FB_PASSWORD");
    t.path = env("KIVOADD_BENCH_DB");
    return t;
}

double bestOf(int runs, const std::function<void()>& work)
{
    // Starting from the largest double lets the first run replace it; with runs at 0 or below,
    // that value itself is returned.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

int scale()
{
    // An unset or non-numeric variable reads as 0, so the lower bound turns it, and any negative
    // number, into 1.
    return std::max(1, qEnvironmentVariableIntValue("KIVOADD_BENCH_SCALE"));
}

namespace {

QByteArray lineName(const QString& name)
{
    // At scale 10 the name "load" becomes "load_x10"; at scale 1 it stays "load".
    return (scale() > 1 ? name + QStringLiteral("_x%1").arg(scale()) : name).toUtf8();
}

} // namespace

int rounds()
{
    return std::max(5, qEnvironmentVariableIntValue("KIVOADD_BENCH_ROUNDS"));
}

namespace {

double median(std::vector<double> values)
{
    // The vector is a by-value copy, so sorting leaves the caller's order alone. It must not be
    // empty: the even branch reads index n / 2 - 1. For 1, 2, 3, 10 the result is (2 + 3) / 2 =
    // 2.5.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

Ratio interleave(const std::function<double()>& ours, const std::function<double()>& floor)
{
    const int n = rounds();
    std::vector<double> ratios, oursTimes, floorTimes;
    for (int round = 0; round < n; ++round) {
        const double o = ours();
        // Only the floor is raised to a millisecond: ours at 0.05 s against a floor of 0.0002 s
        // gives 50, not 250.
        const double f = std::max(floor(), 0.001);
        oursTimes.push_back(o);
        floorTimes.push_back(f);
        ratios.push_back(o / f);
    }
    Ratio r;
    // This is the median of the per-round ratios, not the ratio of the two median times. Cut down
    // to three rounds, ours 1, 4, 3 against floors 1, 2, 3 gives ratios 1, 2, 1 and a median of 1,
    // while the median times give 3 / 2 = 1.5.
    r.median = median(ratios);
    r.low = *std::min_element(ratios.begin(), ratios.end());
    r.high = *std::max_element(ratios.begin(), ratios.end());
    r.oursSeconds = median(oursTimes);
    r.floorSeconds = median(floorTimes);
    r.rounds = n;
    return r;
}

double isqlSeconds(const FirebirdTarget& t, const QString& sql)
{
    // Output is counted but not shown: isql formats every row, as a program reading them must.
    isql::Options options;
    options.discardOutput = true;
    const QByteArray script = QByteArray("set heading off;\n") + sql.toUtf8() + '\n';
    QElapsedTimer timer;
    timer.start();
    isql::run(t, script, options);
    return timer.nsecsElapsed() / 1e9;
}

double isqlBestOf(int runs, const FirebirdTarget& t, const QString& sql)
{
    // The two minima are kept apart and may come from different rounds. With a best of 1.30 s and
    // an idle best of 0.30 s the result is 1.00 s.
    double best = std::numeric_limits<double>::max();
    double idle = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, isqlSeconds(t, sql));
        idle = std::min(idle, isqlSeconds(t, QStringLiteral("SELECT 1 FROM RDB$DATABASE;")));
    }
    // Starting isql and connecting is not part of the work; a millisecond keeps the ratio finite.
    return std::max(best - idle, 0.001);
}

void ApiScript::values(const QVariantList& values)
{
    // Each value brings its own leading tab, so the caller writes the command first and no
    // separator trails. The values 7, null and "ab" become "\tI7\tN\tSab"; an empty list adds
    // nothing.
    for (const QVariant& v : values) {
        m_text += '\t';
        // Null is tested before the type, because a typed null still reports its type and would
        // otherwise be written as a number or a text.
        if (v.isNull()) {
            m_text += 'N';
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                   v.typeId() == QMetaType::ULongLong) {
            m_text += 'I' + QByteArray::number(v.toLongLong());
        } else {
            const std::string bytes = cp949::encodeStrict(v.toString());
            // The script reader splits at these two bytes: a tab would turn one value into two
            // fields, and a line feed would end the command early.
            if (bytes.find_first_of("\t\n") != std::string::npos)
                throw std::runtime_error("a value of the client-API floor holds a tab or a line break");
            m_text += 'S' + QByteArray::fromStdString(bytes);
        }
    }
}

void ApiScript::prepare(const QString& sql)
{
    m_text += "P\t" + QByteArray::fromStdString(cp949::encodeStrict(sql)) + '\n';
}

// The floor program runs this with the statement of the latest prepare() and stops with an error
// if there is none. The number of values must equal that statement's parameters.
void ApiScript::row(const QVariantList& v)
{
    m_text += 'R';
    values(v);
    m_text += '\n';
}

void ApiScript::query(const QString& sql, const QVariantList& v)
{
    // The select travels on the same line as its values and is released after its last row, so the
    // statement set by prepare() stays in force for later rows.
    m_text += "Q\t" + QByteArray::fromStdString(cp949::encodeStrict(sql));
    values(v);
    m_text += '\n';
}

void ApiScript::commit()
{
    // The floor program commits with the transaction context retained, so rows may follow without
    // a new prepare(). It also commits once more at the end of the script.
    m_text += "C\n";
}

double apiFloorSeconds(const FirebirdTarget& t, const ApiScript& script)
{
    // The folder and both files in it, the password included, are removed when this object goes
    // out of scope, also when an exception leaves the function.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    const QString passwordPath = dir.filePath(QStringLiteral("password"));
    QFile scriptFile(scriptPath);
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script.text()) != script.text().size())
        throw std::runtime_error("cannot write the script of the client-API floor");
    // Closing flushes the buffered bytes, which must be on disk before the child process opens the
    // file.
    scriptFile.close();
    // The password reaches the floor through a file only its owner reads, never its command line.
    QFile passwordFile(passwordPath);
    // The order matters: permissions are narrowed while the file is still empty, and only then is
    // the password written.
    if (!passwordFile.open(QIODevice::WriteOnly) ||
        !passwordFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        passwordFile.write(t.password.toUtf8()) < 0)
        throw std::runtime_error("cannot write the password file of the client-API floor");
    passwordFile.close();
    QProcess floor;
    floor.start(QStringLiteral(KIVOADD_FB_API_FLOOR), {t.service(), t.user, passwordPath, scriptPath});
    // The limit is in milliseconds, so ten minutes. The exit code means something only after a
    // normal exit, which is why that is tested first.
    if (!floor.waitForFinished(600000) || floor.exitStatus() != QProcess::NormalExit || floor.exitCode() != 0)
        throw std::runtime_error("fb_api_floor failed: " + floor.readAllStandardError().toStdString());
    bool ok = false;
    const double seconds = QString::fromLatin1(floor.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error("fb_api_floor printed no time");
    return seconds;
}

namespace {

// A memory line of /proc/self/status ("VmHWM", "VmRSS"), in megabytes.
double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The key includes the colon, so only the exact field matches. A line "VmHWM:  204800 kB"
        // is cut to "204800", and dividing the kilobytes by 1024 gives 200.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    throw std::runtime_error(std::string("no ") + field + " in /proc/self/status");
}

} // namespace

double peakMegabytes() { return statusMegabytes("VmHWM"); }

double residentMegabytes() { return statusMegabytes("VmRSS"); }

void printListingCost(const char* name, const char* items, int listed, double beforeMegabytes, double modelBytes)
{
    const double peak = peakMegabytes();
    // An empty listing counts as one item to avoid dividing by zero. With 100 MB before, a peak of
    // 150 MB and 50000 lines, the growth is 50 * 1048576 / 50000, about 1049 bytes each.
    const double count = std::max(listed, 1);
    std::fprintf(stderr, "%s: %d %s, %.1f MB before, peak %.1f MB, %.0f bytes each (the model holds %.0f)\n", name, listed,
                 items, beforeMegabytes, peak, (peak - beforeMegabytes) * 1048576.0 / count, modelBytes / count);
}

double peakMegabytesOf(const std::function<void()>& work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    // Output still buffered here would be copied into the child and could appear twice if the work
    // flushes it.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        close(pipeFds[0]);
        // The peak the parent already reached is inherited: reset it so only the work counts.
        if (FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", reset);
            std::fclose(reset);
        }
        // A negative value marks failure: it stays if the work throws, and makes the child exit
        // with 1.
        double mb = -1;
        try {
            work();
            mb = peakMegabytes();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", e.what());
        }
        const ssize_t written = write(pipeFds[1], &mb, sizeof mb);
        // _exit ends the child without running the parent's exit handlers or flushing inherited
        // buffers, and keeps it from returning into the caller's code.
        _exit(written == sizeof mb && mb >= 0 ? 0 : 1);
    }
    // The parent must drop its own write end; otherwise the read below would wait forever if the
    // child died without writing.
    close(pipeFds[1]);
    double mb = -1;
    const ssize_t got = read(pipeFds[0], &mb, sizeof mb);
    close(pipeFds[0]);
    int status = 0;
    // Waiting also reaps the child, so it happens before any of the checks can throw.
    waitpid(child, &status, 0);
    if (got != sizeof mb || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measured work failed in its child process");
    return mb;
}

void reportRatio(const QString& name, const Ratio& ratio, double goal)
{
    std::printf("%s ratio=%.2f goal=%.2f spread=%.2f-%.2f\n", lineName(name).constData(), ratio.median, goal,
                ratio.low, ratio.high);
    // Stdout is block-buffered when it goes to a pipe, so flushing hands the line over at once.
    std::fflush(stdout);
}

void reportMegabytes(const QString& name, double megabytes, double goal)
{
    std::printf("%s mb=%.1f goal=%.1f\n", lineName(name).constData(), megabytes, goal);
    std::fflush(stdout);
}

double xlsxFloorSeconds(const QString& program, const QString& cells, const QString& workbook)
{
    QProcess floor;
    floor.start(program, {cells, workbook});
    if (!floor.waitForFinished(600000) || floor.exitStatus() != QProcess::NormalExit || floor.exitCode() != 0)
        throw std::runtime_error("xlsx_floor failed: " + floor.readAllStandardError().toStdString());
    bool ok = false;
    const double seconds = QString::fromLatin1(floor.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error("xlsx_floor printed no time");
    return seconds;
}

void writeXlsxFloorCells(const QString& path, const GridColumns& columns, const std::vector<int>& widths, int rows,
                         const std::function<QString(int row, int column)>& cell)
{
    const int cols = static_cast<int>(columns.size());
    // Two rows of a text, an amount and a date column start with "2 3", then "tad", then the
    // widths.
    QByteArray out = QByteArray::number(rows) + ' ' + QByteArray::number(cols) + '\n';
    for (const GridColumn& column : columns) {
        switch (column.kind) {
        case CellKind::Text: out += 't'; break;
        case CellKind::Code: out += 'c'; break;
        case CellKind::Amount: out += 'a'; break;
        case CellKind::Number:
        case CellKind::GroupedNumber: out += 'n'; break;
        case CellKind::Date: out += 'd'; break;
        }
    }
    out += '\n';
    // Columns beyond the end of the widths list get 64. A tab follows each entry but the last,
    // which ends the line.
    for (int c = 0; c < cols; ++c)
        out += QByteArray::number(c < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(c)] : 64) + (c + 1 < cols ? '\t' : '\n');
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QString text = cell(r, c);
            // The whole text is built in memory first, so a refused cell throws before the file is
            // opened.
            if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')))
                throw std::runtime_error("a cell holds a tab or a line break");
            out += text.toUtf8() + (c + 1 < cols ? '\t' : '\n');
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        throw std::runtime_error("cannot write the cells for the floor program");
}

QString floorCellText(CellKind kind, const QVariant& value, const QString& shown)
{
    if (kind == CellKind::Amount && value.isValid())
        return QString::number(value.toLongLong());
    // Seventeen significant digits are enough to read back the same double; 0.1 is written as
    // 0.10000000000000001.
    if (kind == CellKind::Number && value.isValid())
        return QString::number(value.toDouble(), 'g', 17);
    return shown;
}

} // namespace bench
