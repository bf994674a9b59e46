/*
 * Rewrites a partner's balance rows in a Firebird test database and checks that the earlier rows
 * can be brought back. The path is SnapshotBalances, then UndoJournal::add, which writes a file in
 * the journal folder, then the rewrite, then LoadLastUndo and RestoreUndo. The snapshot has to
 * come before the rewrite, or the file would hold the new rows. WriteRecord is tested as well,
 * since it does the snapshot and the rewrite itself when given a journal. The tests share one
 * connection and one folder, and init() renews the database and empties the folder before each of
 * them.
 */
#include "TestDb.h"

#include "core/DataModule.h"
#include "core/Settings.h"
#include "ledger/BalanceRecords.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerSql.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Supplier S1's rows (side MI) and a customer of the same code (side MC), with a NULL amount and a
// Korean name, which a restore must give back as they were.
const char* const kRows = R"(
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA, IGCASH) VALUES ('2001-01-01', 'MI', 'S1', '한빛유통', 0, 0, NULL);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA, IGCASH) VALUES ('2024-03-01', 'MI', 'S1', '한빛유통', 0, 1234.50, 70);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2024-03-01', 'MC', 'S1', '한빛문구', 0, 999);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2024-03-01', 'MI', 'S2', '바다물산', 0, 555);
)";

// Returns the whole table as text, one string per row, so that two states can be compared at once.
// The fixed sort order is needed because a restore inserts rows anew and may change their physical
// order.
QStringList everyRow(TDM& dm)
{
    QStringList out;
    const QueryResult r = dm.query(DbLink::IB_Connection1,
                                   QStringLiteral("SELECT * FROM SAL_JAINFO ORDER BY BUYERCD, JAGB, SALEDT"));
    for (const QStringList& row : r.rows)
        out << row.join(QLatin1Char('|'));
    return out;
}

// What a rewrite does to the partner's side: its rows replaced by one new row.
void rewrite(TDM& dm, const QString& code)
{
    // The side is MI to match the supplier delete below. With another side the old rows would go
    // and the new one would land beside rows that were never touched.
    BalanceRow row;
    row.SALEDT = QStringLiteral("2024-04-01");
    row.JAGB = QStringLiteral("MI");
    row.BUYERCD = code;
    row.BUYERNM = QStringLiteral("새이름");
    row.DIJA = 42;
    // The delete has to run first; after the insert it would remove the new row as well.
    dm.execute(DbLink::IB_Connection1, ledger_sql::firebirdBalanceDelete(ledger_kind::PurchaseSupplier), {code});
    dm.execute(DbLink::IB_Connection1, ledger_sql::firebirdBalanceInsert(), row.params());
}

} // namespace

// The way back from a rewrite: the old rows kept in a file of one run, and put back exactly, side
// by side and partner by partner; never into another database.
class BalanceUndoTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() for each test, while m_dm stays the same object and is reconnected.
    FirebirdTarget m_db;
    TDM m_dm;
    QTemporaryDir m_folder;
    // Numbers the databases, so that no two tests of this run share a name.
    int m_round = 0;

