/*
 * Runs the path from vouchers to stored balances against a real Firebird database: build a ledger,
 * shift it by a carried-over amount, record it in SAL_JAINFO and read the rows back. The build
 * helper keeps the stamp and the partner rows of the last ledger in members, and ApplyCarriedOver
 * and RecordBalances then work on those, so a recording test has to call build first. What was
 * stored is checked through a separate connection or as raw output, so that only committed data
 * counts. The refusal tests compare the stored rows before and after, because a failed recording
 * must leave them as they were.
 */
#include "TestDb.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "ledger/BalanceRecords.h"
#include "ledger/CarriedOver.h"
#include "ledger/LedgerBuilder.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"
#include "members/MemberLedger.h"

#include <QTest>

#include <memory>

namespace {

// A supplier with three dates (two equal vouchers on the second) and a payment; a customer with a
// balance adjustment, a sale and a receipt; a member with two vouchers.
const char* kFixture = R"(
INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('M001', '한빛문구');
INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM) VALUES ('C001', '가나상사');
INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, DEPTNM, MIAMT, BPAMT, TOTALAMT, IGCASH, IGCARD, IGJRG, DCAMT, CUTAMT, JPNY)
  VALUES ('20240102-00001-00001', '2024-01-02', 'M001', '한빛문구', '', 100000, 0, 100000, 10000, 0, 0, 0, 0, '복사지');
INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, DEPTNM, MIAMT, BPAMT, TOTALAMT, IGCASH, IGCARD, IGJRG, DCAMT, CUTAMT, JPNY)
  VALUES ('20240105-00001-00001', '2024-01-05', 'M001', '한빛문구', '', 20000, 0, 20000, 0, 0, 0, 1000, 0, '볼펜');
INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, DEPTNM, MIAMT, BPAMT, TOTALAMT, IGCASH, IGCARD, IGJRG, DCAMT, CUTAMT, JPNY)
  VALUES ('20240105-00001-00002', '2024-01-05', 'M001', '한빛문구', '', 20000, 0, 20000, 0, 0, 0, 1000, 0, '볼펜');
INSERT INTO SAL_IGJG (JPNO, IOGB, ILJA, BUYERCD, BUYERNM, DEPTNM, IGCASH, IGCARD, IGBANK, IGEE, DCAMT, CUTAMT, TOTALAMT)
  VALUES ('20240107-00001-00001', 'JG', '2024-01-07', 'M001', '한빛문구', '', 30000, 0, 0, 0, 0, 0, 30000);
INSERT INTO SAL_SALEMASTER (JPNO, ILJA, JPGB, BUYERCD, BUYERNM, DEPTNM, SALEAMT, BPAMT, TOTALAMT, IGCASH, IGCARD, IGJRG, DCAMT, CUTAMT, JPNY)
  VALUES ('20240110-00001-00001', '2024-01-10', 'MJMC', 'C001', '가나상사', '', 50000, 0, 50000, 20000, 0, 0, 0, 0, '납품');
INSERT INTO SAL_IGJG (JPNO, IOGB, ILJA, BUYERCD, BUYERNM, DEPTNM, IGCASH, IGCARD, IGBANK, IGEE, DCAMT, CUTAMT, TOTALAMT)
  VALUES ('20240112-00001-00001', 'IG', '2024-01-12', 'C001', '가나상사', '', 10000, 0, 0, 0, 0, 0, 10000);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, DIJA)
  VALUES ('2024-01-08', 'MC', 'C001', '가나상사', 0, 0, 0, 0, 0, 0, 70000);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, DIJA)
  VALUES ('2024-01-10', 'MC', 'C001', '가나상사', 70000, 50000, 0, 20000, 0, 0, 100000);
INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, TOTALAMT, JRAMT, IGJRG, IGCASH, IGCARD, DCAMT, CUTAMT, JPNY, CRTID, CRTDT)
  VALUES ('20240103-00002-00001', '2024-01-03', 'B001', 12000, 120, 0, 12000, 0, 0, 0, '빵', '관리자', '2024-01-03 10:00:00');
INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, TOTALAMT, JRAMT, IGJRG, IGCASH, IGCARD, DCAMT, CUTAMT, JPNY, CRTID, CRTDT)
  VALUES ('20240104-00002-00001', '2024-01-04', 'B001', 3000, 30, 100, 2900, 0, 0, 0, '우유', '관리자', '2024-01-04 11:00:00');
)";

// The text of the partner box for M001, which is the supplier that init puts into m_state. It is
// also the default argument of build.
QString supplierBox() { return ledger_text::partnerBox(QStringLiteral("M001"), QStringLiteral("한빛문구")); }

} // namespace

// Qt Test runs all the test functions on one object, so members outlive a single test. The
// database, connection, grids, memo text and state are renewed by init, but m_stamp and m_ledger
// keep their values until the next build.
class LedgerFlowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh database per test: one test's rows, triggers or locks never reach another.
        m_dm.reset();
        // The counter gives each test and each data row a database name of its own: ledgerflow1,
        // ledgerflow2 and so on.
        m_target = testdb::create(QStringLiteral("ledgerflow%1").arg(++m_databases));
        // Has to be set before OpenFirebird receives the target. With one second, the test that
        // meets a locked row gets its refusal quickly instead of waiting long for the other
        // transaction.
        m_target.lockTimeoutSeconds = 1;
        testdb::run(m_target, QString::fromUtf8(kFixture));
        m_dm = std::make_unique<TDM>();
        m_dm->OpenFirebird(m_target);
        m_sgMI = std::make_unique<GridModel>(2, 31);
        m_sgMB = std::make_unique<GridModel>(2, 14);
        // Emptied so that the customer test cannot pass on SQL text left by an earlier test.
        m_memo4.clear();
        m_state = AppState{backend::Firebird, ledger_kind::PurchaseSupplier, QStringLiteral("M001"), QStringLiteral("한빛문구")};
    }

    void supplierLedgerFromTheDatabase()
    {
        const LedgerBuildResult built = build();
        QCOMPARE(built.outcome, LedgerBuildResult::Built);
        QVERIFY(built.stamp.matches(QStringLiteral("M001"), ledger_kind::PurchaseSupplier, backend::Firebird));
        const GridModel& g = *m_sgMI;
        // The five rows are the header, a row for the carried-over amount that is still blank, and
        // three dates.
        QCOMPARE(g.rowCount(), 5);
        QVERIFY(g.cell(0, 1).isEmpty());
        // In these rows the balance in column 14 is column 2 plus column 5 less column 13. Here
        // that is 0 + 100,000 - 0 = 100,000: the 10,000 in cash is listed in column 6, but column
        // 13 stays 0 and the balance is not reduced.
        QCOMPARE(g.rowTexts(2).mid(0, 15), (QStringList{"2024-01-02", "복사지", "0", "100,000", "0", "100,000", "10,000", "0",
                                                        "0", "0", "0", "0", "0", "0", "100,000"}));
        // Two equal vouchers of one date both count.
        QCOMPARE(g.rowTexts(3).mid(0, 15), (QStringList{"2024-01-05", "", "100,000", "40,000", "0", "40,000", "0", "0", "0",
                                                        "0", "0", "2,000", "0", "0", "140,000"}));
        // The payment's description is a bound value: its Korean text came back whole.
        QCOMPARE(g.rowTexts(4).mid(0, 15), (QStringList{"2024-01-07", "외상지급", "140,000", "0", "0", "0", "30,000", "0", "0",
                                                        "0", "0", "0", "0", "30,000", "110,000"}));
    }

    // Switches the state to a customer before building, since build takes kind and partner code
    // from m_state while the box text comes in as an argument.
    void customerLedgerFromTheDatabase()
    {
        m_state.LedgerKind = ledger_kind::SalesCustomer;
        m_state.PartnerCode = QStringLiteral("C001");
        const LedgerBuildResult built = build(ledger_text::partnerBox(QStringLiteral("C001"), QStringLiteral("가나상사")));
        QCOMPARE(built.outcome, LedgerBuildResult::Built);
        const GridModel& g = *m_sgMI;
        // There is no blank carried-over row here: the header is followed directly by the
        // adjustment and the two later dates.
        QCOMPARE(g.rowCount(), 4);
        // This row comes from the stored SAL_JAINFO row of 2024-01-08, a date without a voucher.
        // Its stored DIJA of 70,000 appears both as the amount brought in and as the balance.
        QCOMPARE(g.rowTexts(1).mid(0, 15), (QStringList{"2024-01-08", "잔금조정", "70,000", "0", "0", "0", "0", "0", "0", "0",
                                                        "0", "0", "0", "0", "70,000"}));
        // The stored row of this date, with its DIJA of 100,000, does not show up as an
        // adjustment, because the date has a sale. The expected row starts from 0: 0 + 50,000 -
        // 20,000 = 30,000.
        QCOMPARE(g.rowTexts(2).mid(0, 15), (QStringList{"2024-01-10", "납품", "0", "50,000", "0", "50,000", "20,000", "0", "0",
                                                        "0", "0", "0", "0", "20,000", "30,000"}));
        QCOMPARE(g.rowTexts(3).mid(0, 15), (QStringList{"2024-01-12", "외상수금", "30,000", "0", "0", "0", "10,000", "0", "0",
                                                        "0", "0", "0", "0", "10,000", "20,000"}));
        // The text arrives through the memo callback in targets(), which shows that the build
        // reports the SQL it used for customers.
        QCOMPARE(m_memo4, ledger_sql::firebirdCustomerLedger());
    }

    void memberLedgerFromTheDatabase()
    {
        LedgerRequest request;
        request.activePage = LedgerPage::Member;
        // The blanks around the code are part of the test: the member's vouchers must be found all
        // the same.
        request.memberCode = QStringLiteral(" B001 ");
        request.BackendKind = backend::Firebird;
        request.LedgerKind = ledger_kind::Member;
        const LedgerBuildResult built = BuildLedger(*m_dm, request, targets());
        QCOMPARE(built.outcome, LedgerBuildResult::Built);
        const GridModel& g = *m_sgMB;
        // The rows are the header, one for each of the two vouchers, and a closing row with the
        // totals.
        QCOMPARE(g.rowCount(), 4);
        QCOMPARE(g.cell(2, 1), QStringLiteral("빵"));
        // A running figure: JRAMT 120 from the first voucher plus 30 from the second, less the
        // IGJRG of 100, leaves 50. The closing row repeats this as 150, 100 and 50.
        QCOMPARE(g.cell(6, 2), QStringLiteral("50"));
        QCOMPARE(g.cell(11, 2), QStringLiteral("3,000"));
        QCOMPARE(g.rowTexts(3).mid(4, 3), (QStringList{"150", "100", "50"}));
    }

    void entryGuardChangesNothing_data()
    {
        // The page travels through the data table as an int and is cast back to LedgerPage in the
        // test.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("buyerBox");
        QTest::addColumn<QString>("memberBox");
        // The box that does not belong to the active page is filled in both cases, so the guard
        // has to look at the page to know which box matters. A box holding only spaces counts as
        // empty.
        QTest::newRow("ledger tab, empty partner box") << int(LedgerPage::Ledger) << QStringLiteral("   ") << QStringLiteral("B001");
        QTest::newRow("member tab, empty member box") << int(LedgerPage::Member) << supplierBox() << QString();
    }

    // An empty box must stop the build before it touches either grid. The "old" markers would
    // reveal a cleared or rewritten cell, and the row count of 2 is the one init created.
    void entryGuardChangesNothing()
    {
        QFETCH(int, page);
        QFETCH(QString, buyerBox);
        QFETCH(QString, memberBox);
        m_sgMI->setCell(0, 1, QStringLiteral("old"));
        m_sgMB->setCell(0, 1, QStringLiteral("old"));
        // The outcome must not depend on the ledger kind, so both kinds are tried on each page.
        // PartnerCode is filled as well, which shows that a known partner does not make up for an
        // empty box.
        for (LedgerKind kind : {ledger_kind::Member, ledger_kind::PurchaseSupplier}) {
            LedgerRequest request;
            request.activePage = static_cast<LedgerPage>(page);
            request.partnerBox = buyerBox;
            request.memberCode = memberBox;
            request.BackendKind = backend::Firebird;
            request.LedgerKind = kind;
            request.PartnerCode = QStringLiteral("M001");
            QCOMPARE(BuildLedger(*m_dm, request, targets()).outcome, LedgerBuildResult::Unchanged);
            QCOMPARE(m_sgMI->cell(0, 1), QStringLiteral("old"));
            QCOMPARE(m_sgMB->cell(0, 1), QStringLiteral("old"));
            QCOMPARE(m_sgMI->rowCount(), 2);
        }
    }

    void recordWritesOpeningRowAndDates()
    {
        build();
        // The amount may be typed with thousands separators. The same text goes to
        // ApplyCarriedOver and then to RecordBalances, so that the opening row agrees with the
        // shifted dates.
        QVERIFY(ApplyCarriedOver(m_ledger, QStringLiteral("50,000"), backend::Firebird).applied);
        const RecordResult result = RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("50,000"));
        QVERIFY2(result.written, qPrintable(result.message));
        QCOMPARE(result.rows, 4);
        // The opening row carries the fixed date 2001-01-01 and ends on 50000. Each later row
        // starts where the one before ended: 50000 + 100000 = 150000, then + 40000 = 190000, then
        // - 30000 = 160000. The DCAMT of 2000 is stored but does not lower the balance.
        QCOMPARE(balances(QStringLiteral("M001")),
                 (QStringList{"2001-01-01 MI 한빛문구 0 0 0 0 50000", "2024-01-02 MI 한빛문구 50000 100000 0 0 150000",
                              "2024-01-05 MI 한빛문구 150000 40000 2000 0 190000",
                              "2024-01-07 MI 한빛문구 190000 0 0 30000 160000"}));
        // Another program reads the name as code page 949 bytes.
        QVERIFY(testdb::rawOutput(m_target, QStringLiteral("SELECT BUYERNM FROM SAL_JAINFO WHERE BUYERCD = 'M001';"))
                    .contains(QByteArray("\xC7\xD1\xBA\xFB", 4)));  // 한빛

        // Recording again replaces the rows rather than adding to them.
        QVERIFY(ApplyCarriedOver(m_ledger, QStringLiteral("0"), backend::Firebird).applied);
        QVERIFY(RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("0")).written);
        QCOMPARE(balances(QStringLiteral("M001")).size(), 4);
        QCOMPARE(balances(QStringLiteral("M001")).last(), QStringLiteral("2024-01-07 MI 한빛문구 140000 0 0 30000 110000"));
        // Rows of other partners stay.
        QCOMPARE(balances(QStringLiteral("C001")).size(), 2);
    }

    // Recording replaces old rows with new ones, so a failure in the middle must undo the whole
    // step. The second attempt uses 0 where the first used 50000, which makes any row that slipped
    // through differ from the old ones.
    void failingInsertLeavesAllOldRows()
    {
        build();
        QVERIFY(ApplyCarriedOver(m_ledger, QStringLiteral("50000"), backend::Firebird).applied);
        QVERIFY(RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("50000")).written);
        const QStringList before = balances(QStringLiteral("M001"));

        // The trigger refuses just one of the four rows, so the other inserts are not blocked by
        // it. SET TERM changes the statement terminator, because the trigger body contains
        // semicolons of its own.
        testdb::run(m_target, QStringLiteral(
            "CREATE EXCEPTION E_REFUSED 'refused by the test';\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T_REFUSE FOR SAL_JAINFO BEFORE INSERT AS BEGIN\n"
            "  IF (NEW.SALEDT = '2024-01-05') THEN EXCEPTION E_REFUSED;\n"
            "END^\n"
            "SET TERM ; ^\n"));
        // Opens a new connection, so the recording runs on one that was made after the trigger
        // existed.
        m_dm->CloseFirebird();
        m_dm->OpenFirebird(m_target);

        QVERIFY(ApplyCarriedOver(m_ledger, QStringLiteral("0"), backend::Firebird).applied);
        const RecordResult result = RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("0"));
        QVERIFY(!result.written);
        // The message has three parts that are checked separately: the fixed opening, the
        // database's own reason and the assurance that nothing changed.
        QVERIFY2(result.message.startsWith(QStringLiteral("기록하지 못했습니다: ")), qPrintable(result.message));
        QVERIFY2(result.message.contains(QStringLiteral("refused by the test")), qPrintable(result.message));
        QVERIFY(result.message.endsWith(QStringLiteral("아무것도 바뀌지 않았습니다.")));
        QCOMPARE(balances(QStringLiteral("M001")), before);
    }

    void rowsLockedByAnotherProgramAreLeftAlone()
    {
        build();
        QVERIFY(RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("0")).written);
        const QStringList before = balances(QStringLiteral("M001"));

        // Plays the other program through a second connection. Its update stays uncommitted, so
        // Firebird keeps the row of 2024-01-05 locked against other writers until the rollback
        // below.
        TDM storeProduct;
        storeProduct.OpenFirebird(m_target);
        storeProduct.begin(DbLink::IB_Connection1);
        storeProduct.execute(DbLink::IB_Connection1, QStringLiteral("UPDATE SAL_JAINFO SET BUYERNM = ? WHERE BUYERCD = ? AND SALEDT = ?"),
                             {QStringLiteral("잠금"), QStringLiteral("M001"), QStringLiteral("2024-01-05")});

        const RecordResult result = RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("1000"));
        QVERIFY(!result.written);
        // The lock conflict must come back as the dedicated text about rows in use and not as the
        // general failure message with the database error.
        QCOMPARE(result.message, ledger_text::rowsInUse());
        // Ends the other transaction first, which also discards its change of name, so the
        // comparison sees the rows as they were recorded before.
        storeProduct.rollback(DbLink::IB_Connection1);
        QCOMPARE(balances(QStringLiteral("M001")), before);
    }

    // Each case departs from the ledger built for supplier M001 on Firebird in a single point, and
    // names the message expected for it.
    void refusals_data()
    {
        QTest::addColumn<QString>("partnerCode");
        QTest::addColumn<LedgerKind>("ledgerKind");
        QTest::addColumn<BackendKind>("backendKind");
        QTest::addColumn<QString>("zan");
        QTest::addColumn<QString>("message");
        QTest::newRow("another partner chosen on a product tab")
            << QStringLiteral("C001") << ledger_kind::PurchaseSupplier << backend::Firebird << QStringLiteral("0")
            << ledger_text::staleLedger();
        QTest::newRow("another kind") << QStringLiteral("M001") << ledger_kind::SalesCustomer << backend::Firebird
                                      << QStringLiteral("0") << ledger_text::staleLedger();
        QTest::newRow("carried-over not a whole number") << QStringLiteral("M001") << ledger_kind::PurchaseSupplier
                                                         << backend::Firebird << QStringLiteral("-")
                                                         << ledger_text::badCarriedOver(QStringLiteral("-"));
        // The last three cases also disagree with the stamp of the built ledger, yet each expects
        // its own message instead of the one for a stale ledger. Those checks therefore have to
        // come before the comparison with the stamp.
        QTest::newRow("SQL Server: the rebuild wrote already") << QStringLiteral("M001") << ledger_kind::PurchaseSupplier
                                                               << backend::SqlServer << QStringLiteral("0")
                                                               << ledger_text::sqlServerWritesOnBuild();
        QTest::newRow("no partner") << QString() << ledger_kind::PurchaseSupplier << backend::Firebird << QStringLiteral("0")
                                    << ledger_text::nothingToRecord();
        QTest::newRow("a member") << QStringLiteral("M001") << ledger_kind::Member << backend::Firebird << QStringLiteral("0")
                                  << ledger_text::nothingToRecord();
    }

    void refusals()
    {
        QFETCH(QString, partnerCode);
        QFETCH(LedgerKind, ledgerKind);
        QFETCH(BackendKind, backendKind);
        QFETCH(QString, zan);
        QFETCH(QString, message);
        build();
        // The state changes only after build. Set earlier, it would go into the request, and the
        // stamp would then belong to the changed state.
        m_state.PartnerCode = partnerCode;
        m_state.LedgerKind = ledgerKind;
        m_state.BackendKind = backendKind;
        const RecordResult result = RecordBalances(*m_dm, m_state, m_ledger, m_stamp, zan);
        QVERIFY(!result.written);
        QCOMPARE(result.message, message);
        // The fixture has no balance rows for M001 and two for C001, so these counts show that
        // nothing was written or removed.
        QVERIFY(balances(QStringLiteral("M001")).isEmpty());
        QCOMPARE(balances(QStringLiteral("C001")).size(), 2);
    }

    // The rows in m_ledger are still there and complete. The empty stamp alone has to be enough to
    // refuse them.
    void aLedgerThatFailedHalfwayCannotBeRecorded()
    {
        build();
        // The partner search keeps no stamp when the build throws.
        m_stamp = {};
        const RecordResult result = RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("0"));
        QVERIFY(!result.written);
        QCOMPARE(result.message, ledger_text::staleLedger());
    }

    // The catalogue says NUMERIC(18,2): 9,999,999,999,999,999 whole won. Amounts beyond it used to be
    // stored wrapped (10^17 as -84,467,440,737,095,516.16) while the step reported success.
    void amountsBeyondTheColumnWriteNothing_data()
    {
        QTest::addColumn<QString>("zan");
        QTest::addColumn<bool>("shifted");  // the carried-over entry itself takes the amount
        QTest::addColumn<QString>("message");
        // Sixteen digits before the decimal point, as 18 digits less 2 decimals leave. The wrapped
        // figure above comes from storing hundredths in 64 bits: 10^17 becomes 10^19, and taking
        // off 2^64 leaves -8,446,744,073,709,551,616 hundredths.
        const qint64 limit = 9999999999999999;
        // The list covers an amount written with commas, the largest signed 64-bit integer, a
        // negative amount and a number too long for 64 bits. The message quotes each one as it was
        // typed.
        for (const char* zan : {"100,000,000,000,000,000", "9,223,372,036,854,775,807", "-100000000000000000",
                                "99999999999999999999"})
            QTest::newRow(zan) << QString::fromLatin1(zan) << false
                               << ledger_text::carriedOverBeyondColumn(QString::fromLatin1(zan), limit);
        // The entry fits, but the ledger's balances shifted by it do not.
        QTest::newRow("a shifted balance") << QStringLiteral("9,999,999,999,990,000") << true
                                           << ledger_text::recordFailed(ledger_text::amountBeyondColumn(
                                                  QStringLiteral("2024-01-02"), QStringLiteral("DIJA"),
                                                  10000000000090000LL, limit));
    }

    void amountsBeyondTheColumnWriteNothing()
    {
        QFETCH(QString, zan);
        QFETCH(bool, shifted);
        QFETCH(QString, message);
        QCOMPARE(qlonglong(CarriedOverLimit(*m_dm)), 9999999999999999LL);
        build();
        QVERIFY(ApplyCarriedOver(m_ledger, QStringLiteral("50,000"), backend::Firebird).applied);
        // Stores rows that a faulty attempt could damage; without them, the comparison at the end
        // would hold between two empty tables.
        QVERIFY(RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("50,000")).written);
        const QByteArray before = allBalanceRows();
        QVERIFY(before.contains("50000"));

        // The limit is passed as a function, here one that asks the open database through
        // CarriedOverLimit.
        const CarriedOverResult shift =
            ApplyCarriedOver(m_ledger, zan, backend::Firebird, [this] { return CarriedOverLimit(*m_dm); });
        QCOMPARE(shift.applied, shifted);
        // Called even where the shift was refused, so RecordBalances has to reject the amount by
        // itself and cannot rely on the earlier step.
        const RecordResult result = RecordBalances(*m_dm, m_state, m_ledger, m_stamp, zan);
        QVERIFY(!result.written);
        QCOMPARE(result.message, message);
        QCOMPARE(allBalanceRows(), before);
    }

    void aSharedCodeKeepsTheOtherSidesRows_data()
    {
        QTest::addColumn<LedgerKind>("kind");
        QTest::addColumn<QString>("otherSide");  // condition on the rows that must stay byte for byte
        QTest::addColumn<QString>("oldOwnRow");  // condition on an old row of the side rewritten
        // Each side owns its rows by JAGB: 'MI' is the supplier's, and everything else is the
        // customer's. The third column picks an old row that must be gone after recording, which
        // for the customer is the 'CA' row.
        QTest::newRow("the supplier rewritten") << ledger_kind::PurchaseSupplier << QStringLiteral("JAGB <> 'MI'")
                                                << QStringLiteral("JAGB = 'MI' AND SALEDT = '2023-12-31'");
        QTest::newRow("the customer rewritten") << ledger_kind::SalesCustomer << QStringLiteral("JAGB = 'MI'")
                                                << QStringLiteral("JAGB = 'CA'");
    }

    // Customers and suppliers are numbered from separate sequences: "00001" is both here, each side
    // with its own balance rows ("CA" rows belong to the sales side).
    void aSharedCodeKeepsTheOtherSidesRows()
    {
        QFETCH(LedgerKind, kind);
        QFETCH(QString, otherSide);
        QFETCH(QString, oldOwnRow);
        testdb::run(m_target, QStringLiteral(
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('00001', '마바유통');\n"
            "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM) VALUES ('00001', '다라상사');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, DEPTNM, MIAMT, BPAMT, TOTALAMT, IGCASH, IGCARD, IGJRG, DCAMT, CUTAMT, JPNY)\n"
            "  VALUES ('20240201-00001-00009', '2024-02-01', '00001', '마바유통', '', 7000, 0, 7000, 0, 0, 0, 0, 0, '생선');\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, JPGB, BUYERCD, BUYERNM, DEPTNM, SALEAMT, BPAMT, TOTALAMT, IGCASH, IGCARD, IGJRG, DCAMT, CUTAMT, JPNY)\n"
            "  VALUES ('20240202-00001-00009', '2024-02-02', 'MJMC', '00001', '다라상사', '', 9000, 0, 9000, 0, 0, 0, 0, 0, '문구');\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, DIJA)\n"
            "  VALUES ('2023-12-31', 'MI', '00001', '마바유통', 0, 0, 0, 0, 0, 0, 111);\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, DIJA)\n"
            "  VALUES ('2023-12-31', 'MC', '00001', '다라상사', 0, 5000, 0, 0, 0, 0, 5000);\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, DIJA)\n"
            "  VALUES ('2023-12-30', 'CA', '00001', '다라상사', 0, 3000, 0, 0, 0, 0, 3000);\n"));
        const bool customer = kind == ledger_kind::SalesCustomer;
        m_state = AppState{backend::Firebird, kind, QStringLiteral("00001"),
                           customer ? QStringLiteral("다라상사") : QStringLiteral("마바유통")};
        build(ledger_text::partnerBox(m_state.PartnerCode, m_state.PartnerName));
        // The customer's ledger takes no balance adjustment from the supplier's rows.
        for (int r = 1; r < m_sgMI->rowCount(); ++r)
            QVERIFY2(m_sgMI->cell(14, r) != QStringLiteral("111"), qPrintable(m_sgMI->rowTexts(r).join(QLatin1Char(' '))));

        const QString otherRows =
            QStringLiteral("SELECT * FROM SAL_JAINFO WHERE BUYERCD = '00001' AND %1 ORDER BY SALEDT, JAGB;").arg(otherSide);
        const QByteArray before = testdb::rawOutput(m_target, otherRows);
        // Makes sure that the other side really has a row to lose: 111 for the supplier, 5000 for
        // the customer.
        QVERIFY(before.contains(customer ? "111" : "5000"));

        const RecordResult result = RecordBalances(*m_dm, m_state, m_ledger, m_stamp, QStringLiteral("0"));
        QVERIFY2(result.written, qPrintable(result.message));
        QCOMPARE(testdb::rawOutput(m_target, otherRows), before);
        // The side rewritten lost its old rows and holds what was recorded.
        const QueryResult own = m_dm->query(DbLink::IB_Connection1,
            QStringLiteral("SELECT COUNT(*) FROM SAL_JAINFO WHERE BUYERCD = '00001' AND NOT (%1)").arg(otherSide));
        // Counts the rows of the rewritten side. Equality with the number recorded leaves no room
        // for an old row beside the new ones.
        QCOMPARE(own.value(0, 0).toInt(), result.rows);
        const QueryResult old = m_dm->query(DbLink::IB_Connection1,
            QStringLiteral("SELECT COUNT(*) FROM SAL_JAINFO WHERE BUYERCD = '00001' AND %1").arg(oldOwnRow));
        QCOMPARE(old.value(0, 0).toInt(), 0);
    }

