// The SQL Server daily balance rebuild, on a Firebird database laid out like the SQL Server one:
//   rebuild_partner       RebuildDailyBalances of a supplier with 100,000 source rows against isql-fb
//                         running the same delete and inserts (the rows the rebuild writes) in one
//                         transaction
//   rebuild_partner_api   the same against the client library doing the rebuild's work: the delete,
//                         the source query fetched to its end and the inserts, prepared once
//                         (bench/support/fb_api_floor.c)
//   repair_all_partners   AllPartnerRepair over 2,000 suppliers (times the bench scale) against the sum of their
//                         single rebuilds, timed back to back; both as the ledger tab runs them, keeping the
//                         replaced rows for "되돌리기" (the repair in one file of the run, each single
//                         rebuild in a file of its own)
#include "BenchSupport.h"
#include "LedgerBenchSupport.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "ledger/AllPartnerRepair.h"
#include "ledger/BalanceRebuild.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

const QString kHeavy = QStringLiteral("SHEAVY");  // not in the supplier list: the repair leaves it alone
constexpr int kRowsPerDate = 10;
// 2,000 suppliers, times the bench scale.
const int kRepairPartners = 2000 * bench::scale();

// The amounts of generated voucher i (as SQL over the integer i): a return now and then, tax, cash,
// discount and round-off on some vouchers.
QString voucherValues(const QString& number, const QString& date, const QString& code, const QString& i)
{
    return QStringLiteral(
               "INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, PMAmt, TotAMT, TaxAMT, TotalAMT, CashAMT, "
               "DCAMT, CUTAMT, BEAMT) VALUES (%1, %2, %3, IIF(MOD(%4, 23) = 0, 'BP', 'MI'), '', "
               "1000 * (1 + MOD(%4, 50)), 1000 * (1 + MOD(%4, 50)) - (1000 * (1 + MOD(%4, 50))) / 11, "
               "(1000 * (1 + MOD(%4, 50))) / 11, IIF(MOD(%4, 23) = 0, -1, 1) * 1000 * (1 + MOD(%4, 50)), "
               "IIF(MOD(%4, 4) = 0, 500, 0), IIF(MOD(%4, 9) = 0, 100, 0), IIF(MOD(%4, 15) = 0, 10, 0), 0);\n")
        .arg(number, date, code, i);
}

QString paymentValues(const QString& date, const QString& code, const QString& i)
{
    return QStringLiteral(
               "INSERT INTO SAL_IGJG (IGGB, IGDate, BUYERCD, CASHAMT, CARDAMT, BANKAMT, EEAMT, DCAMT, CUTAMT, IGTOTAMT) "
               "VALUES ('JG', %1, %2, 1000 * (1 + MOD(%3, 20)), 0, IIF(MOD(%3, 3) = 0, 5000, 0), 0, 0, 0, "
               "1000 * (1 + MOD(%3, 20)) + IIF(MOD(%3, 3) = 0, 5000, 0));\n")
        .arg(date, code, i);
}

// Variables take a colon inside statements of the block. The heavy supplier: `rows` source rows, kRowsPerDate per date (vouchers, then two payments) from
// 2001-01-02 on; and kRepairPartners listed suppliers with three vouchers over two dates and a
// payment each.
QString fillScript(int rows)
{
    const QString heavy = QLatin1Char('\'') + kHeavy + QLatin1Char('\'');
    const QString heavyDate = QStringLiteral("CAST(DATEADD(DAY, :i / %1, DATE '2001-01-02') AS VARCHAR(10))").arg(kRowsPerDate);
    const QString day = QStringLiteral("CAST(DATEADD(DAY, MOD(:p, 300) + %1, DATE '2024-01-01') AS VARCHAR(10))");
    const QString code = QStringLiteral("'R' || LPAD(:p, 5, '0')");
    return QStringLiteral("SET TERM ^ ;\n"
                          "EXECUTE BLOCK AS\n"
                          "DECLARE i INTEGER = 0;\n"
                          "DECLARE p INTEGER = 0;\n"
                          "BEGIN\n"
                          "  WHILE (i < %1) DO BEGIN\n"
                          "    IF (MOD(i, %2) < %3) THEN\n"
                          "      %4"
                          "    ELSE\n"
                          "      %5"
                          "    i = i + 1;\n"
                          "  END\n"
                          "  WHILE (p < %6) DO BEGIN\n"
                          "    INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES (%7, '복구상사' || :p);\n"
                          "    %8    %9    %10    %11"
                          "    p = p + 1;\n"
                          "  END\n"
                          "END^\n"
                          "SET TERM ; ^\n"
                          "COMMIT;\n")
        .arg(rows)
        .arg(kRowsPerDate)
        .arg(kRowsPerDate - 2)
        .arg(voucherValues(QStringLiteral("'H' || LPAD(:i, 7, '0')"), heavyDate, heavy, QStringLiteral(":i")),
             paymentValues(heavyDate, heavy, QStringLiteral(":i")))
        .arg(kRepairPartners)
        .arg(code,
             voucherValues(code + QStringLiteral(" || '-0'"), day.arg(0), code, QStringLiteral("(:p * 3 + 1)")),
             voucherValues(code + QStringLiteral(" || '-1'"), day.arg(0), code, QStringLiteral("(:p * 3 + 2)")),
             voucherValues(code + QStringLiteral(" || '-2'"), day.arg(1), code, QStringLiteral("(:p * 3 + 3)")),
             paymentValues(day.arg(1), code, QStringLiteral(":p")));
}

