// The SQL Server daily balance rebuild, on a Firebird database laid out like the SQL Server one:
//   rebuild_partner       RebuildDailyBalances of a supplier with 100,000 source rows against isql-fb
//                         running the same delete and inserts (the rows the rebuild writes) in one
//                         transaction
//   repair_all_partners   AllPartnerRepair over 2,000 suppliers against the sum of their single
//                         rebuilds, timed back to back
#include "BenchSupport.h"
#include "LedgerBenchSupport.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "ledger/AllPartnerRepair.h"
#include "ledger/BalanceRebuild.h"
#include "ledger/LedgerSql.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {

const QString kHeavy = QStringLiteral("SHEAVY");  // not in the supplier list: the repair leaves it alone
constexpr int kRowsPerDate = 10;
constexpr int kRepairPartners = 2000;

const QString kVoucherInsert = QStringLiteral(
    "INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, PMAmt, TotAMT, TaxAMT, TotalAMT, CashAMT, DCAMT, "
    "CUTAMT, BEAMT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kPaymentInsert = QStringLiteral(
    "INSERT INTO SAL_IGJG (IGGB, IGDate, BUYERCD, CASHAMT, CARDAMT, BANKAMT, EEAMT, DCAMT, CUTAMT, IGTOTAMT) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList voucher(const QString& number, const QString& date, const QString& code, int i)
{
    const bool returned = i % 23 == 0;
    const qlonglong total = 1000 * (1 + i % 50);
    const qlonglong tax = total / 11;
    return {number, date, code, returned ? QStringLiteral("BP") : QStringLiteral("MI"), QString(), total, total - tax,
            tax, returned ? -total : total, (i % 4 == 0) ? qlonglong(500) : qlonglong(0),
            (i % 9 == 0) ? qlonglong(100) : qlonglong(0), (i % 15 == 0) ? qlonglong(10) : qlonglong(0), qlonglong(0)};
}

QVariantList payment(const QString& date, const QString& code, int i)
{
    const qlonglong cash = 1000 * (1 + i % 20), bank = (i % 3 == 0) ? 5000 : 0;
    return {QStringLiteral("JG"), date, code, cash, qlonglong(0), bank, qlonglong(0), qlonglong(0), qlonglong(0),
            cash + bank};
}

// The heavy supplier: `rows` source rows, kRowsPerDate per date (vouchers, then two payments).
void fillHeavy(TDM& dm, int rows)
{
    std::vector<QVariantList> vouchers;
    std::vector<QVariantList> payments;
    const QDate first(2001, 1, 2);
    for (int i = 0; i < rows; ++i) {
        const QString date = first.addDays(i / kRowsPerDate).toString(Qt::ISODate);
        if (i % kRowsPerDate < kRowsPerDate - 2)
            vouchers.push_back(voucher(QStringLiteral("H%1").arg(i, 7, 10, QLatin1Char('0')), date, kHeavy, i));
        else
            payments.push_back(payment(date, kHeavy, i));
    }
    ledger_bench::insertAll(dm, DbLink::ZCon1, kVoucherInsert, vouchers);
    ledger_bench::insertAll(dm, DbLink::ZCon1, kPaymentInsert, payments);
}

// kRepairPartners listed suppliers with three vouchers over two dates and a payment each.
void fillRepairPartners(TDM& dm)
{
    std::vector<QVariantList> partners, vouchers, payments;
    for (int p = 0; p < kRepairPartners; ++p) {
        const QString code = QStringLiteral("R%1").arg(p, 4, 10, QLatin1Char('0'));
        partners.push_back({code, QStringLiteral("복구상사%1").arg(p)});
        const QDate day = QDate(2024, 1, 1).addDays(p % 300);
        for (int v = 0; v < 3; ++v)
            vouchers.push_back(voucher(QStringLiteral("R%1-%2").arg(p).arg(v), day.addDays(v / 2).toString(Qt::ISODate),
                                       code, p * 3 + v + 1));
        payments.push_back(payment(day.addDays(1).toString(Qt::ISODate), code, p));
    }
    ledger_bench::insertAll(dm, DbLink::ZCon1, QStringLiteral("INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES (?, ?)"),
                            partners);
    ledger_bench::insertAll(dm, DbLink::ZCon1, kVoucherInsert, vouchers);
    ledger_bench::insertAll(dm, DbLink::ZCon1, kPaymentInsert, payments);
}

RebuildResult rebuild(TDM& dm, const QString& code, GridModel& sgMI, QString& label, QString& memo)
{
    const RebuildResult r = RebuildDailyBalances(dm, code, ledger_kind::PurchaseSupplier, true, sgMI,
                                                 [&label](const QString& t) { label = t; },
                                                 [&memo](const QString& t) { memo = t; });
    if (!r.ok)
        throw std::runtime_error("rebuild failed: " + r.message.toStdString());
    return r;
}

// The delete and the inserts of the partner's current rows, values written out, in one transaction.
QString rewriteScript(TDM& dm, const QString& code)
{
    const QStringList names = DayRecord::columnNames();
    const QueryResult rows = dm.query(DbLink::ZCon, QStringLiteral("SELECT %1 FROM SAL_JAINFO WHERE BuyerCD = ? ORDER BY JYDate")
                                                        .arg(names.join(QStringLiteral(", "))),
                                      {code});
    QString script = ledger_bench::withLiterals(ledger_sql::sqlServerBalanceDelete(), {code}) + QStringLiteral(";\n");
    const QString insert = ledger_sql::sqlServerBalanceInsert();
    for (const QStringList& row : rows.rows) {
        QVariantList values{row.at(0), row.at(1), row.at(2)};
        for (int c = 3; c < row.size(); ++c)
            values << QVariant(row.at(c).toLongLong());
        script += ledger_bench::withLiterals(insert, values) + QStringLiteral(";\n");
    }
    return script + QStringLiteral("COMMIT;");
}

void benchRebuild(TDM& dm, const FirebirdTarget& standIn, int heavyRows)
{
    GridModel sgMI(2, 31);
    QString label, memo;
    const RebuildResult first = rebuild(dm, kHeavy, sgMI, label, memo);
    const double ours = bench::bestOf(3, [&] { rebuild(dm, kHeavy, sgMI, label, memo); });
    const double floor = bench::isqlBestOf(3, standIn, rewriteScript(dm, kHeavy));
    std::fprintf(stderr, "rebuild_partner: %d source rows, %d rows written, ours %.3f s, isql-fb %.3f s\n", heavyRows,
                 first.rowsWritten, ours, floor);
    bench::reportRatio(QStringLiteral("rebuild_partner"), ours / floor, 1.5);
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
    AllPartnerRepair repair(dm, state,
                            LedgerTargets{sgMI, sgMB, [&label](const QString& t) { label = t; },
                                          [&memo](const QString& t) { memo = t; }},
                            callbacks);

    double repairBest = std::numeric_limits<double>::max();
    double singlesBest = std::numeric_limits<double>::max();
    int processed = 0;
    for (int run = 0; run < 2; ++run) {
        listed.clear();
        QElapsedTimer timer;
        timer.start();
        const AllPartnerRepair::Result r = repair.start(2, true);
        repairBest = std::min(repairBest, timer.nsecsElapsed() / 1e9);
        if (!r.error.isEmpty() || !r.listError.isEmpty() || r.processed != kRepairPartners)
            throw std::runtime_error("repair failed: " + (r.error + r.listError).toStdString());
        processed = r.processed;

        timer.restart();
        for (const QString& code : listed)
            rebuild(dm, code, sgMI, label, memo);
        singlesBest = std::min(singlesBest, timer.nsecsElapsed() / 1e9);
    }
    std::fprintf(stderr, "repair_all_partners: %d suppliers, repair %.3f s, single rebuilds %.3f s\n", processed,
                 repairBest, singlesBest);
    bench::reportRatio(QStringLiteral("repair_all_partners"), repairBest / singlesBest, 1.1);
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
        TDM dm;
        dm.OpenSqlServerStandIn(standIn);
        QElapsedTimer timer;
        timer.start();
        fillHeavy(dm, heavyRows);
        fillRepairPartners(dm);
        std::fprintf(stderr, "ledger_rebuild: stand-in data written in %.1f s\n", timer.nsecsElapsed() / 1e9);

        benchRebuild(dm, standIn, heavyRows);
        benchRepair(dm);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ledger_rebuild: %s\n", e.what());
        return 1;
    }
}
