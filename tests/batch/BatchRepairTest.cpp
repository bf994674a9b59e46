/*
 * Starts the real program in a fresh temporary folder for each test function and judges it from
 * outside. init() creates and seeds the database, then makes the folder, copies the program into
 * it and writes the two settings files, in that order because the settings carry the database's
 * server, path and password. A test then calls run(), which blocks until the program ends, and
 * compares its exit code, output, report workbook and undo folder with the stored rows read back
 * from the database. The exit codes expected here are 0 for a finished run, 1 when a partner
 * failed and 2 when the program could not start.
 */
#include "TestDb.h"
#include "ledger/SupplierFixture.h"
#include "WorkbookReadBack.h"

#include "core/DataModule.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program run as a scheduled job would run it: copied into a folder beside its settings files,
// started with --repair against the test server, judged by its exit code, its report workbook, its
// log and what it left in the database.
class BatchRepairTest : public QObject
{
    Q_OBJECT

private:
    // Assigned anew by init(), so a test may change it, as aLostServerCannotStart() does with the
    // server, without affecting the next one.
    FirebirdTarget m_db;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString inDir(const QString& name) const { return m_dir->filePath(name); }

    // Can be called again after init() to replace the settings: opening with WriteOnly truncates
    // the old file. Both files are flushed and closed when the QFile objects go out of scope, so
    // they are complete before run() starts the program.
    void writeSettings(const QString& appName)
    {
        QFile env(inDir(QStringLiteral("Environment.ini")));
        QVERIFY(env.open(QIODevice::WriteOnly));
        // The arg() call with several strings fills all places in one pass, so a percent sign
        // inside a path or server name is not taken for another placeholder.
        env.write(QStringLiteral("[SYSTEM]\r\nAPPName=%1\r\nDBSvrIP=%2\r\nDBPathDB=%3\r\n\r\n[SYSTEMLogin]\r\nUSERID=999\r\n")
                      .arg(appName, m_db.server, m_db.path)
                      .toUtf8());
        QFile own(inDir(QStringLiteral("KivoAdd.ini")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(QStringLiteral("[Firebird]\r\nUser=SYSDBA\r\nPassword=%1\r\n").arg(m_db.password).toUtf8());
    }

    struct Run
    {
        // Stays -1 when the program did not end normally, which no test expects, so a crash or a
        // timeout cannot pass for one of the exit codes 0, 1 or 2.
        int code = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList& arguments)
    {
        QProcess program;
        program.setWorkingDirectory(m_dir->path());
        program.start(inDir(QStringLiteral("kivoadd")), arguments);
        Run r;
        // Waits at most two minutes. A program that could not be started also ends up here, and
        // the caller gets code -1 with empty output.
        if (!program.waitForFinished(120000)) {
            program.kill();
            return r;
        }
        // exitCode() means something only after a normal exit, so a crash is mapped to -1.
        r.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        r.out = QString::fromUtf8(program.readAllStandardOutput());
        r.err = QString::fromUtf8(program.readAllStandardError());
        return r;
    }

    // Reads the database on each call, so a list taken before a run can be compared with one taken
    // after it. An entry reads partner/day/balance, for example "S3/2024-03-03/3000".
    QStringList balances() { return StoredDailyBalances(m_db); }

    // The report's partner column and outcome column, row by row after the heading.
    QStringList reportRows(const QString& path)
    {
        const QJsonObject book = readWorkbookBack(path);
        QStringList out;
        const QJsonArray rows = book.value(QStringLiteral("cells")).toArray();
        // Starts at 1 to pass over the heading. Going through QVariant turns a number cell into
        // text as well as a string cell, and a row comes out as "S1/다름".
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonArray cells = rows.at(r).toArray();
            out << cells.at(0).toObject().value(QStringLiteral("v")).toVariant().toString() + QLatin1Char('/') +
                       cells.at(2).toObject().value(QStringLiteral("v")).toVariant().toString();
        }
        return out;
    }

private slots:
    void init()
    {
        // The seed gives each partner a different case. S2 and S3 have a voucher of 2000 and 3000
        // but a stored day of 2019 with 222 and 333, which no voucher explains; S1 has neither a
        // voucher nor a stored day. The expected lists in the tests below rest on these numbers.
        m_db = testdb::create(QStringLiteral("batchrepair"));
        testdb::run(m_db, QStringLiteral(
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S1', '첫째상회', '1');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S2', '둘째상회', '1');\n"
            "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S3', '셋째상회', '1');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240302-00001-00001', '2024-03-02', 'S2', '둘째상회', 2000, 2000, '입고');\n"
            "INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
            "  VALUES ('20240303-00001-00001', '2024-03-03', 'S3', '셋째상회', 3000, 3000, '입고');\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2019-01-01', 'MI', 'S2', '둘째상회', 0, 222);\n"
            "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2019-01-01', 'MI', 'S3', '셋째상회', 0, 333);\n"));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // KIVOADD_PROGRAM is a string macro that must be defined when this test is compiled. The
        // copy has to lie in the same folder as the settings files, and the undo folder is looked
        // for there too.
        QVERIFY(QFile::copy(QStringLiteral(KIVOADD_PROGRAM), inDir(QStringLiteral("kivoadd"))));
        writeSettings(QStringLiteral("KIVOII.exe"));
    }

