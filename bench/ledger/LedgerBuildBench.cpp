// Ledger builds and the record step on the benchmark database:
//   ledger_build_memory    peak memory while the supplier ledger of the heavy supplier is built
//   ledger_build_supplier  BuildLedger of the heavy supplier against isql-fb fetching the same query
//   ledger_build_customer  the same for the heavy customer
//   ledger_record          RecordBalances writing 10,000 rows against isql-fb running the same delete
//                          and inserts in one transaction
//   *_api                  the supplier build and the record step against the client library running
//                          the same statements, prepared once (bench/support/fb_api_floor.c)
//   record_with_compare    the record step with the stored rows read and compared first, against the
//                          record step alone (what the comparison adds)
#include "BenchSupport.h"
#include "LedgerBenchSupport.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "ledger/BalanceComparison.h"
#include "ledger/BalanceRecords.h"
#include "ledger/LedgerBuilder.h"
#include "ledger/LedgerSql.h"
#include "ledger/PartnerLedger.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// Dates in the generated ledger and also balance rows expected from it: the checks in benchRecord
// compare the planned, written and matching row counts with this number.
constexpr int kRecordRows = 10000;

// Builds one partner's ledger into sgMI. Any outcome but Built throws, so a refused or failed
// build can't pass for a very fast one in the timings.
LedgerBuildResult build(TDM& dm, LedgerKind kind, const QString& code, GridModel& sgMI, GridModel& /*sgMB*/)
{
    LedgerRequest request;
    request.activePage = LedgerPage::Ledger;
    request.partnerBox = QStringLiteral("(%1)").arg(code);
    request.BackendKind = backend::Firebird;
    request.LedgerKind = kind;
    request.PartnerCode = code;
    QString label;
    QString memo;
    // The two callbacks hold references to the locals label and memo, so targets must not be used
    // after this function returns. The texts they receive are dropped.
    LedgerTargets targets{sgMI, {}, [&label](const QString& t) { label = t; }, [&memo](const QString& t) { memo = t; }, {}};
    const LedgerBuildResult result = BuildLedger(dm, request, targets);
    if (result.outcome != LedgerBuildResult::Built)
        throw std::runtime_error("the ledger was not built");
    return result;
}

// Measures one partner's build against isql-fb and, with againstApi, against the client library as
// well. Both floors run the query and parameters picked here for the kind, so the kind and the
// code must belong together.
void benchBuild(TDM& dm, const FirebirdTarget& target, const QString& name, LedgerKind kind, const QString& code,
                bool againstApi)
{
    // Any kind other than SalesCustomer takes the supplier query.
    const bool customer = kind == ledger_kind::SalesCustomer;
    const QString sql = customer ? ledger_sql::firebirdCustomerLedger() : ledger_sql::firebirdSupplierLedger();
    const QVariantList params = customer ? ledger_sql::firebirdCustomerLedgerParams(code)
                                         : ledger_sql::firebirdSupplierLedgerParams(code);
    // The same grids serve every build below, so each timed build starts from a grid the one
    // before it has filled, not from an empty one.
    GridModel sgMI(2, 31);
    GridModel sgMB(2, 14);
    // A first build warms the server's page cache for both sides.
    build(dm, kind, code, sgMI, sgMB);
    // Taken after the warming build, and a count of grid rows, which need not equal the rows the
    // query returns.
    const int rows = sgMI.rowCount();
    // The script has no bound parameters, so the values are written into the text; the client
    // library floor further down gets the same query with its parameters kept apart.
    const QString script = ledger_bench::withLiterals(sql, params) + QStringLiteral(";");
    const bench::Ratio ratio = bench::interleave([&] { return bench::seconds([&] { build(dm, kind, code, sgMI, sgMB); }); },
                                                 [&] { return bench::isqlBestOf(1, target, script); });
    std::fprintf(stderr, "%s: %s, %d grid rows, ours %.3f s, isql-fb %.3f s\n", qPrintable(name), qPrintable(code), rows,
                 ratio.oursSeconds, ratio.floorSeconds);
    bench::reportRatio(name, ratio, 1.3);
    if (!againstApi)
        return;
    bench::ApiScript api;
    api.query(sql, params);
    // The build is timed again here, so that both figures of this ratio come from the same
    // interleaved runs.
    const bench::Ratio apiRatio = bench::interleave(
        [&] { return bench::seconds([&] { build(dm, kind, code, sgMI, sgMB); }); },
        [&] { return bench::apiFloorSeconds(target, api); });
    std::fprintf(stderr, "%s_api: ours %.3f s, client API %.3f s\n", qPrintable(name), apiRatio.oursSeconds,
                 apiRatio.floorSeconds);
    bench::reportRatio(name + QStringLiteral("_api"), apiRatio, 1.3);
}

