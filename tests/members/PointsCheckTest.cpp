/*
 * Checks stored member points against the sums of their vouchers, then corrects the stored values,
 * undoes the correction and compares every result with a known set of rows. The data-driven tests
 * use one set of members, written through a table of column names, so both database layouts must
 * give the same answers. A test that needs a database opens its own, runs the check, and hands the
 * differing members to the fix together with a journal. That journal is what a restore later reads
 * from its folder. Points are held as whole hundredths throughout, so comparisons are exact. The
 * temporary folder is shared by the whole class, so each journal gets a subfolder of its own.
 */
#include "TestDb.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/UndoFile.h"
#include "members/PointsCheck.h"
#include "members/PointsFix.h"
#include "members/PointsSql.h"
#include "TSqlCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using points_check::MemberPoints;
using points_check::Triple;

namespace {

// Five members, in both layouts: A1 agrees, D1 stores other values than its vouchers, N1 stores
// points but has no voucher, N2 has neither (agrees), R1 has vouchers but no points row. Points in
// hundredths where they matter: D1's 0.50 of difference is a difference.
struct Layout
{
    const char* code;
    const char* name;
    const char* left;
    const char* earned;
    const char* used;
    const char* date;
};
// Both initialisers follow the field order of Layout. All fields are const char*, so two swapped
// names would still compile and show up later as failing SQL or wrong sums.
const Layout kFirebird{"MBRCD", "MBRNM", "CURRMILE", "JRAMT", "IGJRG", "ILJA"};
const Layout kSqlServer{"MemberID", "Name", "JYMILE", "JRJYAMT", "PointAMT", "MCDate"};

// Builds the whole insert script for one layout. Only column names vary; codes, amounts and table
// names are the same, which lets one set of expected results serve both databases.
QString rows(const Layout& l)
{
    QString sql;
    const auto member = [&](const char* code, const char* name) {
        sql += QStringLiteral("INSERT INTO MBR_MEMBER (%1, %2) VALUES ('%3', '%4');\n").arg(l.code, l.name, code, QString::fromUtf8(name));
    };
    const auto points = [&](const char* code, const char* total, const char* used, const char* left) {
        // The amounts go in unquoted as numbers, while the code is quoted. The argument order is
        // total, used, left: the call for A1 writes 300, 100 and 200.
        sql += QStringLiteral("INSERT INTO MBR_MILEAGE (%1, TOTALMILE, USEMILE, %2) VALUES ('%3', %4, %5, %6);\n")
                   .arg(l.code, l.left, code, total, used, left);
    };
    // Numbers the vouchers across all members, so no two share a number or a date. It fills a
    // single digit of the date, which holds for at most nine sales; the tenth would give
    // 2024-01-010.
    int voucher = 0;
    const auto sale = [&](const char* code, const char* earned, const char* used) {
        // The substitution runs in three passes. The first fills the column names %1 to %4, the
        // next puts the same counter value into both places of %5, and the last fills %6 to %8.
        // The third sale thus gets 20240103-00001-00001 and the date 2024-01-03.
        sql += QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, %1, %2, %3, %4) VALUES ('2024010%5-00001-00001', '2024-01-0%5', '%6', %7, %8);\n")
                   .arg(l.date, l.code, l.earned, l.used).arg(++voucher).arg(code, earned, used);
    };
    member("A1", "김맞음");
    member("D1", "이다름");
    member("N1", "박무전표");
    member("N2", "최없음");
    member("R1", "정무행");
    points("A1", "300", "100", "200");
    points("D1", "1000", "0", "1000");
    points("N1", "50", "0", "50");
    // A1's two sales add up to its stored row: earned 100 + 200 = 300, used 0 + 100 = 100, left
    // 200. Changing either sale would make A1 differ and break the counts expected below.
    sale("A1", "100", "0");
    sale("A1", "200", "100");
    sale("D1", "999.50", "0");
    sale("R1", "70", "20");
    sql += QStringLiteral("COMMIT;\n");
    return sql;
}

// Takes hundredths, not points: 999.50 points are written 99950.
Triple t(qint64 earned, qint64 used, qint64 left) { return {earned, used, left}; }

} // namespace