    // Dropping the QTemporaryDir deletes the folder with the program, settings, reports and undo
    // files. Qt Test calls this after a failed test too.
    void cleanup() { m_dir.reset(); }

    // Without --record the Firebird run says what would change and writes nothing. S1 has no
    // voucher and no stored day: "기록" would write its opening day, so it differs too.
    void firebirdReportsWithoutWriting()
    {
        // Taken before the run, so that the comparison below shows that no stored balance was
        // added, removed or altered.
        const QStringList before = balances();
        const Run r = run({QStringLiteral("--repair"), QStringLiteral("매입처"), QStringLiteral("--report"),
                           inDir(QStringLiteral("결과.xlsx")), QStringLiteral("--log"), inDir(QStringLiteral("run.log"))});
        // Differences alone do not make the exit code 1; here all three partners differ and the
        // code is still 0.
        QCOMPARE(r.code, 0);
        QCOMPARE(balances(), before);
        QCOMPARE(reportRows(inDir(QStringLiteral("결과.xlsx"))),
                 (QStringList{"S1/다름", "S2/다름", "S3/다름"}));
        QFile log(inDir(QStringLiteral("run.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after the last line break, which would otherwise
        // make the count 5 instead of 4. The lines follow the partners' order, so index 1 is S2.
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);  // one a partner and the counts
        QVERIFY2(lines.at(1).contains(QStringLiteral("(S2)둘째상회")), qPrintable(lines.at(1)));
        QVERIFY2(lines.last().contains(QStringLiteral("기록하지 않았습니다")), qPrintable(lines.last()));
        // Either state is accepted: no undo folder at all, or one with nothing in it.
        QVERIFY(!QDir(inDir(QStringLiteral("undo"))).exists() || QDir(inDir(QStringLiteral("undo"))).isEmpty());
    }

    // With --record each differing partner is recorded in a transaction of its own; one that the
    // database refuses fails alone, keeps its rows, and makes the exit code 1.
    void recordingGoesOnPastAFailingPartner()
    {
        // The trigger refuses new SAL_JAINFO rows of S2 alone and leaves the other partners free.
        // SET TERM changes the script's terminator to ^ while the trigger is defined, because its
        // body contains semicolons that would otherwise end the statement too early.
        testdb::run(m_db, QStringLiteral(
            "CREATE EXCEPTION REFUSED 'refused for the test';\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER REFUSE_S2 FOR SAL_JAINFO BEFORE INSERT AS BEGIN\n"
            "  IF (NEW.BUYERCD = 'S2') THEN EXCEPTION REFUSED;\n"
            "END^\n"
            "SET TERM ; ^\n"));
        // Names the partner kind as "MI", where the test above uses "매입처"; both reach the same
        // three partners. No --log is given, so the failure is looked for in the standard output.
        const Run r = run({QStringLiteral("--repair"), QStringLiteral("MI"), QStringLiteral("--record"),
                           QStringLiteral("--report"), inDir(QStringLiteral("r.xlsx"))});
        QCOMPARE(r.code, 1);
        // S1 gains its opening day with 0. S3 loses the unexplained 333 and gets an opening day
        // and 3000 from its voucher. S2 still has its 222, and S3, which comes after it, was
        // recorded all the same.
        QCOMPARE(balances(), (QStringList{"S1/2001-01-01/0", "S2/2019-01-01/222", "S3/2001-01-01/0", "S3/2024-03-03/3000"}));
        QCOMPARE(reportRows(inDir(QStringLiteral("r.xlsx"))), (QStringList{"S1/변경", "S2/실패", "S3/변경"}));
        QVERIFY2(r.out.contains(QStringLiteral("(S2)둘째상회 실패")), qPrintable(r.out));
        // One undo file is expected for the whole run, although two partners were changed.
        QCOMPARE(QDir(inDir(QStringLiteral("undo"))).entryList({QStringLiteral("*.json")}, QDir::Files).size(), 1);
    }

    // The points check reads: the members whose stored points differ are listed, nothing is written.
    void pointsCheckListsTheMembersThatDiffer()
    {
        // A1 agrees: its sale gives 300 and uses 100, as stored. D1 has 1000 stored against a sale
        // of 999.50, so half a point must count as a difference and not be rounded away.
        testdb::run(m_db, QStringLiteral(
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('A1', '김맞음');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('D1', '이다름');\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('A1', 300, 100, 200);\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('D1', 1000, 0, 1000);\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, JRAMT, IGJRG) VALUES ('20240101-00001-00001', '2024-01-01', 'A1', 300, 100);\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, JRAMT, IGJRG) VALUES ('20240102-00001-00001', '2024-01-02', 'D1', 999.50, 0);\n"));
        const Run r = run({QStringLiteral("--points-check"), QStringLiteral("--report"), inDir(QStringLiteral("p.xlsx"))});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("(D1)이다름")), qPrintable(r.out));
        QVERIFY2(!r.out.contains(QStringLiteral("(A1)")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("회원 2명: 맞음 1명, 다름 1명")), qPrintable(r.out));
        const QJsonArray rows = readWorkbookBack(inDir(QStringLiteral("p.xlsx"))).value(QStringLiteral("cells")).toArray();
        QCOMPARE(rows.size(), 2);  // the heading and D1
        QCOMPARE(rows.at(1).toArray().at(0).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("D1"));
        // Reads the stored value through a connection of the test's own. It must still be 1000,
        // not the 999.50 that the sale gives; the cast makes the text free of decimals.
        TDM reader;
        reader.OpenFirebird(m_db);
        QCOMPARE(reader.query(DbLink::IB_Connection1, QStringLiteral("SELECT CAST(TOTALMILE AS INTEGER) FROM MBR_MILEAGE WHERE MBRCD = 'D1'"))
                     .value(0, 0),
                 QStringLiteral("1000"));
    }