// A valid purchase supplier ledger of `rows` dates (no opening row), as PartnerLedger makes it.
PartnerLedgerRows supplierLedger(int rows)
{
    using A = PartnerLedgerRow::Amount;
    // Each row opens with the balance the row before it closed with, starting from zero. For
    // example, row 1 buys 11000 and closes at 11000, row 2 buys 12000 and closes at 23000, and row
    // 3 buys 13000, pays 5000 in cash and closes at 31000.
    PartnerLedgerRows ledger;
    ledger.kind = ledger_kind::PurchaseSupplier;
    ledger.rows.reserve(static_cast<size_t>(rows));
    // Row r falls r - 1 days after this date, so no date repeats; 10,000 rows run to 2028-05-19.
    const QDate first(2001, 1, 2);
    std::int64_t balance = 0;
    for (int r = 1; r <= rows; ++r) {
        // The amounts depend on r alone, so every run gives the same ledger. The different
        // divisors mix the kinds of payment: row 15 has both cash and card, row 21 both cash and
        // bank.
        const std::int64_t bought = 10000 + (r % 97) * 1000;
        const std::int64_t returned = (r % 11 == 0) ? 2000 : 0;
        const std::int64_t cash = (r % 3 == 0) ? 5000 : 0, card = (r % 5 == 0) ? 3000 : 0, bank = (r % 7 == 0) ? 20000 : 0;
        const std::int64_t discount = (r % 13 == 0) ? 500 : 0, roundOff = (r % 17 == 0) ? 100 : 0;
        const std::int64_t paid = cash + card + bank + discount + roundOff;
        // The order must match the Amount enumerators from Before onwards, since the loop below
        // stores these twelve values by position. The fourth is purchases less returns and the
        // last is the sum of the payments, discount and rounding.
        const std::int64_t values[] = {balance, bought, returned, bought - returned, cash, card, bank, 0, 0, discount,
                                       roundOff, paid};
        PartnerLedgerRow row;
        row.date = first.addDays(r - 1).toString(Qt::ISODate);
        for (int i = 0; i < 12; ++i)
            row.amounts[A::Before + i] = values[i];
        // This must come after Before has been stored and ahead of After. In row 11, 21000 bought
        // less 2000 returned with nothing paid raises the balance by 19000.
        balance += bought - returned - paid;
        row.amounts[A::After] = balance;
        ledger.rows.push_back(std::move(row));
    }
    return ledger;
}