// Lets BackendKind be stored in a QTest data column and fetched again with QFETCH.
Q_DECLARE_METATYPE(BackendKind)

// The points check and "맞추기" on the private Firebird server and on the stand-in laid out like the
// SQL Server database.
class PointsCheckTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Keeps together what a test needs for one database: the target for running scripts beside the
    // data module, the module itself, and the link its queries must name. The unique_ptr makes it
    // movable but not copyable.
    struct Db
    {
        FirebirdTarget target;
        std::unique_ptr<TDM> dm;
        DbLink link = DbLink::IB_Connection1;
    };

    // Creates and fills the database before the data module connects. The link has to match the
    // way it was opened, so the SQL Server branch replaces the default.
    Db open(BackendKind backend, const QString& name)
    {
        Db db;
        const bool fb = backend == backend::Firebird;
        db.target = testdb::create(name, {fb ? QStringLiteral("store_firebird.sql") : QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(db.target, rows(fb ? kFirebird : kSqlServer));
        db.dm = std::make_unique<TDM>();
        if (fb) {
            db.dm->OpenFirebird(db.target);
        } else {
            db.dm->OpenSqlServerStandIn(db.target);
            db.link = DbLink::ZCon;
        }
        return db;
    }

    // Drives the checker in the order it needs: prepare() gives the number of steps, each step
    // runs once in ascending order, and counts and differing members are read after the last one.
    static std::vector<MemberPoints> check(TDM& dm, BackendKind backend, points_check::Counts* counts, int batch)
    {
        points_check::Checker checker(dm, backend, batch);
        const int steps = checker.prepare();
        for (int i = 0; i < steps; ++i)
            checker.runStep(i);
        *counts = checker.counts();
        return checker.differing();
    }

    // Reads the points table as one line per member, such as A1|300.00|100.00|200.00. Sorting by
    // the code gives a fixed order, so whole lists can be compared before and after a fix.
    static QStringList stored(Db& db, BackendKind backend)
    {
        const bool fb = backend == backend::Firebird;
        const QueryResult r = db.dm->query(db.link, fb ? QStringLiteral("SELECT MBRCD, TOTALMILE, USEMILE, CURRMILE FROM MBR_MILEAGE ORDER BY 1")
                                                       : QStringLiteral("SELECT MemberID, TOTALMILE, USEMILE, JYMILE FROM MBR_MILEAGE ORDER BY 1"));
        // The values as hundredths written out, whatever decimals the database prints.
        QStringList out;
        for (const QStringList& row : r.rows) {
            QStringList values{row.at(0)};
            // Column 0 is the code, so the amounts start at 1. Text that ParsePoints refuses
            // becomes -1, one hundredth below zero, which no expected row contains, so the
            // comparison fails visibly.
            for (int c = 1; c < row.size(); ++c)
                values << points_check::PointsValue(points_check::ParsePoints(row.at(c)).value_or(-1));
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void parsesPointsExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("hundredths");
        QTest::newRow("empty is 0") << "" << true << qint64(0);
        QTest::newRow("whole") << "1234" << true << qint64(123400);
        QTest::newRow("two decimals") << "999.50" << true << qint64(99950);
        QTest::newRow("one decimal") << "0.5" << true << qint64(50);
        QTest::newRow("negative") << "-0.25" << true << qint64(-25);
        QTest::newRow("four decimals of zeros") << "12.3400" << true << qint64(1234);
        // A value finer than a hundredth is refused rather than rounded. In the refused rows the
        // hundredths column is just a filler that the test does not compare.
        QTest::newRow("a third decimal") << "1.005" << false << qint64(0);
        QTest::newRow("text") << "abc" << false << qint64(0);
        QTest::newRow("grouped") << "1,000" << false << qint64(0);
    }

    void parsesPointsExactly()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, hundredths);
        const std::optional<points_check::Points> p = points_check::ParsePoints(text);
        QCOMPARE(p.has_value(), ok);
        if (ok) {
            QCOMPARE(*p, hundredths);
            // Writing a value out and parsing it again must give the same hundredths, since
            // stored() relies on both directions.
            QCOMPARE(points_check::ParsePoints(points_check::PointsValue(*p)), p);
        }
    }

    void findsTheMembersThatDiffer_data()
    {
        QTest::addColumn<BackendKind>("backend");
        QTest::addColumn<int>("batch");
        QTest::newRow("firebird, one batch") << backend::Firebird << 500;
        // The small batch spreads the five members over several steps; the expected counts stay
        // the same, so the result must not depend on the batch size.
        QTest::newRow("firebird, batches of two") << backend::Firebird << 2;
        QTest::newRow("sql server stand-in") << backend::SqlServer << 3;
    }

    void findsTheMembersThatDiffer()
    {
        QFETCH(BackendKind, backend);
        QFETCH(int, batch);
        Db db = open(backend, QStringLiteral("pointscheck"));
        points_check::Counts counts;
        const std::vector<MemberPoints> differ = check(*db.dm, backend, &counts, batch);
        QCOMPARE(counts.members, 5);
        // N2 agrees because a missing points row counts as zeros, and so does having no vouchers.
        // Agreeing and differing members add up to all five, while the two counts that follow
        // overlap them: N2 is in both.
        QCOMPARE(counts.agree, 2);  // A1, N2
        QCOMPARE(counts.differ, 3);
        QCOMPARE(counts.withoutVouchers, 2);  // N1, N2
        QCOMPARE(counts.withoutRow, 2);       // N2, R1
        QCOMPARE(differ.size(), size_t(3));
        QCOMPARE(differ[0].code, QStringLiteral("D1"));
        QCOMPARE(differ[0].name, QStringLiteral("이다름"));
        QCOMPARE(differ[0].stored, t(100000, 0, 100000));
        QCOMPARE(differ[0].vouchers, t(99950, 0, 99950));
        QCOMPARE(differ[1].code, QStringLiteral("N1"));
        QCOMPARE(differ[1].vouchers, t(0, 0, 0));
        QCOMPARE(differ[1].voucherCount, 0);
        QCOMPARE(differ[2].code, QStringLiteral("R1"));
        QVERIFY(!differ[2].hasRow);
        // R1's single sale earned 70 and used 20, which leaves 50; in hundredths that is 7000,
        // 2000 and 5000.
        QCOMPARE(differ[2].vouchers, t(7000, 2000, 5000));

        GridModel grid(1, 1);
        points_check::ShowDiffering(grid, differ);
        QCOMPARE(grid.rowCount(), 4);
        // After code and name come three groups of earned, used and left: stored, from vouchers,
        // and stored minus vouchers. For D1 that is 1,000 - 999.5 = 0.5.
        QCOMPARE(grid.rowTexts(1).mid(0, 11), (QStringList{"D1", "이다름", "1,000", "0", "1,000", "999.5", "0", "999.5", "0.5", "0", "0.5"}));
        // The column comes first in cell(), so this is the third listed member, R1, the one
        // without a points row.
        QCOMPARE(grid.cell(11, 3), QStringLiteral("없음"));
    }

    // "맞추기" writes the vouchers' values, makes the missing row, keeps the way back, and the way
    // back restores exactly what was there.
    void fixAndUndo_data()
    {
        QTest::addColumn<BackendKind>("backend");
        QTest::newRow("firebird") << backend::Firebird;
        QTest::newRow("sql server stand-in") << backend::SqlServer;
    }

    void fixAndUndo()
    {
        QFETCH(BackendKind, backend);
        Db db = open(backend, QStringLiteral("pointsfix"));
        const QStringList before = stored(db, backend);
        points_check::Counts counts;
        const std::vector<MemberPoints> differ = check(*db.dm, backend, &counts, 500);
        // One folder per backend, because LoadLastUndo searches a folder and the data rows share
        // m_folder.
        const QString folder = m_folder.filePath(QStringLiteral("fix-%1").arg(int(backend)));
        points_fix::UndoJournal journal(folder, backend, db.dm->placeOf(db.link));
        for (const MemberPoints& m : differ)
            QCOMPARE(points_fix::FixMember(*db.dm, backend, m, journal).outcome, points_fix::Outcome::Fixed);
        // N1 has no vouchers, so its row is set to zeros and not removed. R1 gains a row, and N2,
        // which agreed, still has none.
        QCOMPARE(stored(db, backend), (QStringList{"A1|300.00|100.00|200.00", "D1|999.50|0.00|999.50", "N1|0.00|0.00|0.00",
                                                   "R1|70.00|20.00|50.00"}));
        check(*db.dm, backend, &counts, 500);
        QCOMPARE(counts.differ, 0);
        QCOMPARE(journal.memberCount(), 3);
        QVERIFY(QFile::exists(journal.path()));

        QString error;
        const std::optional<points_fix::LoadedUndo> undo = points_fix::LoadLastUndo(folder, &error);
        QVERIFY2(undo, qPrintable(error));
        // Another database is refused whole.
        const points_fix::RestoreResult other = points_fix::RestoreUndo(
            *db.dm, backend == backend::Firebird ? backend::SqlServer : backend::Firebird, *undo);
        QVERIFY(!other.refusal.isEmpty());
        const points_fix::RestoreResult restored = points_fix::RestoreUndo(*db.dm, backend, *undo);
        QVERIFY(restored.refusal.isEmpty());
        QCOMPARE(restored.restored, 3);
        // Equality with the first reading also proves that the row made for R1 is gone again, as
        // it had none before.
        QCOMPARE(stored(db, backend), before);
        // A restored journal is found under a new suffix, and the folder then offers nothing to
        // load, so the same undo cannot be applied a second time.
        QVERIFY(QFile::exists(journal.path() + QStringLiteral(".restored")));
        QVERIFY(!points_fix::LoadLastUndo(folder, &error));
    }

    // A run over many members writes each member once (plus the folds), not the whole file again for
    // each: ten times the members, about ten times the bytes; and a run broken off keeps them all.
    void theUndoFileGrowsWithTheMembers()
    {
        // Returns the bytes written for one run after loading it back. Failures end in qFatal
        // because the QTest check macros leave with a plain return, which does not compile in a
        // lambda that returns a value.
        const auto run = [&](int members, bool finished) {
            // BytesWritten() is a running total, so the cost of this run is the difference between
            // two readings.
            const qint64 before = undo_file::BytesWritten();
            const QString folder = m_folder.filePath(QStringLiteral("many-%1").arg(members));
            points_fix::UndoJournal journal(folder, backend::Firebird, QStringLiteral("127.0.0.1:/db/store.fdb"));
            QString error;
            for (int i = 0; i < members; ++i) {
                // In both triples left equals earned minus used: for i = 12 the first is 1200, 12,
                // 1188 and the second 1200, 0, 1200.
                const points_fix::UndoMember m{QStringLiteral("M%1").arg(i, 7, 10, QLatin1Char('0')), i % 3 != 0,
                                               {points_check::Points(i * 100), points_check::Points(i), points_check::Points(i * 99)}, {points_check::Points(i * 100), points_check::Points(0), points_check::Points(i * 100)}};
                if (!journal.add(m, &error))
                    qFatal("%s", qPrintable(error));
            }
            if (finished)
                journal.finish();
            const qint64 written = undo_file::BytesWritten() - before;
            const std::optional<points_fix::LoadedUndo> undo = points_fix::LoadLastUndo(folder, &error);
            // The count and the last code together show that the tail of the run was loaded too.
            if (!undo || undo->run.members.size() != size_t(members) || undo->run.members.back().code != QStringLiteral("M%1").arg(members - 1, 7, 10, QLatin1Char('0')))
                qFatal("the run of %d members did not load whole: %s", members, qPrintable(error));
            return written;
        };
        const qint64 small = run(300, true);
        const qint64 large = run(3000, true);
        QVERIFY(small > 0);
        // Growth in step with the members gives a ratio near 10, while rewriting the whole file
        // for each member would give about 100. The limit of 15 leaves room for the folds.
        QVERIFY2(double(large) / double(small) < 15, qPrintable(QStringLiteral("300 members wrote %1 bytes, 3000 wrote %2").arg(small).arg(large)));
        // The byte count is ignored here; the test is the load inside run(), done without finish()
        // having been called.
        run(1000, false);
    }

    // A member whose row or vouchers changed after the check is left alone, and so is one a restore
    // would overwrite.
    void changesSinceTheCheckAreRefused()
    {
        const BackendKind backend = backend::Firebird;
        Db db = open(backend, QStringLiteral("pointschanged"));
        points_check::Counts counts;
        const std::vector<MemberPoints> differ = check(*db.dm, backend, &counts, 500);
        // One change for each kind of refusal, in the order of the differing members: D1's row is
        // altered, N1 gets a voucher, and R1 gets a row where the check had found none.
        testdb::run(db.target, QStringLiteral("UPDATE MBR_MILEAGE SET USEMILE = 5 WHERE MBRCD = 'D1';\n"
                                              "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MBRCD, JRAMT, IGJRG) VALUES ('20240301-00001-00001', '2024-03-01', 'N1', 10, 0);\n"
                                              "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('R1', 1, 1, 0);\nCOMMIT;\n"));
        points_fix::UndoJournal journal(m_folder.filePath(QStringLiteral("changed")), backend, db.dm->placeOf(db.link));
        QCOMPARE(points_fix::FixMember(*db.dm, backend, differ[0], journal).outcome, points_fix::Outcome::RowChanged);
        QCOMPARE(points_fix::FixMember(*db.dm, backend, differ[1], journal).outcome, points_fix::Outcome::VouchersChanged);
        QCOMPARE(points_fix::FixMember(*db.dm, backend, differ[2], journal).outcome, points_fix::Outcome::RowChanged);
        // A refused member must leave no entry, or a later restore would act on a member that was
        // never fixed.
        QCOMPARE(journal.memberCount(), 0);
        QCOMPARE(stored(db, backend), (QStringList{"A1|300.00|100.00|200.00", "D1|1000.00|5.00|1000.00", "N1|50.00|0.00|50.00",
                                                   "R1|1.00|1.00|0.00"}));

        // Fixed, then changed again by the store: the restore leaves that member as it is now.
        const std::vector<MemberPoints> again = check(*db.dm, backend, &counts, 500);
        // A separate folder keeps this run apart from the first journal, so LoadLastUndo finds the
        // second run.
        points_fix::UndoJournal second(m_folder.filePath(QStringLiteral("changed2")), backend, db.dm->placeOf(db.link));
        for (const MemberPoints& m : again)
            QCOMPARE(points_fix::FixMember(*db.dm, backend, m, second).outcome, points_fix::Outcome::Fixed);
        testdb::run(db.target, QStringLiteral("UPDATE MBR_MILEAGE SET CURRMILE = 1 WHERE MBRCD = 'D1';\nCOMMIT;\n"));
        QString error;
        const points_fix::RestoreResult restored =
            points_fix::RestoreUndo(*db.dm, backend, *points_fix::LoadLastUndo(m_folder.filePath(QStringLiteral("changed2")), &error));
        QCOMPARE(restored.refused.size(), 1);
        QVERIFY(restored.refused.first().startsWith(QStringLiteral("D1: ")));
        // D1, N1 and R1 all differ in the second check, so with D1 refused two are restored. One
        // refused member does not stop the others.
        QCOMPARE(restored.restored, static_cast<int>(again.size()) - 1);
    }

    // Checks syntax alone: the statements go to the T-SQL parser as text and no database is
    // opened.
    void sqlServerStatementsParse()
    {
        const BackendKind s = backend::SqlServer;
        const QStringList problems = tsqlSyntaxErrors({points_sql::memberCodes(s), points_sql::membersInRange(s),
                                                       points_sql::voucherSumsInRange(s), points_sql::memberWithRow(s),
                                                       points_sql::voucherSumsOfMember(s), points_sql::updateIfUnchanged(s),
                                                       points_sql::insertRow(s), points_sql::updateRow(s), points_sql::deleteRow(s)});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

// Runs with a QCoreApplication and no GUI, which is enough here because GridModel is used without
// a view.
QTEST_GUILESS_MAIN(PointsCheckTest)
#include "PointsCheckTest.moc"