    void couldNotStart_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        // The settings are good in this row, so the refusal comes from the arguments. The next row
        // turns this round: usable arguments with an APPName that leads to no database.
        QTest::newRow("bad arguments") << QStringLiteral("KIVOII.exe") << QStringList{"--repair", "회원"}
                                       << QStringLiteral("알 수 없습니다");
        QTest::newRow("no database named") << QStringLiteral("Other.exe") << QStringList{"--repair", "MC"}
                                           << QStringLiteral("APPName");
    }
    void couldNotStart()
    {
        QFETCH(QString, appName);
        QFETCH(QStringList, arguments);
        // Replaces what init() wrote and must come before run(), since the program is handed its
        // settings through these files.
        writeSettings(appName);
        const Run r = run(arguments);
        QCOMPARE(r.code, 2);
        QFETCH(QString, said);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        // A start that fails must not leave this settings file behind in the program's folder.
        QVERIFY(!QFile::exists(inDir(QStringLiteral("NetDBServer.ini"))));
    }

    void aLostServerCannotStart()
    {
        // The part after the slash is the port in Firebird's host/port notation. The path and
        // password stay valid, so the unreachable server is the one thing wrong.
        m_db.server = QStringLiteral("127.0.0.1/1");  // nothing listens there
        writeSettings(QStringLiteral("KIVOII.exe"));
        const Run r = run({QStringLiteral("--repair"), QStringLiteral("MC")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("데이터베이스를 열 수 없습니다")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(m_db.password), "the password must not be shown");
    }
};

// Uses QCoreApplication, so the test runs without a display. The class is declared in a .cpp file,
// which is why the generated .moc has to be included after it.
QTEST_GUILESS_MAIN(BatchRepairTest)
#include "BatchRepairTest.moc"