// Every measurement here replaces the rows of one bench partner with the same ledger, so the runs
// can follow each other in any order and still find the same rows stored.
void benchRecord(TDM& dm, const FirebirdTarget& target)
{
    AppState state;
    state.BackendKind = backend::Firebird;
    state.LedgerKind = ledger_kind::PurchaseSupplier;
    state.PartnerCode = QStringLiteral("SBENCHREC");
    state.PartnerName = QStringLiteral("(주)기록시험상사");
    // Filled from the state passed along with it, so that stamp and state name the same partner,
    // kind and backend.
    const LedgerStamp stamp{state.PartnerCode, state.LedgerKind, state.BackendKind, true};
    const PartnerLedgerRows ledger = supplierLedger(kRecordRows);

    // The floor: the delete and the same inserts, values written out, in one transaction.
    const std::vector<BalanceRow> rows = BalanceRowsFromLedger(ledger, state.PartnerCode, state.PartnerName, 0);
    // The floors are made from these rows; with a different number of them they would not do the
    // same work as the program.
    if (rows.size() != kRecordRows)
        throw std::runtime_error("the bench ledger does not give the rows to record");
    // The script is one delete, 10,000 inserts and a single COMMIT at the end. The delete has to
    // come first, or it would remove the rows just inserted.
    QString script = ledger_bench::withLiterals(ledger_sql::firebirdBalanceDelete(), {state.PartnerCode}) + QStringLiteral(";\n");
    const QString insert = ledger_sql::firebirdBalanceInsert();
    for (const BalanceRow& row : rows)
        script += ledger_bench::withLiterals(insert, row.params()) + QStringLiteral(";\n");
    script += QStringLiteral("COMMIT;");

    // Throws unless all rows were written, so a partial write never counts as a time.
    auto record = [&] {
        const RecordResult result = RecordBalances(dm, state, ledger, stamp, QStringLiteral("0"));
        if (!result.written || result.rows != kRecordRows)
            throw std::runtime_error("record failed: " + result.message.toStdString());
    };
    // Leaves a full set of rows behind, so the first timed run already has 10,000 rows to delete,
    // as the later ones do, whichever side goes first.
    record();
    const bench::Ratio recorded = bench::interleave([&] { return bench::seconds(record); },
                                                    [&] { return bench::isqlBestOf(1, target, script); });
    std::fprintf(stderr, "ledger_record: %d rows, ours %.3f s, isql-fb %.3f s\n", kRecordRows, recorded.oursSeconds,
                 recorded.floorSeconds);
    bench::reportRatio(QStringLiteral("ledger_record"), recorded, 1.5);

    // Rows belong to the statement prepared before them: one row for the delete, then 10,000 for
    // the insert, which is prepared once outside the loop.
    bench::ApiScript api;
    api.prepare(ledger_sql::firebirdBalanceDelete());
    api.row({state.PartnerCode});
    api.prepare(insert);
    for (const BalanceRow& row : rows)
        api.row(row.params());
    const bench::Ratio recordedApi = bench::interleave([&] { return bench::seconds(record); },
                                                       [&] { return bench::apiFloorSeconds(target, api); });
    std::fprintf(stderr, "ledger_record_api: ours %.3f s, client API %.3f s\n", recordedApi.oursSeconds,
                 recordedApi.floorSeconds);
    bench::reportRatio(QStringLiteral("ledger_record_api"), recordedApi, 1.5);

    // "기록" as the tab runs it: the stored rows read and compared day by day before the same write.
    auto compareAndRecord = [&] {
        // The plan's rows are used twice, for the comparison and for the write, so what is
        // compared is exactly what gets written.
        const RecordPlan plan = PlanRecord(dm, state, ledger, stamp, QStringLiteral("0"));
        if (!plan.refusal.isEmpty())
            throw std::runtime_error("record refused: " + plan.refusal.toStdString());
        // The stored rows must be read before WriteRecord replaces them. All 10,000 are expected
        // to match, because each earlier step stored this same ledger.
        const BalanceComparison comparison =
            CompareBalances(ReadStoredBalances(dm, state.PartnerCode, state.LedgerKind), plan.rows);
        if (comparison.same != kRecordRows)
            throw std::runtime_error("the stored rows differ from the ledger recorded just before");
        const RecordResult result = WriteRecord(dm, state, plan.rows, nullptr);
        if (!result.written)
            throw std::runtime_error("record failed: " + result.message.toStdString());
    };
    compareAndRecord();
    // The second callable is the program's own record step, not an outside tool, so floorSeconds
    // here means recording without the comparison.
    const bench::Ratio compared = bench::interleave([&] { return bench::seconds(compareAndRecord); },
                                                    [&] { return bench::seconds(record); });
    std::fprintf(stderr, "record_with_compare: %d rows, with the comparison %.3f s, without %.3f s\n", kRecordRows,
                 compared.oursSeconds, compared.floorSeconds);
    bench::reportRatio(QStringLiteral("record_with_compare"), compared, 1.2);
    // Takes the bench partner's rows out of the database again once the last measurement is done.
    dm.execute(DbLink::IB_Connection1, ledger_sql::firebirdBalanceDelete(), {state.PartnerCode});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const FirebirdTarget target = bench::target();
        // Either code can be replaced through the environment. The partner named must have a
        // ledger that can be built, or build throws and the run ends with exit code 1.
        const QString supplier = qEnvironmentVariable("KIVOADD_BENCH_HEAVY_SUPPLIER", QStringLiteral("S9000"));
        const QString customer = qEnvironmentVariable("KIVOADD_BENCH_HEAVY_CUSTOMER", QStringLiteral("C9000"));

        // First, while this process is still small: the child inherits what the parent holds.
        const double mb = bench::peakMegabytesOf([&] {
            // The connection and both grids are created inside the measured callable, so their
            // memory counts towards the peak.
            TDM own;
            own.OpenFirebird(target);
            GridModel sgMI(2, 31);
            GridModel sgMB(2, 14);
            build(own, ledger_kind::PurchaseSupplier, supplier, sgMI, sgMB);
        });
        bench::reportMegabytes(QStringLiteral("ledger_build_memory"), mb, 150);

        TDM dm;
        dm.OpenFirebird(target);
        // Only the supplier build is also compared with the client library; the customer build
        // passes false and stops after isql-fb.
        benchBuild(dm, target, QStringLiteral("ledger_build_supplier"), ledger_kind::PurchaseSupplier, supplier, true);
        benchBuild(dm, target, QStringLiteral("ledger_build_customer"), ledger_kind::SalesCustomer, customer, false);
        benchRecord(dm, target);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ledger_build: %s\n", e.what());
        return 1;
    }
}
