/*
 * Rebuilds partners' daily balance rows in SAL_JAINFO from their vouchers and payments, on a
 * Firebird database in the SQL Server layout, and checks what ends up in the table, the record
 * grid, the balance texts and the result. Each test starts from the database that init() makes,
 * then goes through rebuild() for one partner or AllPartnerRepair for a whole kind. Both write
 * through the sinks that targets() hands out, and rows() reads the outcome back over a separate
 * connection. The failure tests first change the schema or data, then compare the table with a
 * snapshot taken before the run. Snapshots must therefore be taken after that setup and before the
 * build.
 */
#include "TestDb.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "ledger/AllPartnerRepair.h"
#include "ledger/BalanceComparison.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerBuilder.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"

#include <QTest>

#include <algorithm>

#include <map>
#include <memory>

namespace {

// Three suppliers and a customer in the SQL Server layout; S1 and C1 have old balance rows.
const char* kFixture = R"(
INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S1', '첫째상회');
INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S2', '둘째상회');
INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S3', '셋째상회');
INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM) VALUES ('C1', '가나상사');
INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT, DCAMT) VALUES ('J1', '2024-01-05', 'S1', 'MI', '', 10000, 10000, 500);
INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT, DCAMT) VALUES ('J2', '2024-01-06', 'S1', 'MI', '', 20000, 20000, 0);
INSERT INTO SAL_IGJG (IGGB, IGDate, BUYERCD, CASHAMT, IGTOTAMT) VALUES ('JG', '2024-01-06', 'S1', 5000, 5000);
INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT) VALUES ('J3', '2024-02-01', 'S2', 'MI', '', 7000, 7000);
INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT) VALUES ('J4', '2024-03-01', 'S3', 'MI', '', 3000, 3000);
INSERT INTO SAL_SALEMASTER (JPNO, MCDate, JPGB, GJGB, BUYERCD, PMAMT, TotAMT, TOTALAMT, BatelAMT, MisuAmt)
  VALUES ('K1', '2024-01-10', 'MC', '', 'C1', 50000, 50000, 50000, 50000, 50000);
INSERT INTO SAL_IGJG (IGGB, IGDate, BUYERCD, CASHAMT, IGTOTAMT) VALUES ('IG', '2024-01-12', 'C1', 10000, 10000);
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S1', '2023-12-30', 'MI', 666);
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S1', '2023-12-31', 'MI', 777);
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S2', '2023-12-31', 'MI', 888);
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('C1', '2023-12-31', 'MC', 999);
)";

// Columns count from 0 and come first in cell(column, row): cell(kDIJA, 4) is the closing balance
// in grid row 4, and column 3 is the balance carried in.
constexpr int kDIJA = 27;  // record grid column

} // namespace

