#include "BenchSupport.h"

#include "Isql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace bench {
namespace {

QString env(const char* name)
{
    const QString value = qEnvironmentVariable(name);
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
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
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
    double best = std::numeric_limits<double>::max();
    double idle = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, isqlSeconds(t, sql));
        idle = std::min(idle, isqlSeconds(t, QStringLiteral("SELECT 1 FROM RDB$DATABASE;")));
    }
    // Starting isql and connecting is not part of the work; a millisecond keeps the ratio finite.
    return std::max(best - idle, 0.001);
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

double peakMegabytesOf(const std::function<void()>& work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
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
        double mb = -1;
        try {
            work();
            mb = peakMegabytes();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", e.what());
        }
        const ssize_t written = write(pipeFds[1], &mb, sizeof mb);
        _exit(written == sizeof mb && mb >= 0 ? 0 : 1);
    }
    close(pipeFds[1]);
    double mb = -1;
    const ssize_t got = read(pipeFds[0], &mb, sizeof mb);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof mb || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measured work failed in its child process");
    return mb;
}

void reportRatio(const QString& name, double ratio, double goal)
{
    std::printf("%s ratio=%.2f goal=%.2f\n", qPrintable(name), ratio, goal);
    std::fflush(stdout);
}

void reportMegabytes(const QString& name, double megabytes, double goal)
{
    std::printf("%s mb=%.1f goal=%.1f\n", qPrintable(name), megabytes, goal);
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
    for (int c = 0; c < cols; ++c)
        out += QByteArray::number(c < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(c)] : 64) + (c + 1 < cols ? '\t' : '\n');
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QString text = cell(r, c);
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
    if (kind == CellKind::Number && value.isValid())
        return QString::number(value.toDouble(), 'g', 17);
    return shown;
}

} // namespace bench