RebuildResult rebuild(TDM& dm, const QString& code, GridModel& sgMI, QString& label, QString& memo,
                      const KeepOldRows& keepOldRows = {})
{
    // As the ledger tab does it: the written days shown in the record grid afterwards.
    std::vector<DayRecord> written;
    const RebuildResult r = RebuildDailyBalances(
        dm, code, ledger_kind::PurchaseSupplier, [&written](const DayRecord& day) { written.push_back(day); },
        [&label](const QString& t) { label = t; }, [&memo](const QString& t) { memo = t; }, keepOldRows);
    if (!r.ok)
        throw std::runtime_error("rebuild failed: " + r.message.toStdString());
    ShowRecordGrid(sgMI, written);
    return r;
}

// The delete and the inserts of the partner's current rows in one transaction: for isql-fb with the
// values written out, for the client-API floor as prepared statements with their values, after the
// source query the rebuild reads them from.
struct Rewrite {
    QString isql;
    bench::ApiScript api;
};

Rewrite rewriteScript(TDM& dm, const QString& code, int expectedRows)
{
    const QStringList names = DayRecord::columnNames();
    const QueryResult rows = dm.query(DbLink::ZCon, QStringLiteral("SELECT %1 FROM SAL_JAINFO WHERE BuyerCD = ? ORDER BY JYDate")
                                                        .arg(names.join(QStringLiteral(", "))),
                                      {code});
    if (rows.size() != expectedRows)
        throw std::runtime_error("the rebuild reported other rows than it left in the table");
    Rewrite out;
    out.isql = ledger_bench::withLiterals(ledger_sql::sqlServerBalanceDelete(), {code}) + QStringLiteral(";\n");
    out.api.prepare(ledger_sql::sqlServerBalanceDelete());
    out.api.row({code});
    // The rebuild reads every source row of the partner as well as writing its days.
    out.api.query(ledger_sql::sqlServerRebuildSource(ledger_kind::PurchaseSupplier),
                  ledger_sql::sqlServerRebuildSourceParams(code));
    const QString insert = ledger_sql::sqlServerBalanceInsert();
    out.api.prepare(insert);
    for (const QStringList& row : rows.rows) {
        QVariantList values{row.at(0), row.at(1), row.at(2)};
        for (int c = 3; c < row.size(); ++c)
            values << QVariant(row.at(c).toLongLong());
        out.isql += ledger_bench::withLiterals(insert, values) + QStringLiteral(";\n");
        out.api.row(values);
    }
    out.isql += QStringLiteral("COMMIT;");
    return out;
}

void benchRebuild(TDM& dm, const FirebirdTarget& standIn, int heavyRows)
{
    GridModel sgMI(2, 31);
    QString label, memo;
    // The first run writes the rows the floor writes, and warms the server's page cache.
    const RebuildResult first = rebuild(dm, kHeavy, sgMI, label, memo);
    const Rewrite script = rewriteScript(dm, kHeavy, first.rowsWritten);
    const auto ours = [&] { return bench::seconds([&] { rebuild(dm, kHeavy, sgMI, label, memo); }); };
    const bench::Ratio ratio = bench::interleave(ours, [&] { return bench::isqlBestOf(1, standIn, script.isql); });
    std::fprintf(stderr, "rebuild_partner: %d source rows, %d rows written, ours %.3f s, isql-fb %.3f s\n", heavyRows,
                 first.rowsWritten, ratio.oursSeconds, ratio.floorSeconds);
    bench::reportRatio(QStringLiteral("rebuild_partner"), ratio, 1.5);
    const bench::Ratio api = bench::interleave(ours, [&] { return bench::apiFloorSeconds(standIn, script.api); });
    std::fprintf(stderr, "rebuild_partner_api: ours %.3f s, client API %.3f s\n", api.oursSeconds, api.floorSeconds);
    bench::reportRatio(QStringLiteral("rebuild_partner_api"), api, 1.5);
}