// QTest runs the private slots as tests, with init() before each one and before each data row. One
// object serves them all, so whatever init() does not reset carries over to the next test.
class RebuildFlowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh database per test: one test's rows, triggers or locks never reach another.
        m_dm.reset();
        // The module is dropped before m_target is overwritten, so no module is left open on the
        // previous database. The counter gives each database its own name: rebuildflow1,
        // rebuildflow2 and so on.
        m_target = testdb::create(QStringLiteral("rebuildflow%1").arg(++m_databases), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_target, QString::fromUtf8(kFixture));
        m_dm = std::make_unique<TDM>();
        m_dm->OpenSqlServerStandIn(m_target);
        // Two rows and 31 columns. A build that shows nothing leaves the grid at two rows, which
        // is what the tests mean by rowCount() == 2.
        m_sgMI = std::make_unique<GridModel>(2, 31);
        m_sgMB = std::make_unique<GridModel>(2, 14);
        // The sinks only append to m_balances, so texts of the previous test would otherwise mix
        // with this one's.
        m_balances.clear();
        m_memo4.clear();
    }

    // S1 worked through: the opening day is 0; 2024-01-05 buys 10,000 less 500 discount, giving
    // 9,500; 2024-01-06 carries in 9,500, adds 20,000 and takes off the 5,000 paid, giving 24,500.
    // The old rows of 666 and 777 must have no influence on these sums.
    void supplierRebuildReplacesTheRows()
    {
        // Text left by an earlier use of the grid. The check below that row 1 is empty fails if it
        // survives the rebuild.
        m_sgMI->setCell(0, 1, QStringLiteral("old"));
        const LedgerBuildResult built = rebuild(QStringLiteral("S1"), ledger_kind::PurchaseSupplier);
        QCOMPARE(built.outcome, LedgerBuildResult::Built);
        QCOMPARE(built.rowsWritten, 3);
        QCOMPARE(rows(QStringLiteral("S1")), (QStringList{"2001-01-01 MI 0 0 0 0 0",
                                                          "2024-01-05 MI 0 9500 0 0 9500",
                                                          "2024-01-06 MI 9500 20000 5000 5000 24500"}));
        // The record grid: header names, row 1 untouched and empty, one row per written day.
        const GridModel& g = *m_sgMI;
        QCOMPARE(g.colCount(), 31);
        QCOMPARE(g.cell(14, 0), QStringLiteral("DIMCJRG"));
        // Header, empty row 1 and three written days make five rows, so the days sit in rows 2 to
        // 4 and row 4 is 2024-01-06.
        QCOMPARE(g.rowCount(), 5);
        QVERIFY(g.rowTexts(1).join(QString()).isEmpty());
        QCOMPARE(g.rowTexts(2).mid(0, 4), (QStringList{"S1", "2001-01-01", "MI", "0"}));
        QCOMPARE(g.cell(kDIJA, 4), QStringLiteral("24,500"));
        QCOMPARE(g.cell(3, 4), QStringLiteral("9,500"));
        // One text per written day, in date order and with thousands separators; the last one is
        // the partner's current balance.
        QCOMPARE(m_balances, (QStringList{"현재잔금: 0", "현재잔금: 9,500", "현재잔금: 24,500"}));
        QCOMPARE(m_memo4, ledger_sql::sqlServerBalanceInsert());
        // Other partners keep theirs.
        QCOMPARE(rows(QStringLiteral("S2")), QStringList{"2023-12-31 MI 0 0 0 0 888"});
    }

    // The sales side with the same arithmetic: 50,000 sold on the 10th, 10,000 received on the
    // 12th, 40,000 left. The rows carry JAGB 'MC' instead of 'MI', and the old 999 row is gone.
    void customerRebuild()
    {
        const LedgerBuildResult built = rebuild(QStringLiteral("C1"), ledger_kind::SalesCustomer);
        QCOMPARE(built.outcome, LedgerBuildResult::Built);
        QCOMPARE(rows(QStringLiteral("C1")), (QStringList{"2001-01-01 MC 0 0 0 0 0",
                                                          "2024-01-10 MC 0 50000 0 0 50000",
                                                          "2024-01-12 MC 50000 0 10000 10000 40000"}));
    }

    void withoutShowingTheGridTheTableIsRewrittenAlike()
    {
        // The third argument turns off showWrittenRows. Only the grid is affected: the rows are
        // still written and the balance texts still sent.
        const LedgerBuildResult built = rebuild(QStringLiteral("S1"), ledger_kind::PurchaseSupplier, false);
        QCOMPARE(built.outcome, LedgerBuildResult::Built);
        QCOMPARE(rows(QStringLiteral("S1")).size(), 3);
        QCOMPARE(m_sgMI->rowCount(), 2);
        QCOMPARE(m_balances.last(), QStringLiteral("현재잔금: 24,500"));
    }

    void aPartnerWithoutVouchersLosesItsRows()
    {
        // S9 has a balance row but no voucher or payment. The rebuild then removes the old row and
        // writes none, not even the 2001-01-01 opening day, and still counts as Built.
        testdb::run(m_target, QStringLiteral("INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S9', '2023-01-01', 'MI', 5);"));
        const LedgerBuildResult built = rebuild(QStringLiteral("S9"), ledger_kind::PurchaseSupplier);
        QCOMPARE(built.outcome, LedgerBuildResult::Built);
        QVERIFY(rows(QStringLiteral("S9")).isEmpty());
        QCOMPARE(m_sgMI->rowCount(), 2);
    }

    void aFailingInsertLeavesTheOldRows()
    {
        // SET TERM changes the script's terminator so that the semicolons inside the trigger body
        // do not end the statement. The trigger refuses only S1's last day; the opening day and
        // 2024-01-05 are accepted, so a build that kept them would show up in the comparison with
        // the old rows.
        testdb::run(m_target, QStringLiteral(
            "CREATE EXCEPTION E_REFUSED 'refused by the test';\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T_REFUSE FOR SAL_JAINFO BEFORE INSERT AS BEGIN\n"
            "  IF (NEW.JYDate = '2024-01-06') THEN EXCEPTION E_REFUSED;\n"
            "END^\n"
            "SET TERM ; ^\n"));
        // The module is opened again after the schema change, so the build starts on a connection
        // made with the trigger in place.
        m_dm->OpenSqlServerStandIn(m_target);
        const QStringList before = rows(QStringLiteral("S1"));
        // Makes sure there are old rows to lose; two empty lists would compare equal and prove
        // nothing.
        QCOMPARE(before.size(), 2);

        const LedgerBuildResult built = rebuild(QStringLiteral("S1"), ledger_kind::PurchaseSupplier);
        QCOMPARE(built.outcome, LedgerBuildResult::RebuildFailed);
        QVERIFY(!built.stamp.built);
        // The count tells what is in the table after the rollback, not how many inserts went
        // through before the failure.
        QCOMPARE(built.rowsWritten, 0);
        QVERIFY2(built.message.contains(QStringLiteral("refused by the test")), qPrintable(built.message));
        // The message must close by telling the user that nothing has changed, which the next
        // check confirms in the table.
        QVERIFY(built.message.endsWith(QStringLiteral("아무것도 바뀌지 않았습니다.")));
        QCOMPARE(rows(QStringLiteral("S1")), before);
        QCOMPARE(m_sgMI->rowCount(), 2);  // no row shown that is not in the table
    }

    void aFailingSourceQueryIsThrownAndRolledBack()
    {
        // Takes away a column the payments are read from, so the failure comes from reading the
        // sources and not from writing the balances. That case reaches the caller as a DbError,
        // whereas a refused insert comes back as the RebuildFailed outcome.
        testdb::run(m_target, QStringLiteral("ALTER TABLE SAL_IGJG DROP IGTOTAMT;"));
        m_dm->OpenSqlServerStandIn(m_target);
        const QStringList before = rows(QStringLiteral("S1"));
        QVERIFY_THROWS_EXCEPTION(DbError, rebuild(QStringLiteral("S1"), ledger_kind::PurchaseSupplier));
        QCOMPARE(rows(QStringLiteral("S1")), before);
    }

    // The order of the partners is not fixed here: the test only demands that they are started in
    // the order in which they were listed.
    void allSuppliersInListOrder()
    {
        AppState state{backend::SqlServer, LedgerKind::None, {}, {}};
        QStringList listed;
        QStringList started;
        QStringList boxes;
        QString progress;
        AllPartnerRepair::Callbacks callbacks;
        // All partners are listed before the work is judged, so the list can be compared with the
        // starts and its last entry with the final state.
        callbacks.partnerListed = [&](const QString& code, const QString&) { listed << code; };
        callbacks.partnerStarting = [&](const AllPartnerRepair::Step& step) {
            started << step.code;
            boxes << step.partnerBox;
            // A failed QCOMPARE inside a callback returns from the lambda only. The test is marked
            // as failed, but the repair run continues.
            QCOMPARE(step.carriedOver, QStringLiteral("0"));
            QCOMPARE(state.PartnerCode, step.code);  // the shared state is set before the window's turn
        };
        callbacks.partnerDone = [&](const AllPartnerRepair::Step& step, const LedgerBuildResult& built) {
            QCOMPARE(built.outcome, LedgerBuildResult::Built);
            // Overwritten by each partner, so after the run it holds the text of the last step, "3
            // / 3".
            progress = step.progress;
        };
        AllPartnerRepair repair(*m_dm, state, targets(), callbacks);
        const AllPartnerRepair::Result result = repair.start(ledger_kind::PurchaseSupplier);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(listed.size(), 3);
        QCOMPARE(started, listed);
        QVERIFY(boxes.contains(QStringLiteral("(S1)첫째상회")));
        QVERIFY(boxes.contains(QStringLiteral("(S2)둘째상회")));
        QCOMPARE(result.processed, 3);
        QCOMPARE(progress, QStringLiteral("진행: 3 / 3"));
        QCOMPARE(result.outcomes.size(), size_t(3));
        QCOMPARE(result.count(AllPartnerRepair::PartnerOutcome::Changed), 3);
        QCOMPARE(state.LedgerKind, ledger_kind::PurchaseSupplier);
        // The shared state and the stamp are left on the last partner, as if that one had been
        // rebuilt by hand.
        QCOMPARE(state.PartnerCode, listed.last());
        QVERIFY(result.lastStamp.matches(listed.last(), ledger_kind::PurchaseSupplier, backend::SqlServer));
        QCOMPARE(rows(QStringLiteral("S1")).size(), 3);
        // The old 888 is not carried over: S2 starts at 0 and ends at its single voucher of 7,000.
        QCOMPARE(rows(QStringLiteral("S2")), (QStringList{"2001-01-01 MI 0 0 0 0 0", "2024-02-01 MI 0 7000 0 0 7000"}));
        QCOMPARE(rows(QStringLiteral("S3")), (QStringList{"2001-01-01 MI 0 0 0 0 0", "2024-03-01 MI 0 3000 0 0 3000"}));
    }

    void stopAfterTheFirstPartner()
    {
        AppState state{backend::SqlServer, LedgerKind::None, {}, {}};
        const QStringList codes{"S1", "S2", "S3"};
        std::map<QString, QStringList> before;
        // S3 has no balance rows yet, so its snapshot is empty. Whichever partner comes first, a
        // rebuild makes its rows differ from the snapshot.
        for (const QString& code : codes)
            before[code] = rows(code);
        // The callback needs the repair, but the repair is constructed from the callbacks. The
        // pointer is captured by reference and set before start(), so it is valid by the time
        // partnerDone runs.
        AllPartnerRepair* self = nullptr;
        QStringList done;
        AllPartnerRepair::Callbacks callbacks;
        callbacks.partnerDone = [&](const AllPartnerRepair::Step& step, const LedgerBuildResult&) {
            done << step.code;
            // The stop is asked for while the run is under way. The partner just finished still
            // counts as processed, and no further one is started.
            self->requestStop();
        };
        AllPartnerRepair repair(*m_dm, state, targets(), callbacks);
        self = &repair;
        const AllPartnerRepair::Result result = repair.start(ledger_kind::PurchaseSupplier);
        QCOMPARE(result.listed, 3);
        QCOMPARE(result.processed, 1);
        QVERIFY(result.stopped);
        QCOMPARE(done.size(), 1);
        // Only the first listed partner was rebuilt; the others keep their rows.
        for (const QString& code : codes) {
            if (code == done.first())
                QVERIFY(rows(code) != before[code]);
            else
                QCOMPARE(rows(code), before[code]);
        }
    }

    void aFailingLedgerIsListedAndTheRunGoesOn()
    {
        // The Firebird ledger statement meets the SQL Server layout: every partner's query fails, and
        // each failure is listed with the database's reason.
        AppState state{backend::Firebird, LedgerKind::None, {}, {}};
        // The module and the state must both say Firebird here, since the state's backend is what
        // selects the ledger statement.
        m_dm->OpenFirebird(m_target);
        // The callbacks are all left empty, so the run also has to work with nobody listening.
        AllPartnerRepair repair(*m_dm, state, targets(), {});
        const AllPartnerRepair::Result result = repair.start(ledger_kind::PurchaseSupplier);
        QCOMPARE(result.listed, 3);
        // Failed partners are left out of processed but do appear in outcomes, so the two counts
        // differ: 0 against 3.
        QCOMPARE(result.processed, 0);
        QVERIFY(result.error.isEmpty());  // only a lost server ends the run
        QCOMPARE(result.outcomes.size(), size_t(3));
        QCOMPARE(result.count(AllPartnerRepair::PartnerOutcome::Failed), 3);
        QVERIFY(!result.outcomes.front().reason.isEmpty());
        // With no successful build there is no partner whose ledger could be called current, so
        // the stamp stays unbuilt.
        QVERIFY(!result.lastStamp.built);
    }

    void aRolledBackRebuildIsListedAndTheRunGoesOn()
    {
        // Only S2's voucher day is refused. Its opening day is accepted by the trigger, so S2
        // keeping just the 888 row shows that the whole partner was rolled back.
        testdb::run(m_target, QStringLiteral(
            "CREATE EXCEPTION E_REFUSED 'refused by the test';\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T_REFUSE FOR SAL_JAINFO BEFORE INSERT AS BEGIN\n"
            "  IF (NEW.BuyerCD = 'S2' AND NEW.JYDate = '2024-02-01') THEN EXCEPTION E_REFUSED;\n"
            "END^\n"
            "SET TERM ; ^\n"));
        m_dm->OpenSqlServerStandIn(m_target);
        AppState state{backend::SqlServer, LedgerKind::None, {}, {}};
        QStringList listed;
        QStringList done;
        AllPartnerRepair::Callbacks callbacks;
        callbacks.partnerListed = [&](const QString& code, const QString&) { listed << code; };
        // partnerDone is called for rebuilt partners only; a failed one is found in the outcomes.
        // That is why done must equal the listed codes without S2, in the same order.
        callbacks.partnerDone = [&](const AllPartnerRepair::Step& step, const LedgerBuildResult&) { done << step.code; };
        AllPartnerRepair repair(*m_dm, state, targets(), callbacks);
        const AllPartnerRepair::Result result = repair.start(ledger_kind::PurchaseSupplier);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // Every partner but S2 was done; S2 is listed as failed with the reason and keeps its rows.
        QStringList others = listed;
        others.removeAll(QStringLiteral("S2"));
        QCOMPARE(done, others);
        QCOMPARE(result.processed, int(others.size()));
        const auto failed = std::find_if(result.outcomes.begin(), result.outcomes.end(),
                                         [](const auto& o) { return o.state == AllPartnerRepair::PartnerOutcome::Failed; });
        QVERIFY(failed != result.outcomes.end());
        QCOMPARE(failed->code, QStringLiteral("S2"));
        QVERIFY2(failed->reason.contains(QStringLiteral("refused by the test")), qPrintable(failed->reason));
        QCOMPARE(result.count(AllPartnerRepair::PartnerOutcome::Failed), 1);
        QCOMPARE(rows(QStringLiteral("S2")), QStringList{"2023-12-31 MI 0 0 0 0 888"});
    }

    // The days the repair reports changed are those between the table before the run and after it,
    // though it reads the partner's rows once (handing the same rows to the undo keeper); a second run
    // finds every partner the same.
    void changedDaysAreThoseBetweenTheTableBeforeAndAfter()
    {
        // The same opening row that a rebuild writes for S3. The repair must recognise it as
        // unchanged and count only 2024-03-01, giving 1 changed day.
        testdb::run(m_target, QStringLiteral("INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIJA) VALUES ('S3', '2001-01-01', 'MI', 0, 0);"));
        const QStringList codes{"S1", "S2", "S3"};
        std::map<QString, std::vector<StoredBalance>> before;
        for (const QString& code : codes)
            before[code] = ReadStoredBalances(*m_dm, code, ledger_kind::PurchaseSupplier, backend::SqlServer);
        std::map<QString, int> kept;
        LedgerTargets t = targets();
        // Called with the partner's old rows before they are replaced; returning true allows the
        // replacement. Only the number of rows is noted, to be compared with what the table held.
        t.keepOldRows = [&](const PartnerBalanceSnapshot& oldRows, QString*) {
            kept[oldRows.code] = static_cast<int>(oldRows.rows.size());
            return true;
        };
        AppState state{backend::SqlServer, LedgerKind::None, {}, {}};
        AllPartnerRepair repair(*m_dm, state, t, {});
        const AllPartnerRepair::Result first = repair.start(ledger_kind::PurchaseSupplier);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(first.outcomes.size(), size_t(3));
        // S1: two old days gone, three new; S2: one gone, two new; S3: its opening day the same, one new.
        const std::map<QString, int> expected{{"S1", 5}, {"S2", 3}, {"S3", 1}};
        for (const AllPartnerRepair::PartnerOutcome& o : first.outcomes) {
            const auto after = ReadStoredBalances(*m_dm, o.code, ledger_kind::PurchaseSupplier, backend::SqlServer);
            QCOMPARE(o.state, AllPartnerRepair::PartnerOutcome::Changed);
            // The reported number is checked twice: against a comparison of separate reads before
            // and after the run, and against the count worked out by hand.
            QCOMPARE(o.changedDays, ChangedDays(CompareBalances(before[o.code], after)));
            QCOMPARE(o.changedDays, expected.at(o.code));
            QCOMPARE(kept[o.code], static_cast<int>(before[o.code].size()));
        }

        const AllPartnerRepair::Result second = repair.start(ledger_kind::PurchaseSupplier);
        QCOMPARE(second.outcomes.size(), size_t(3));
        QCOMPARE(second.count(AllPartnerRepair::PartnerOutcome::Same), 3);
        // The first run handed over S1's two old rows, the second the three rows written by the
        // first. The keeper is thus asked even for a partner that turns out the same.
        QCOMPARE(kept[QStringLiteral("S1")], 3);
    }

    // Rows that could not be kept for "되돌리기" are not replaced: that partner is listed as failed with
    // the keeper's reason and the run goes on.
    void rowsThatCannotBeKeptAreNotReplaced()
    {
        const QStringList before = rows(QStringLiteral("S2"));
        LedgerTargets t = targets();
        // A refusal is a false return plus a text in *error. The text must come through as the
        // partner's reason word for word, with nothing added around it.
        t.keepOldRows = [](const PartnerBalanceSnapshot& oldRows, QString* error) {
            if (oldRows.code != QLatin1String("S2"))
                return true;
            *error = QStringLiteral("no room for the undo file");
            return false;
        };
        AppState state{backend::SqlServer, LedgerKind::None, {}, {}};
        AllPartnerRepair repair(*m_dm, state, t, {});
        const AllPartnerRepair::Result result = repair.start(ledger_kind::PurchaseSupplier);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.processed, 2);
        QCOMPARE(result.count(AllPartnerRepair::PartnerOutcome::Failed), 1);
        const auto failed = std::find_if(result.outcomes.begin(), result.outcomes.end(),
                                         [](const auto& o) { return o.state == AllPartnerRepair::PartnerOutcome::Failed; });
        QCOMPARE(failed->code, QStringLiteral("S2"));
        QCOMPARE(failed->reason, QStringLiteral("no room for the undo file"));
        QCOMPARE(rows(QStringLiteral("S2")), before);
        QCOMPARE(rows(QStringLiteral("S3")).size(), 2);
    }

    void allSelectedDoesNothing()
    {
        // The state already names a kind and a partner. start() goes by its argument, so None
        // lists nobody and S1 keeps its two old rows.
        AppState state{backend::SqlServer, ledger_kind::PurchaseSupplier, QStringLiteral("S1"), {}};
        int listed = 0;
        AllPartnerRepair::Callbacks callbacks;
        callbacks.partnerListed = [&](const QString&, const QString&) { ++listed; };
        AllPartnerRepair repair(*m_dm, state, targets(), callbacks);
        const AllPartnerRepair::Result result = repair.start(LedgerKind::None);
        QCOMPARE(result.listed, 0);
        QCOMPARE(listed, 0);
        QCOMPARE(rows(QStringLiteral("S1")).size(), 2);
    }

    // otherSide selects the rows that must stay exactly as they were, oldOwnRow an old row of the
    // rebuilt side that must disappear. The old supplier row is picked by date because new 'MI'
    // rows are written; no new row is written as 'CA', so that mark alone is enough.
    void aSharedCodeKeepsTheOtherSidesRows_data()
    {
        QTest::addColumn<LedgerKind>("kind");
        QTest::addColumn<bool>("viaRepair");  // the all-partner repair of the kind rather than one rebuild
        QTest::addColumn<QString>("otherSide");
        QTest::addColumn<QString>("oldOwnRow");
        const QString notPurchase = QStringLiteral("JAGB <> 'MI'");
        const QString purchase = QStringLiteral("JAGB = 'MI'");
        const QString oldSupplierRow = QStringLiteral("JAGB = 'MI' AND JYDate = '2023-12-31'");
        const QString oldCustomerRow = QStringLiteral("JAGB = 'CA'");
        QTest::newRow("supplier rebuilt") << ledger_kind::PurchaseSupplier << false << notPurchase << oldSupplierRow;
        QTest::newRow("customer rebuilt") << ledger_kind::SalesCustomer << false << purchase << oldCustomerRow;
        QTest::newRow("all suppliers repaired") << ledger_kind::PurchaseSupplier << true << notPurchase << oldSupplierRow;
        QTest::newRow("all customers repaired") << ledger_kind::SalesCustomer << true << purchase << oldCustomerRow;
    }

    // Customers and suppliers are numbered from separate sequences: "00001" is both here, each side
    // with its own balance rows ("CA" rows belong to the sales side).
    void aSharedCodeKeepsTheOtherSidesRows()
    {
        QFETCH(LedgerKind, kind);
        QFETCH(bool, viaRepair);
        QFETCH(QString, otherSide);
        QFETCH(QString, oldOwnRow);
        testdb::run(m_target, QStringLiteral(
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('00001', '마바유통');\n"
            "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM) VALUES ('00001', '다라상사');\n"
            "INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT) VALUES ('J9', '2024-02-01', '00001', 'MI', '', 7000, 7000);\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, MCDate, JPGB, GJGB, BUYERCD, PMAMT, TotAMT, TOTALAMT, BatelAMT, MisuAmt)\n"
            "  VALUES ('K9', '2024-02-02', 'MC', '', '00001', 9000, 9000, 9000, 9000, 9000);\n"
            "INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIMC, DIJA) VALUES ('00001', '2023-12-31', 'MI', 0, 111, 111);\n"
            "INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIMC, DIJA) VALUES ('00001', '2023-12-31', 'MC', 0, 5000, 5000);\n"
            "INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIMC, DIJA) VALUES ('00001', '2023-12-30', 'CA', 0, 3000, 3000);\n"));
        // Selects all columns, so a changed amount in a column that rows() does not read would
        // also be noticed.
        const QString otherRows =
            QStringLiteral("SELECT * FROM SAL_JAINFO WHERE BuyerCD = '00001' AND %1 ORDER BY JYDate, JAGB;").arg(otherSide);
        const QByteArray before = testdb::rawOutput(m_target, otherRows);
        // Shows that the snapshot really holds the other side's rows: 111 is the supplier's
        // amount, 5000 the customer's. An empty snapshot would equal an empty result.
        QVERIFY(before.contains(kind == ledger_kind::SalesCustomer ? "111" : "5000"));

        int written = 0;
        if (viaRepair) {
            AppState state{backend::SqlServer, LedgerKind::None, {}, {}};
            int doneFor00001 = 0;
            AllPartnerRepair::Callbacks callbacks;
            callbacks.partnerDone = [&](const AllPartnerRepair::Step& step, const LedgerBuildResult& built) {
                // The repair also goes through the fixture's partners of that kind, so only the
                // shared code is counted. It must come up once, although both sides have a partner
                // with it.
                if (step.code == QLatin1String("00001")) {
                    ++doneFor00001;
                    written = built.rowsWritten;
                }
            };
            AllPartnerRepair repair(*m_dm, state, targets(), callbacks);
            const AllPartnerRepair::Result result = repair.start(kind);
            QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
            QCOMPARE(doneFor00001, 1);
        } else {
            const LedgerBuildResult built = rebuild(QStringLiteral("00001"), kind);
            QCOMPARE(built.outcome, LedgerBuildResult::Built);
            written = built.rowsWritten;
        }
        QCOMPARE(written, 2);  // the opening day and the voucher's day
        QCOMPARE(testdb::rawOutput(m_target, otherRows), before);
        // The side rebuilt lost its old rows and holds what was written.
        TDM reader;
        // A connection of its own, so only committed rows are counted.
        reader.OpenFirebird(m_target);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM SAL_JAINFO WHERE BuyerCD = '00001' AND %1");
        QCOMPARE(reader.query(DbLink::IB_Connection1, count.arg(QStringLiteral("NOT (%1)").arg(otherSide))).value(0, 0).toInt(),
                 written);
        // The count above is not enough for the customer: two old rows ('MC' and 'CA') and two new
        // ones give the same number. This proves that the old ones are gone.
        QCOMPARE(reader.query(DbLink::IB_Connection1, count.arg(oldOwnRow)).value(0, 0).toInt(), 0);
    }

    // In whole won, 18 digits with 2 decimals leave 16 before the point. 50,000,000,000,000,000
    // has 17, yet in hundredths it is 5 * 10^18 and still fits the 64 bits Firebird stores, so the
    // build has to check the limit itself. For the sum, 110 * 9 * 10^16 = 9.9 * 10^18 passes the
    // 64-bit limit of about 9.22 * 10^18; 102 vouchers would still stay below it.
    void amountsTheColumnCannotHoldRollBack_data()
    {
        QTest::addColumn<QString>("sql");
        // The whole text is compared, so the date, the column, the amount and the limit named in
        // it are all fixed by the test.
        QTest::addColumn<QString>("message");
        // NUMERIC(18,2) holds 9,999,999,999,999,999 whole won; Firebird stores more without a word.
        QTest::newRow("beyond the column")
            << QStringLiteral("INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT) "
                              "VALUES ('J8', '2024-01-07', 'S1', 'MI', '', 50000000000000000, 50000000000000000);")
            << ledger_text::rebuildFailed(ledger_text::amountBeyondColumn(
                   QStringLiteral("2024-01-07"), QStringLiteral("DIPMAMT"), 50000000000000000LL, 9999999999999999LL));
        // 110 vouchers of 9 * 10^16 won on one date: their sum leaves 64 bits.
        QTest::newRow("a sum beyond 64 bits")
            << QStringLiteral("SET TERM ^ ;\n"
                              "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
                              "  WHILE (i < 110) DO BEGIN\n"
                              "    INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT)\n"
                              "      VALUES ('X' || :i, '2024-01-07', 'S1', 'MI', '', 90000000000000000, 90000000000000000);\n"
                              "    i = i + 1;\n"
                              "  END\n"
                              "END^\n"
                              "SET TERM ; ^\n")
            << ledger_text::rebuildFailed(ledger_text::sumTooLarge(QStringLiteral("2024-01-07")));
    }

    // Nothing of the rebuild stays: the partner keeps its old rows and the grid shows none.
    void amountsTheColumnCannotHoldRollBack()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        testdb::run(m_target, sql);
        // The snapshot covers the whole table, so a change to another partner's rows would fail
        // the test as well.
        const QByteArray before = testdb::rawOutput(m_target, QStringLiteral("SELECT * FROM SAL_JAINFO ORDER BY BuyerCD, JYDate;"));
        QVERIFY(before.contains("777"));
        const LedgerBuildResult built = rebuild(QStringLiteral("S1"), ledger_kind::PurchaseSupplier);
        QCOMPARE(built.outcome, LedgerBuildResult::RebuildFailed);
        QCOMPARE(built.message, message);
        QCOMPARE(built.rowsWritten, 0);
        QCOMPARE(m_sgMI->rowCount(), 2);
        QCOMPARE(testdb::rawOutput(m_target, QStringLiteral("SELECT * FROM SAL_JAINFO ORDER BY BuyerCD, JYDate;")), before);
    }

