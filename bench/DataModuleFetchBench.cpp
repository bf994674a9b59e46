// datamodule_fetch: streaming every sales voucher header through the data module (code page 949
// decoding, values as text) against isql-fb fetching the same rows; datamodule_fetch_api the same
// against the client library fetching them (bench/support/fb_api_floor.c).
#include "BenchSupport.h"

#include "core/DataModule.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// Each comparison gives bench::interleave two callables that return seconds: the program's own
// fetch first, the floor second. One open TDM serves both timed comparisons. A std::exception from
// any step ends the run with exit code 1 and its text on stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const FirebirdTarget target = bench::target();
        const QString sql = QStringLiteral("SELECT * FROM SAL_SALEMASTER");
        TDM dm;
        dm.OpenFirebird(target);
        // Counted in the untimed warming pass only, so the printed row count stays that of one
        // pass however often the timed fetch repeats.
        long long rows = 0;
        // A first pass warms the server's page cache for both sides.
        dm.forEachRow(DbLink::IB_Connection1, sql, {}, [&](const RowView&) { ++rows; });
        // The floor's text gets a closing ";" because isql runs a statement only once it meets the
        // terminator; the data module is given the bare statement.
        const bench::Ratio ratio = bench::interleave(
            [&] {
                return bench::seconds([&] {
                    long long n = 0;
                    // Reading r.size() makes the callback touch every row it is handed; the sum
                    // itself is dropped.
                    dm.forEachRow(DbLink::IB_Connection1, sql, {}, [&](const RowView& r) { n += r.size(); });
                });
            },
            [&] { return bench::isqlBestOf(1, target, sql + QStringLiteral(";")); });
        std::fprintf(stderr, "datamodule_fetch: %lld rows, ours %.3f s, isql-fb %.3f s\n", rows, ratio.oursSeconds,
                     ratio.floorSeconds);
        bench::reportRatio(QStringLiteral("datamodule_fetch"), ratio, 1.3);

        bench::ApiScript script;
        script.query(sql);
        // The program's side is timed afresh beside this floor instead of reusing the seconds from
        // the isql-fb comparison. Its empty callback leaves just the work of forEachRow in the
        // time.
        const bench::Ratio api = bench::interleave(
            [&] {
                return bench::seconds(
                    [&] { dm.forEachRow(DbLink::IB_Connection1, sql, {}, [](const RowView&) {}); });
            },
            [&] { return bench::apiFloorSeconds(target, script); });
        std::fprintf(stderr, "datamodule_fetch_api: ours %.3f s, client API %.3f s\n", api.oursSeconds, api.floorSeconds);
        bench::reportRatio(QStringLiteral("datamodule_fetch_api"), api, 1.3);

        // The measured callable opens a connection of its own, so the peak includes connecting and
        // it does not use the one held by dm.
        const double mb = bench::peakMegabytesOf([&] {
            TDM own;
            own.OpenFirebird(target);
            own.forEachRow(DbLink::IB_Connection1, sql, {}, [](const RowView&) {});
        });
        bench::reportMegabytes(QStringLiteral("datamodule_fetch_memory"), mb, 64);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datamodule_fetch: %s\n", e.what());
        return 1;
    }
}