void benchRepair(TDM& dm)
{
    AppState state;
    state.BackendKind = backend::SqlServer;
    GridModel sgMI(2, 31);
    GridModel sgMB(2, 14);
    QString label, memo, progress, box;
    AllPartnerRepair::Callbacks callbacks;
    QStringList listed;
    callbacks.partnerListed = [&listed](const QString& code, const QString&) { listed << code; };
    callbacks.partnerStarting = [&box](const AllPartnerRepair::Step& step) { box = step.partnerBox; };
    callbacks.partnerDone = [&progress](const AllPartnerRepair::Step& step, const LedgerBuildResult&) {
        progress = step.progress;
    };
    // As the ledger tab runs it: the replaced rows of every partner kept in one undo file of the run.
    QTemporaryDir undoFolder;
    if (!undoFolder.isValid())
        throw std::runtime_error("no folder for the undo files");
    std::unique_ptr<UndoJournal> journal;
    LedgerTargets targets{sgMI, {}, [&label](const QString& t) { label = t; }, [&memo](const QString& t) { memo = t; }, {}};
    targets.keepOldRows = [&journal](const PartnerBalanceSnapshot& oldRows, QString* error) {
        return journal->add(oldRows, error);
    };
    AllPartnerRepair repair(dm, state, targets, callbacks);

    int processed = 0;
    auto runRepair = [&] {
        listed.clear();
        const double s = bench::seconds([&] {
            journal = std::make_unique<UndoJournal>(undoFolder.path(), backend::SqlServer, UndoDatabaseName(dm, DbLink::ZCon1));
            const AllPartnerRepair::Result r = repair.start(ledger_kind::PurchaseSupplier, true);
            if (!r.error.isEmpty() || !r.listError.isEmpty() || r.processed != kRepairPartners)
                throw std::runtime_error("repair failed: " + (r.error + r.listError).toStdString());
            processed = r.processed;
            if (!journal->finish())
                throw std::runtime_error("the undo file could not be finished");
            if (journal->partnerCount() != kRepairPartners)
                throw std::runtime_error("the undo file does not hold every partner");
        });
        return s;
    };
    // Each single rebuild as the ledger tab runs it: the replaced rows kept in an undo file of its own.
    const KeepOldRows keepSingle = [&](const PartnerBalanceSnapshot& oldRows, QString* error) {
        UndoJournal single(undoFolder.path(), backend::SqlServer, UndoDatabaseName(dm, DbLink::ZCon1));
        return single.add(oldRows, error);
    };
    auto runSingles = [&] {
        return bench::seconds([&] {
            for (const QString& code : listed)
                rebuild(dm, code, sgMI, label, memo, keepSingle);
        });
    };
    // Each pass deletes what the one before wrote. A first repair lists the partners for the singles
    // and leaves the table as every later pass finds it.
    runRepair();
    const bench::Ratio ratio = bench::interleave(runRepair, runSingles);
    std::fprintf(stderr, "repair_all_partners: %d suppliers, repair %.3f s, single rebuilds %.3f s\n", processed,
                 ratio.oursSeconds, ratio.floorSeconds);
    bench::reportRatio(QStringLiteral("repair_all_partners"), ratio, 1.1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const int heavyRows = qEnvironmentVariableIntValue("KIVOADD_BENCH_HEAVY_ROWS") > 0
                                  ? qEnvironmentVariableIntValue("KIVOADD_BENCH_HEAVY_ROWS")
                                  : 100000;
        const FirebirdTarget standIn = ledger_bench::createStandIn(bench::target(), QStringLiteral("ledger-rebuild"));
        QElapsedTimer timer;
        timer.start();
        ledger_bench::runScript(standIn, fillScript(heavyRows));
        TDM dm;
        dm.OpenSqlServerStandIn(standIn);
        std::fprintf(stderr, "ledger_rebuild: stand-in data written in %.1f s\n", timer.nsecsElapsed() / 1e9);

        benchRebuild(dm, standIn, heavyRows);
        benchRepair(dm);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ledger_rebuild: %s\n", e.what());
        return 1;
    }
}
