// The bulk change on the benchmark database: KIVOADD_BENCH_HEAVY_ROWS (100,000 in a full run) stock
// rows of BAS_PDSTOCK, made for the run and removed after it.
//   bulk_change  the names checked, the change counted and run in batches as "일괄변경" does it,
//                against isql-fb running the one UPDATE that leaves the same end state
#include "BenchSupport.h"
#include "LedgerBenchSupport.h"

#include "bulk/BulkChange.h"
#include "core/DataModule.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

const QString kPrefix = QStringLiteral("BULKBENCH");

void removeRows(const FirebirdTarget& target)
{
    ledger_bench::runScript(target, QStringLiteral("DELETE FROM BAS_PDSTOCK WHERE PDCODE STARTING WITH '%1';\nCOMMIT;\n")
                                        .arg(kPrefix));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const FirebirdTarget target = bench::target();
        const int rows = std::max(1, qEnvironmentVariableIntValue("KIVOADD_BENCH_HEAVY_ROWS"));
        removeRows(target);
        ledger_bench::runScript(target, QStringLiteral(
            "SET TERM ^ ;\n"
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
            "  WHILE (i < %1) DO BEGIN\n"
            "    INSERT INTO BAS_PDSTOCK (PDCODE, CURRSTQTY) VALUES ('%2' || LPAD(:i, 8, '0'), MOD(:i, 50));\n"
            "    i = i + 1;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\n"
            "COMMIT;\n").arg(rows).arg(kPrefix));

        TDM dm;
        dm.OpenFirebird(target);
        long long value = 0;
        long long changed = 0;
        const auto ours = [&] {
            bulk::Request request;
            request.table = QStringLiteral("BAS_PDSTOCK");
            request.column = QStringLiteral("CURRSTQTY");
            request.key = QStringLiteral("PDCODE");
            request.value = ++value;
            const bulk::CheckedNames names = bulk::CheckNames(dm, request);
            if (!names.ok())
                throw std::runtime_error(names.refusal.toStdString());
            bulk::Runner runner(dm, bulk::ReadPlan(dm, names, request));
            for (int i = 0; i < runner.batches(); ++i)
                runner.runBatch(i);
            changed = runner.changedRows();
        };
        const auto floorSql = [&] {
            return QStringLiteral("UPDATE BAS_PDSTOCK SET CURRSTQTY = %1 WHERE PDCODE IS NOT NULL;\nCOMMIT;").arg(++value);
        };
        // Every update leaves the old versions of 100,000 rows behind; a full read clears them
        // (cooperative garbage collection) so that neither side pays for the other's leftovers.
        const auto settle = [&] {
            dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM BAS_PDSTOCK WHERE CURRSTQTY IS NOT NULL"));
        };
        // A first pass of each warms the server's page cache.
        ours();
        settle();
        bench::isqlBestOf(1, target, floorSql());
        settle();
        const bench::Ratio ratio = bench::interleave(
            [&] {
                const double s = bench::seconds(ours);
                settle();
                return s;
            },
            [&] {
                const double s = bench::isqlBestOf(1, target, floorSql());
                settle();
                return s;
            });
        removeRows(target);
        if (changed < rows)
            throw std::runtime_error("the bulk change missed rows");
        std::fprintf(stderr, "bulk_change: %lld rows, ours %.3f s, isql-fb %.3f s\n", changed, ratio.oursSeconds,
                     ratio.floorSeconds);
        bench::reportRatio(QStringLiteral("bulk_change"), ratio, 3.0);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bulk_change: %s\n", e.what());
        return 1;
    }
}
