/*
 * Checks the two steps that read a command line: IsBatch decides between window and batch run, and
 * Parse turns the arguments into a Request or an error. The tables hold one command line per row,
 * without the program name, and no repair is started.
 */
#include "batch/BatchArguments.h"

#include <QTest>

// The command line of a run without a window: what starts one, what it asks for, what is refused.
class BatchArgumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void batchOrWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("batch");
        QTest::newRow("no arguments: the window") << QStringList{} << false;
        // Having an argument isn't enough to start a batch run; a bare number still opens the
        // window.
        QTest::newRow("the store product's start argument: the window") << QStringList{QStringLiteral("999")} << false;
        QTest::newRow("repair") << QStringList{QStringLiteral("--repair"), QStringLiteral("MC")} << true;
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << true;
        QTest::newRow("help, Windows' way") << QStringList{QStringLiteral("/?")} << true;
    }
    void batchOrWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, batch);
        // The local bool has the same name as the namespace. This compiles because a name before
        // :: is looked up only among namespaces and types.
        QCOMPARE(batch::IsBatch(arguments), batch);
    }

    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("log");
        // The kinds are compared as ints, matching the column type. In refused rows the 0 and the
        // empty strings just fill the columns and are not compared.
        const int mc = int(ledger_kind::SalesCustomer), mi = int(ledger_kind::PurchaseSupplier);
        QTest::newRow("Korean kind") << QStringList{"--repair", "매출처"} << false << mc << false << QString() << QString();
        QTest::newRow("code kind, any case, with everything")
            << QStringList{"--repair", "mi", "--record", "--report", "r.xlsx", "--log", "run.log"} << false << mi << true
            << QStringLiteral("r.xlsx") << QStringLiteral("run.log");
        QTest::newRow("options before the kind")
            << QStringList{"--log", "a.log", "--repair", "매입처"} << false << mi << false << QString() << QStringLiteral("a.log");
        QTest::newRow("unknown kind") << QStringList{"--repair", "회원"} << true << 0 << false << QString() << QString();
        QTest::newRow("kind missing") << QStringList{"--repair"} << true << 0 << false << QString() << QString();
        // An option name is not taken as the missing file name: --log after --report makes the
        // line an error, not a report called --log.
        QTest::newRow("report without a name")
            << QStringList{"--repair", "MC", "--report", "--log", "x"} << true << 0 << false << QString() << QString();
        QTest::newRow("report not a workbook")
            << QStringList{"--repair", "MC", "--report", "r.csv"} << true << 0 << false << QString() << QString();
        QTest::newRow("record without a repair") << QStringList{"--record"} << true << 0 << false << QString() << QString();
        QTest::newRow("unknown option") << QStringList{"--repair", "MC", "--force"} << true << 0 << false << QString() << QString();
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        const batch::Request r = batch::Parse(arguments);
        // A non-empty error is the sign of a refusal, so callers must test it before they use the
        // other fields.
        QCOMPARE(!r.error.isEmpty(), refused);
        if (refused)
            return;
        QCOMPARE(r.mode, batch::Request::Mode::Repair);
        // QTEST compares a value with the named column of the current row, which saves a QFETCH
        // for each.
        QTEST(int(r.kind), "kind");
        QTEST(r.record, "record");
        QTEST(r.report, "report");
        QTEST(r.log, "log");
    }

    // Help takes over even when it comes last, after a complete repair request, so asking for help
    // never starts a repair.
    void helpWinsAndIsKorean()
    {
        const batch::Request r = batch::Parse({QStringLiteral("--repair"), QStringLiteral("MC"), QStringLiteral("--help")});
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.mode, batch::Request::Mode::Help);
        QVERIFY(batch::HelpText().contains(QStringLiteral("끝 코드")));
    }
};

// The guiless main creates just a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(BatchArgumentsTest)
#include "BatchArgumentsTest.moc"