private:
    // Every SAL_JAINFO row, every column, as another program reads it.
    QByteArray allBalanceRows()
    {
        return testdb::rawOutput(m_target, QStringLiteral("SELECT * FROM SAL_JAINFO ORDER BY BUYERCD, JAGB, SALEDT;"));
    }

    // Connects the builder to the test's own grids and memo text. The callbacks capture this
    // object and use its current members, so init can replace the grids between tests. The two
    // empty entries are callbacks these tests have no use for.
    LedgerTargets targets()
    {
        return LedgerTargets{*m_sgMI,
                             [this](const QString& code, bool withHeader) { BuildMemberLedger(*m_dm, backend::Firebird, code, withHeader, *m_sgMB); },
                             {}, [this](const QString& text) { m_memo4 = text; }, {}};
    }

    // Builds a partner ledger from m_state and keeps what recording needs later. The box text is
    // separate from the state, so a test for another partner has to change both.
    LedgerBuildResult build(const QString& box = supplierBox())
    {
        LedgerRequest request;
        request.activePage = LedgerPage::Ledger;
        request.partnerBox = box;
        request.BackendKind = m_state.BackendKind;
        request.LedgerKind = m_state.LedgerKind;
        request.PartnerCode = m_state.PartnerCode;
        const LedgerBuildResult built = BuildLedger(*m_dm, request, targets());
        // An unchanged outcome means that no new ledger was built, so the stamp and rows of the
        // earlier one stay valid.
        if (built.outcome != LedgerBuildResult::Unchanged) {
            m_stamp = built.stamp;
            m_ledger = built.partnerLedger;
        }
        return built;
    }

    // The partner's SAL_JAINFO rows as "SALEDT JAGB BUYERNM JIJA PMIAMT1 DCAMT IGTOTAMT DIJA", by date.
    QStringList balances(const QString& code)
    {
        // Reads through a connection of its own, which sees only what has been committed. Rows
        // still pending in m_dm would not appear.
        TDM reader;
        reader.OpenFirebird(m_target);
        const QueryResult r = reader.query(DbLink::IB_Connection1,
            QStringLiteral("SELECT SALEDT, JAGB, BUYERNM, JIJA, PMIAMT1, DCAMT, IGTOTAMT, DIJA FROM SAL_JAINFO "
                           "WHERE BUYERCD = ? ORDER BY SALEDT"), {code});
        QStringList out;
        for (const QStringList& row : r.rows)
            out << row.join(QLatin1Char(' '));
        return out;
    }

    int m_databases = 0;
    FirebirdTarget m_target;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<GridModel> m_sgMI;
    std::unique_ptr<GridModel> m_sgMB;
    QString m_memo4;
    AppState m_state;
    // Tells which partner, kind and backend m_ledger was built for. RecordBalances compares it
    // with m_state and refuses when they differ.
    LedgerStamp m_stamp;
    PartnerLedgerRows m_ledger;  // as the tab keeps it
};

// Only data and grid models are used here, no widgets, so the test runs without a window system.
QTEST_GUILESS_MAIN(LedgerFlowTest)
#include "LedgerFlowTest.moc"
