#pragma once

#include "core/DataModule.h"
#include "core/GridColumns.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

// Helpers of the benchmarks: every measure is a ratio against a floor timed in the same run (the same
// work done by isql-fb), so the numbers mean the same on a fast and a slow machine.
namespace bench {

// The database the benchmarks read, from the environment bench/run sets (KIVOADD_BENCH_FB_HOST,
// KIVOADD_BENCH_FB_PASSWORD, KIVOADD_BENCH_DB). Throws when it is not set.
FirebirdTarget target();

// Best wall time in seconds of `runs` calls.
double bestOf(int runs, const std::function<void()>& work);
// Wall time in seconds of one call.
double seconds(const std::function<void()>& work);

// Ours against its floor, timed in turns (ours, floor, ours, floor, ...) so that a busy moment of a
// shared machine weighs on both alike. Each round gives one ratio; the median of them is the measure
// and their range its spread.
struct Ratio {
    double median = 0;
    double low = 0;
    double high = 0;
    double oursSeconds = 0;   // median time of ours
    double floorSeconds = 0;  // median time of the floor
    int rounds = 0;
};
// KIVOADD_BENCH_SCALE (1 unless set): how many times the usual bench data the run was given. At a
// scale above 1 every result line's name ends in "_x<scale>".
int scale();

// The rounds of a measure: KIVOADD_BENCH_ROUNDS, at least 5 (the default).
int rounds();
// `ours` and `floor` each return the seconds of one run of their side (a floor may leave out its
// start-up, as isqlBestOf does); a floor under a millisecond counts as one.
Ratio interleave(const std::function<double()>& ours, const std::function<double()>& floor);

// Wall time in seconds of isql-fb running `sql` (statements ending with ";") against the target with
// the ISO8859_1 character set, its output thrown away. Throws when isql-fb fails.
double isqlSeconds(const FirebirdTarget& target, const QString& sql);
// The best of `runs` such runs, less the best time of isql-fb starting, connecting and running a
// trivial query: the benchmarks time their own work on a connection already open.
double isqlBestOf(int runs, const FirebirdTarget& target, const QString& sql);

// The input of the plain C export floor (bench/products/xlsx_floor.c) at `path`: the size, a kind
// letter per column, the widths, then `rows` rows (the header first) of `cell(row, column)`. Throws
// when a cell holds a tab or a line break, or the file cannot be written.
void writeXlsxFloorCells(const QString& path, const GridColumns& columns, const std::vector<int>& widths, int rows,
                         const std::function<QString(int row, int column)>& cell);
// A data cell as the workbook gets it: an amount as its whole number, a number as its typed value,
// anything else (or a cell without a value) as shown.
QString floorCellText(CellKind kind, const QVariant& value, const QString& shown);

// The time the plain C export floor (bench/products/xlsx_floor.c) takes to write `cells` as `workbook`,
// as it prints it (its writing only). Throws when it fails.
double xlsxFloorSeconds(const QString& program, const QString& cells, const QString& workbook);

// A script of the client-API floor (bench/support/fb_api_floor.c): the statements our step sends, each
// prepared once and run with its values, reads fetched row by row, in one transaction. Texts are
// stored as the database keeps them (code page 949). Throws when a text holds a tab or a line break.
class ApiScript
{
public:
    // The writing statement that the following rows run.
    void prepare(const QString& sql);
    void row(const QVariantList& values);
    // A select, fetched to its end.
    void query(const QString& sql, const QVariantList& values = {});
    void commit();
    const QByteArray& text() const { return m_text; }

private:
    void values(const QVariantList& values);
    QByteArray m_text;
};

// The time the client-API floor takes to run `script` against `target`, as it prints it (its work
// after the attachment). Throws when it fails.
double apiFloorSeconds(const FirebirdTarget& target, const ApiScript& script);

// Peak resident memory of this process so far (VmHWM of /proc/self/status), in megabytes.
double peakMegabytes();
// What this process holds now (VmRSS), in megabytes.
double residentMegabytes();
// Peak resident memory in megabytes of `work` run in a child process of its own (fork), so that
// what the caller allocated before does not count. Throws when the child fails.
double peakMegabytesOf(const std::function<void()>& work);
// Tells on stderr what a listing cost in this process: its growth from `beforeMegabytes` to the peak
// by item listed ("lines", "members"), and what the grid model holds by item.
void printListingCost(const char* name, const char* items, int listed, double beforeMegabytes, double modelBytes);

// One result line for bench/run: "<name> ratio=<x> goal=<y> spread=<lo>-<hi>" and
// "<name> mb=<x> goal=<y>".
void reportRatio(const QString& name, const Ratio& ratio, double goal);
void reportMegabytes(const QString& name, double megabytes, double goal);

} // namespace bench