private slots:
    void init()
    {
        // A database of each test's own: the last one may still be open.
        m_dm.CloseFirebird();
        m_db = testdb::create(QStringLiteral("balanceundo%1").arg(++m_round));
        testdb::run(m_db, QString::fromUtf8(kRows));
        m_dm.OpenFirebird(m_db);
        // Removes journal files of earlier tests, which LoadLastUndo would otherwise find. The
        // folder itself goes too, so a test that writes a file there directly has to create it
        // first.
        QDir(m_folder.path()).removeRecursively();
    }

    void restoresTheRunsPartnersExactly()
    {
        const QStringList before = everyRow(m_dm);
        // The journal is tied to the database it was opened for, and RestoreUndo compares that
        // name later.
        UndoJournal journal(m_folder.path(), backend::Firebird, UndoDatabaseName(m_dm, DbLink::IB_Connection1));
        QString error;
        // Both partners go into one journal, and so into one run that is restored together.
        for (const char* code : {"S1", "S2"}) {
            QVERIFY2(journal.add(SnapshotBalances(m_dm, DbLink::IB_Connection1, backend::Firebird, QString::fromLatin1(code),
                                                  ledger_kind::PurchaseSupplier),
                                 &error),
                     qPrintable(error));
            rewrite(m_dm, QString::fromLatin1(code));
        }
        QVERIFY(QFile::exists(journal.path()));
        // Makes sure the rewrite really changed something; otherwise the comparison after the
        // restore would prove nothing.
        QVERIFY(everyRow(m_dm) != before);

        const std::optional<LoadedUndo> undo = LoadLastUndo(m_folder.path(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->run.partners.size(), size_t(2));
        const RestoreResult result = RestoreUndo(m_dm, DbLink::IB_Connection1, *undo);
        QVERIFY2(result.refusal.isEmpty() && result.failures.isEmpty(), qPrintable(result.refusal + result.failures.join(';')));
        // Counts partners and not rows: S1 has two MI rows and S2 one, yet the result is 2.
        QCOMPARE(result.restored, 2);
        // Covers the MC row of S1 too, which neither the rewrite nor the restore may touch.
        QCOMPARE(everyRow(m_dm), before);
        // Restored once: the run is not offered again.
        QVERIFY(!LoadLastUndo(m_folder.path(), &error));
        // No run and no error means there is nothing to undo. A damaged file also gives no run,
        // but with an error text.
        QVERIFY(error.isEmpty());
    }

    // S9 has no rows at first, and that empty state is worth recording: restoring it deletes the
    // row that the rewrite added and still counts as one partner restored.
    void aPartnerWithoutRowsGetsNoneBack()
    {
        UndoJournal journal(m_folder.path(), backend::Firebird, UndoDatabaseName(m_dm, DbLink::IB_Connection1));
        QString error;
        QVERIFY(journal.add(SnapshotBalances(m_dm, DbLink::IB_Connection1, backend::Firebird, QStringLiteral("S9"),
                                             ledger_kind::PurchaseSupplier),
                            &error));
        rewrite(m_dm, QStringLiteral("S9"));
        const std::optional<LoadedUndo> undo = LoadLastUndo(m_folder.path(), &error);
        QVERIFY2(undo, qPrintable(error));
        const RestoreResult result = RestoreUndo(m_dm, DbLink::IB_Connection1, *undo);
        QCOMPARE(result.restored, 1);
        QCOMPARE(m_dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM SAL_JAINFO WHERE BUYERCD = 'S9'")).value(0, 0),
                 QStringLiteral("0"));
    }

    void refusedInAnotherDatabase()
    {
        UndoJournal journal(m_folder.path(), backend::Firebird, UndoDatabaseName(m_dm, DbLink::IB_Connection1));
        QString error;
        QVERIFY(journal.add(SnapshotBalances(m_dm, DbLink::IB_Connection1, backend::Firebird, QStringLiteral("S1"),
                                             ledger_kind::PurchaseSupplier),
                            &error));
        // Filled with the same rows as the first database, so the contents give no hint that it is
        // the wrong one.
        const FirebirdTarget other = testdb::create(QStringLiteral("balanceundo_other%1").arg(m_round));
        testdb::run(other, QString::fromUtf8(kRows));
        TDM otherDm;
        otherDm.OpenFirebird(other);
        // Gives a wrongly accepted restore something to change. Without it the old rows would be
        // put back over identical ones and the comparison below would pass.
        rewrite(otherDm, QStringLiteral("S1"));
        const QStringList otherRows = everyRow(otherDm);

        const std::optional<LoadedUndo> undo = LoadLastUndo(m_folder.path(), &error);
        QVERIFY(undo);
        const RestoreResult result = RestoreUndo(otherDm, DbLink::IB_Connection1, *undo);
        // A refusal applies to the run as a whole, so no partner is restored and the table stays
        // as it was.
        QVERIFY(!result.refusal.isEmpty());
        QCOMPARE(result.restored, 0);
        QCOMPARE(everyRow(otherDm), otherRows);
        // Still there for the database it belongs to.
        QVERIFY(LoadLastUndo(m_folder.path(), &error));
    }

    void aDamagedFileIsReportedNotUsed()
    {
        // init() removed the folder, and opening a file for writing does not create its parent.
        QVERIFY(QDir().mkpath(m_folder.path()));
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("20990101-000000-000-00.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A column name that would change the insert statement.
        const QJsonObject partner{{"code", "S1"},
                                  {"kind", 3},
                                  {"columns", QJsonArray{"JIJA) VALUES (1); DROP TABLE X; --"}},
                                  {"rows", QJsonArray{QJsonArray{"1"}}}};
        const QJsonObject run{{"backend", "firebird"}, {"database", "x"}, {"partners", QJsonArray{partner}}};
        file.write(QJsonDocument(run).toJson());
        // Closed before loading, so that the buffered text is on disk when LoadLastUndo reads it.
        file.close();
        QString error;
        QVERIFY(!LoadLastUndo(m_folder.path(), &error));
        // The error text sets this apart from an empty folder, where the user has nothing to be
        // told.
        QVERIFY(!error.isEmpty());
    }

    void recordKeepsTheOldRowsFirst()
    {
        // WriteRecord with a journal: the file holds what was there before the rows were replaced.
        AppState state;
        state.BackendKind = backend::Firebird;
        state.LedgerKind = ledger_kind::PurchaseSupplier;
        state.PartnerCode = QStringLiteral("S1");
        state.PartnerName = QStringLiteral("한빛유통");
        const QStringList before = everyRow(m_dm);
        UndoJournal journal(m_folder.path(), backend::Firebird, UndoDatabaseName(m_dm, DbLink::IB_Connection1));
        // A single opening row replaces the two MI rows of S1, so the restore has both a row to
        // remove and rows to bring back.
        BalanceRow opening;
        opening.SALEDT = QStringLiteral("2001-01-01");
        opening.JAGB = QStringLiteral("MI");
        opening.BUYERCD = QStringLiteral("S1");
        // WriteRecord takes the snapshot itself; the test never calls SnapshotBalances or add().
        const RecordResult written = WriteRecord(m_dm, state, {opening}, &journal);
        QVERIFY2(written.written, qPrintable(written.message));
        QCOMPARE(journal.partnerCount(), 1);
        QString error;
        const RestoreResult result = RestoreUndo(m_dm, DbLink::IB_Connection1, *LoadLastUndo(m_folder.path(), &error));
        QCOMPARE(result.restored, 1);
        QCOMPARE(everyRow(m_dm), before);
    }

    // The old rows may be replaced only once they are kept, so a failing journal has to stop
    // WriteRecord before it touches the table.
    void aJournalThatCannotBeWrittenStopsTheRecord()
    {
        AppState state;
        state.BackendKind = backend::Firebird;
        state.LedgerKind = ledger_kind::PurchaseSupplier;
        state.PartnerCode = QStringLiteral("S1");
        const QStringList before = everyRow(m_dm);
        // A file where the folder should be.
        const QString blocked = QDir(m_folder.path()).filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(m_folder.path()));
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The path names an ordinary file, so no journal file can be created beneath it.
        UndoJournal journal(blocked, backend::Firebird, UndoDatabaseName(m_dm, DbLink::IB_Connection1));
        const RecordResult written = WriteRecord(m_dm, state, {}, &journal);
        QVERIFY(!written.written);
        // The message must mention the undo step, so the user learns that it was not the balance
        // write that failed.
        QVERIFY(written.message.contains(QStringLiteral("되돌리기")));
        QCOMPARE(everyRow(m_dm), before);
    }
};

QTEST_GUILESS_MAIN(BalanceUndoTest)
#include "BalanceUndoTest.moc"