private:
    // The grid is bound by reference and the lambdas write to this object's fields, so call it
    // after init() and do not keep the result beyond the test. keepOldRows stays empty and
    // rebuilds run without it; a test that needs a keeper sets it on the returned value.
    LedgerTargets targets()
    {
        return LedgerTargets{*m_sgMI, {}, [this](const QString& t) { m_balances << t; },
                             [this](const QString& t) { m_memo4 = t; }, {}};
    }

    // Builds one partner's ledger the way the window would ask for it, with the code in brackets
    // as the partner text. Refused writes come back in the result, while a failing source query is
    // thrown as DbError.
    LedgerBuildResult rebuild(const QString& code, LedgerKind kind, bool cbMiss = true)
    {
        LedgerRequest request;
        request.activePage = LedgerPage::Ledger;
        request.partnerBox = QStringLiteral("(") + code + QStringLiteral(")");
        request.BackendKind = backend::SqlServer;
        request.LedgerKind = kind;
        request.PartnerCode = code;
        request.showWrittenRows = cbMiss;
        return BuildLedger(*m_dm, request, targets());
    }

    // "JYDate JAGB JIJA DIMC DIIGCash DIIG DIJA" of the partner's rows, by date.
    QStringList rows(const QString& code)
    {
        // A new connection sees only committed rows, so a build that did not commit, or a rollback
        // that left something behind, shows up here.
        TDM reader;
        reader.OpenFirebird(m_target);
        // There is no filter on JAGB: for a code shared by a customer and a supplier this would
        // return both sides mixed, so the shared-code test uses queries of its own.
        const QueryResult r = reader.query(DbLink::IB_Connection1,
            QStringLiteral("SELECT JYDate, JAGB, JIJA, DIMC, DIIGCash, DIIG, DIJA FROM SAL_JAINFO WHERE BuyerCD = ? ORDER BY JYDate"),
            {code});
        QStringList out;
        for (const QStringList& row : r.rows)
            out << row.join(QLatin1Char(' '));
        return out;
    }

    // Not reset by init(), since the number has to keep rising to give each test a new database
    // name.
    int m_databases = 0;
    // The current test's database. m_dm works on it, and the reader connections are opened on it
    // separately.
    FirebirdTarget m_target;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<GridModel> m_sgMI;
    std::unique_ptr<GridModel> m_sgMB;
    // Balance texts in the order they were sent, one for each written day.
    QStringList m_balances;
    // Holds only the last text sent; after a supplier rebuild that is the insert statement.
    QString m_memo4;
};

// Needs no GUI application, so the tests also run without a display. The .moc include has to
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RebuildFlowTest)
#include "RebuildFlowTest.moc"
