#include "TestDb.h"

#include "core/DataModule.h"
#include "core/Settings.h"
#include "ledger/BalanceColumns.h"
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

#include <memory>

namespace {

// Supplier S1's rows (side MI) and a customer of the same code (side MC), with a NULL amount and a
// Korean name, which a restore must give back as they were.
const char* const kRows = R"(
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA, IGCASH) VALUES ('2001-01-01', 'MI', 'S1', '한빛유통', 0, 0, NULL);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA, IGCASH) VALUES ('2024-03-01', 'MI', 'S1', '한빛유통', 0, 1234.50, 70);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2024-03-01', 'MC', 'S1', '한빛문구', 0, 999);
INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2024-03-01', 'MI', 'S2', '바다물산', 0, 555);
)";

// The same partners in the SQL Server layout, on the stand-in.
const char* const kStandInRows = R"(
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIPMAMT, DIJA) VALUES ('S1', '2001-01-01', 'MI', 0, 0, 0);
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIPMAMT, DIJA) VALUES ('S1', '2024-03-01', 'MI', 0, 1000, 1000);
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIPMAMT, DIJA) VALUES ('S1', '2024-03-01', 'MC', 0, 0, 999);
INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, JIJA, DIPMAMT, DIJA) VALUES ('S2', '2024-03-01', 'MI', 0, 0, 555);
)";

// One database of either back end with the partners above, and the links the program uses on it:
// the ledger tab keeps the SQL Server rows through ZCon and restores and names them through ZCon1.
struct Store
{
    BackendKind backend = backend::Firebird;
    FirebirdTarget target;
    // The unique_ptr makes a Store movable but not copyable, so one Store owns the connection. It
    // also lets the const methods below run statements, because constness stops at the pointer.
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    DbLink readLink = DbLink::IB_Connection1;
    DbLink restoreLink = DbLink::IB_Connection1;

    // Creates the database, loads its rows and only then opens the links. The Firebird branch
    // leaves both links at their default, IB_Connection1, while the SQL Server branch reads
    // through ZCon and restores through ZCon1.
    static Store make(BackendKind backend, const QString& name)
    {
        Store s;
        s.backend = backend;
        if (backend == backend::SqlServer) {
            s.target = testdb::create(name, {QStringLiteral("store_sqlserver_standin.sql")});
            testdb::run(s.target, QString::fromUtf8(kStandInRows));
            s.dm->OpenSqlServerStandIn(s.target);
            s.readLink = DbLink::ZCon;
            s.restoreLink = DbLink::ZCon1;
        } else {
            s.target = testdb::create(name);
            testdb::run(s.target, QString::fromUtf8(kRows));
            s.dm->OpenFirebird(s.target);
        }
        return s;
    }

    bool sqlServer() const { return backend == backend::SqlServer; }

    // Both sides of all partners are read, so a restore that touched the customer row of S1 or the
    // rows of another partner shows up as well. The ORDER BY matters: restored rows may come back
    // in another physical order, and partner, side and day together tell the loaded rows apart.
    QStringList everyRow() const
    {
        QStringList out;
        const QueryResult r = dm->query(readLink, sqlServer() ? QStringLiteral("SELECT * FROM SAL_JAINFO ORDER BY BuyerCD, JAGB, JYDate")
                                                              : QStringLiteral("SELECT * FROM SAL_JAINFO ORDER BY BUYERCD, JAGB, SALEDT"));
        for (const QStringList& row : r.rows)
            out << row.join(QLatin1Char('|'));
        return out;
    }

    // Asked over the restore link, the same link that restoreLast hands to RestoreUndo, so the
    // name in the journal and the name at restore time come from the same connection.
    QString database() const { return UndoDatabaseName(*dm, restoreLink); }

    // Reads through readLink, as the rewrite does. The default kind covers the MI rows, so for S1
    // that is the two supplier rows and not the MC row of the same code.
    PartnerBalanceSnapshot snapshot(const QString& code, LedgerKind kind = ledger_kind::PurchaseSupplier) const
    {
        return SnapshotBalances(*dm, readLink, backend, code, kind);
    }

    // What a rewrite does to the partner's side: its rows replaced by one new row.
    void rewrite(const QString& code) const
    {
        // The SQL Server insert names four columns and leaves the others to the table, while the
        // Firebird one sends a whole BalanceRow. Either way S1's two MI rows become one row of
        // 2024-04-01 with DIJA 42, which matches none of the loaded rows.
        if (sqlServer()) {
            dm->execute(readLink, ledger_sql::sqlServerBalanceDelete(ledger_kind::PurchaseSupplier), {code});
            dm->execute(readLink, QStringLiteral("INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES (?, '2024-04-01', 'MI', 42)"),
                        {code});
            return;
        }
        BalanceRow row;
        row.SALEDT = QStringLiteral("2024-04-01");
        row.JAGB = QStringLiteral("MI");
        row.BUYERCD = code;
        // A different name from the loaded one, so a restore that put back the amounts but not the
        // name would still fail the row comparison.
        row.BUYERNM = QStringLiteral("새이름");
        row.DIJA = 42;
        dm->execute(readLink, ledger_sql::firebirdBalanceDelete(ledger_kind::PurchaseSupplier), {code});
        dm->execute(readLink, ledger_sql::firebirdBalanceInsert(), row.params());
    }

    // A run that kept S1 and S2 (suppliers) and rewrote both; returns the file.
    QString keepAndRewrite(const QString& folder) const
    {
        // The journal lives until the return, and the path is copied out before it goes. Callers
        // then find both partners in the one file at that path, with S1 at index 0 and S2 at index
        // 1.
        UndoJournal journal(folder, backend, database());
        QString error;
        for (const char* code : {"S1", "S2"}) {
            // The snapshot has to be in the journal before the rewrite below. In the other order
            // the file would hold the row with DIJA 42 and a restore would bring that back.
            if (!journal.add(snapshot(QString::fromLatin1(code)), &error))
                qFatal("%s", qPrintable(error));
            rewrite(QString::fromLatin1(code));
        }
        return journal.path();
    }

    // There are two ways to fail. If loading gives nothing, the result is an empty RestoreResult
    // and the reason is in loadError; if the restore itself refuses, the reason is in the result's
    // refusal. A caller that checks just one of them can take a failure for a success.
    RestoreResult restoreLast(const QString& folder, QString* loadError) const
    {
        const std::optional<LoadedUndo> undo = LoadLastUndo(folder, loadError);
        if (!undo)
            return {};
        return RestoreUndo(*dm, restoreLink, *undo);
    }
};

QJsonObject readJson(const QString& path)
{
    // An unreadable file ends the program, but text that is not a JSON object comes back as an
    // empty object.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QJsonDocument::fromJson(f.readAll()).object();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate keeps the tail of a longer old file from staying behind shorter new bytes. The file
    // is closed when f goes out of scope, so the bytes are there for a load right after the call.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// The column's place in a partner's entry.
qsizetype columnOf(const QJsonObject& partner, const QString& column)
{
    const QJsonArray columns = partner.value(QStringLiteral("columns")).toArray();
    // Case is ignored, so a test may spell a column differently from the file. The index found
    // here is also the index of the column's value in the partner's rows.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).toString().compare(column, Qt::CaseInsensitive) == 0)
            return i;
    // qFatal does not return, which is why no value follows the loop.
    qFatal("no column %s", qPrintable(column));
}

// A partner entry with one value changed, or one of the file's changes named by `change`.
QByteArray crafted(const QJsonObject& good, const QString& change, int partner, int row, const QString& column,
                   const QJsonValue& value)
{
    // The Qt JSON types hand out copies, so a change reaches the file only when it is put back at
    // every level: the value into its row, the row into rows, rows into the partner, the partner
    // into partners and partners into the file.
    QJsonObject file = good;
    QJsonArray partners = file.value(QStringLiteral("partners")).toArray();
    QJsonObject p = partners.at(partner).toObject();
    QJsonArray rows = p.value(QStringLiteral("rows")).toArray();
    QJsonArray columns = p.value(QStringLiteral("columns")).toArray();
    if (change == QLatin1String("value")) {
        QJsonArray r = rows.at(row).toArray();
        r[columnOf(p, column)] = value;
        rows[row] = r;
    } else if (change == QLatin1String("extraColumn")) {
        // The new value goes into all rows along with the new column name, so rows and columns
        // keep equal lengths and the column itself is the one thing wrong.
        columns.append(column);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonArray r = rows.at(i).toArray();
            r.append(value);
            rows[i] = r;
        }
    } else if (change == QLatin1String("dropColumn")) {
        // The position is looked up before the name is removed, and the same position is then cut
        // from the rows, so the remaining values still line up with their columns.
        const qsizetype c = columnOf(p, column);
        columns.removeAt(c);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonArray r = rows.at(i).toArray();
            r.removeAt(c);
            rows[i] = r;
        }
    } else if (change == QLatin1String("shortRow")) {
        // Here the columns stay as they are, so one row has a value fewer than there are names.
        QJsonArray r = rows.at(row).toArray();
        r.removeLast();
        rows[row] = r;
    } else if (change == QLatin1String("partnerField")) {
        // Undefined stands for taking the field out, which differs from a JSON null: null would
        // leave the key in place.
        if (value.isUndefined())
            p.remove(column);
        else
            p.insert(column, value);
    } else if (change == QLatin1String("fileField")) {
        if (value.isUndefined())
            file.remove(column);
        else
            file.insert(column, value);
    }
    // A partnerField change must skip this write-back. With "rows" removed from the partner,
    // inserting the local copy of rows would put the field straight back and the case would test a
    // good file.
    if (change != QLatin1String("partnerField")) {
        p.insert(QStringLiteral("columns"), columns);
        p.insert(QStringLiteral("rows"), rows);
    }
    partners[partner] = p;
    file.insert(QStringLiteral("partners"), partners);
    const QByteArray bytes = QJsonDocument(file).toJson(QJsonDocument::Compact);
    // Half of the compact bytes ends inside the document, so the text no longer parses. The other
    // changes leave valid JSON whose contents are wrong.
    return change == QLatin1String("truncate") ? bytes.left(bytes.size() / 2) : bytes;
}

// Shapes of columns as catalogues declare them, for the value checks.
StoredColumn shape(const QString& name)
{
    // The arguments after the column name are the catalogue's type code, precision, scale, text
    // length and whether NULL is forbidden. NUMERIC(18,2) is thus 16, 18, -2, 0, false and
    // VARCHAR(4) is 37, 0, 0, 4, false.
    if (name == QLatin1String("fb INTEGER"))
        return FirebirdStoredColumn(QStringLiteral("C"), 8, 0, 0, 0, false);
    if (name == QLatin1String("fb BIGINT"))
        return FirebirdStoredColumn(QStringLiteral("C"), 16, 0, 0, 0, false);
    // Firebird's catalogue keeps the scale negated, so two decimals arrive as -2. The finished
    // StoredColumn carries it as a positive 2, as catalogueOfBothLayouts() checks for DIJA.
    if (name == QLatin1String("fb NUMERIC(18,2)"))
        return FirebirdStoredColumn(QStringLiteral("C"), 16, 18, -2, 0, false);
    if (name == QLatin1String("fb NUMERIC(9,2)"))  // kept in 32 bits
        return FirebirdStoredColumn(QStringLiteral("C"), 8, 9, -2, 0, false);
    if (name == QLatin1String("fb VARCHAR(4)"))
        return FirebirdStoredColumn(QStringLiteral("C"), 37, 0, 0, 4, false);
    if (name == QLatin1String("fb VARCHAR(10) NOT NULL"))
        return FirebirdStoredColumn(QStringLiteral("C"), 37, 0, 0, 10, true);
    if (name == QLatin1String("fb CHAR(4)"))
        return FirebirdStoredColumn(QStringLiteral("C"), 14, 0, 0, 4, false);
    if (name == QLatin1String("fb TIMESTAMP"))
        return FirebirdStoredColumn(QStringLiteral("C"), 35, 0, 0, 0, false);
    if (name == QLatin1String("fb BLOB"))
        return FirebirdStoredColumn(QStringLiteral("C"), 261, 0, 0, 0, false);
    // The SQL Server shapes give the type by name instead of by code, followed by precision,
    // scale, text length and the NULL flag.
    if (name == QLatin1String("ss int"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("int"), 10, 0, 0, false);
    if (name == QLatin1String("ss bigint"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("bigint"), 19, 0, 0, false);
    if (name == QLatin1String("ss numeric(18,0)"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("numeric"), 18, 0, 0, false);
    if (name == QLatin1String("ss nvarchar(4)"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("nvarchar"), 0, 0, 4, false);
    if (name == QLatin1String("ss varchar(4)"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("varchar"), 0, 0, 4, false);
    // A length of -1 is how SQL Server's catalogue writes max, so it has to be read as no limit
    // and not as a number to compare with. The nvarchar(max) case binds 5000 characters to check
    // this.
    if (name == QLatin1String("ss nvarchar(max)"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("nvarchar"), 0, 0, -1, false);
    if (name == QLatin1String("ss datetime"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("datetime"), 0, 0, 0, false);
    if (name == QLatin1String("ss bit"))
        return SqlServerStoredColumn(QStringLiteral("C"), QStringLiteral("bit"), 1, 0, 0, false);
    qFatal("no shape %s", qPrintable(name));
}

} // namespace

// The way back from a rewrite: the old rows kept in a file of one run, and put back exactly, side
// by side and partner by partner; never into another database, and never from a file whose values
// are not what the columns hold or whose rows are not the partner's side.
class BalanceUndoTest : public QObject
{
    Q_OBJECT

private:
    // One database of each back end shared by the tests that leave it as they found it (each
    // restores what it rewrote); init() makes a new one when a test did not.
    std::unique_ptr<Store> m_fb;
    std::unique_ptr<Store> m_ss;
    // What everyRow() gave right after the database was made. init() compares against it to decide
    // whether the shared database can be used again.
    QStringList m_fbRows;
    QStringList m_ssRows;
    QTemporaryDir m_folder;
    // Counts up across both back ends and fresh(), so no two databases of a run share a name: the
    // first init() makes balanceundo_fb1 and balanceundo_ss2. A replacement is created while the
    // old Store is still open, so reusing a name would clash.
    int m_round = 0;

    QString folder() const { return m_folder.path(); }
    // Reads through the pointers without a check, which holds inside a test because init() has
    // filled both by then.
    Store& store(BackendKind backend) { return backend == backend::SqlServer ? *m_ss : *m_fb; }
    Store fresh(BackendKind backend) { return Store::make(backend, QStringLiteral("balanceundo_fresh%1").arg(++m_round)); }

private slots:
    // QTest runs this before each test function and before each data row of one, so a row that
    // fails halfway does not spoil the next. The null check comes first because on the first call
    // there is no Store to ask for its rows.
    void init()
    {
        if (!m_fb || m_fb->everyRow() != m_fbRows) {
            m_fb = std::make_unique<Store>(Store::make(backend::Firebird, QStringLiteral("balanceundo_fb%1").arg(++m_round)));
            // The baseline is read from the new database and not assumed, so it has the same text
            // form as the later comparisons.
            m_fbRows = m_fb->everyRow();
        }
        if (!m_ss || m_ss->everyRow() != m_ssRows) {
            m_ss = std::make_unique<Store>(Store::make(backend::SqlServer, QStringLiteral("balanceundo_ss%1").arg(++m_round)));
            m_ssRows = m_ss->everyRow();
        }
        // Leaves no run behind for LoadLastUndo to find, since some tests end with an unrestored
        // file still in place. The folder itself goes too, so a test that needs it before a
        // journal has made it must create it.
        QDir(folder()).removeRecursively();
    }

    void restoresTheRunsPartnersExactly_data()
    {
        QTest::addColumn<BackendKind>("backend");
        QTest::newRow("Firebird") << backend::Firebird;
        QTest::newRow("SQL Server stand-in") << backend::SqlServer;
    }

    void restoresTheRunsPartnersExactly()
    {
        QFETCH(BackendKind, backend);
        // The local name hides the method of the same name, hence the this-> in the call.
        const Store& store = this->store(backend);
        const QStringList before = store.everyRow();
        const QString path = store.keepAndRewrite(folder());
        QVERIFY(QFile::exists(path));
        // Without this check a rewrite that did nothing would let the final comparison pass with
        // nothing restored.
        QVERIFY(store.everyRow() != before);

        QString error;
        const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->run.partners.size(), size_t(2));
        // Load and restore are called separately here, unlike in restoreLast, so that the loaded
        // run can be looked at before anything is written.
        const RestoreResult result = RestoreUndo(*store.dm, store.restoreLink, *undo);
        QVERIFY2(result.refusal.isEmpty(), qPrintable(result.refusal));
        QCOMPARE(result.restored, 2);
        QCOMPARE(store.everyRow(), before);
        // Restored once: the run is not offered again.
        QVERIFY(!LoadLastUndo(folder(), &error));
        // No run together with an empty error means there is nothing left to offer. A file that
        // could not be read would also give no run, but with a message.
        QVERIFY(error.isEmpty());
    }

    // S9 appears in neither set of loaded rows, so its snapshot has none. The rewrite then adds
    // one row, and the restore has to delete it and insert nothing, which still counts as one
    // partner restored.
    void aPartnerWithoutRowsGetsNoneBack()
    {
        UndoJournal journal(folder(), backend::Firebird, m_fb->database());
        QString error;
        QVERIFY(journal.add(m_fb->snapshot(QStringLiteral("S9")), &error));
        m_fb->rewrite(QStringLiteral("S9"));
        const RestoreResult result = m_fb->restoreLast(folder(), &error);
        QVERIFY2(result.refusal.isEmpty() && error.isEmpty(), qPrintable(result.refusal + error));
        QCOMPARE(result.restored, 1);
        QCOMPARE(m_fb->dm->query(DbLink::IB_Connection1, QStringLiteral("SELECT COUNT(*) FROM SAL_JAINFO WHERE BUYERCD = 'S9'")).value(0, 0),
                 QStringLiteral("0"));
    }

    // After every partner the run loads whole (the file, compact JSON, with the partners appended
    // beside it), the partners in the order kept; a write that fails leaves the run as the last good
    // one, and a finished run is the one file.
    void theFileHoldsTheRunAfterEveryPartner()
    {
        UndoJournal journal(folder(), backend::Firebird, m_fb->database());
        QString error;
        std::vector<PartnerBalanceSnapshot> added;
        QByteArray last;
        // S9, the partner without rows, stands in the middle on purpose of the order check: if an
        // empty partner were dropped or moved, S2 would turn up at the wrong index.
        for (const char* code : {"S1", "S9", "S2"}) {
            added.push_back(m_fb->snapshot(QString::fromLatin1(code)));
            QVERIFY2(journal.add(added.back(), &error), qPrintable(error));
            QFile f(journal.path());
            QVERIFY(f.open(QIODevice::ReadOnly));
            last = f.readAll();
            // Parsing the bytes and writing them compactly again must give the same bytes. That
            // holds only if the file is a complete document with no blanks and nothing after its
            // end, even while the journal is still open.
            QCOMPARE(last, QJsonDocument::fromJson(last).toJson(QJsonDocument::Compact));
            const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
            QVERIFY2(undo, qPrintable(error));
            QCOMPARE(undo->run.backend, backend::Firebird);
            QCOMPARE(undo->run.database, m_fb->database());
            // The number expected grows with the loop, 1, 2 and then 3, so a partner that is
            // accepted but not yet loadable is caught in its own round.
            QCOMPARE(undo->run.partners.size(), added.size());
            for (size_t i = 0; i < added.size(); ++i) {
                QCOMPARE(undo->run.partners[i].code, added[i].code);
                QCOMPARE(undo->run.partners[i].columns, added[i].columns);
                QCOMPARE(undo->run.partners[i].rows, added[i].rows);
            }
        }
        // Shows that S1 had rows at all, as the comparisons above would also hold between empty
        // lists.
        QVERIFY(!added[0].rows.empty());

        // The file's place taken by a folder: the next partner cannot be kept, the file stays whole.
        const QString path = journal.path();
        // The finished text is moved aside first, so its place can be taken by a folder and the
        // good bytes can be put back afterwards.
        QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!journal.add(m_fb->snapshot(QStringLiteral("S3")), &error));
        // The failed partner must not be counted. Otherwise the repeated add of S3 below could be
        // taken for a duplicate and would be missing from the file.
        QCOMPARE(journal.partnerCount(), 3);
        // rmdir removes a folder only when it is empty, so this also shows that the failed add
        // left nothing inside it.
        QVERIFY(QDir().rmdir(path));
        QVERIFY(QFile::rename(path + QStringLiteral(".moved"), path));
        // The same journal goes on after the failure. A failed add is thus something a caller can
        // repeat once the cause is gone, without starting a new run.
        QVERIFY2(journal.add(m_fb->snapshot(QStringLiteral("S3")), &error), qPrintable(error));
        QVERIFY2(journal.finish(&error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Read straight from the one file and not through LoadLastUndo, which would also count
        // partners kept beside it. The order is S1, S9, S2, S3, so S3 is at index 3.
        const QJsonArray partners = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("partners")).toArray();
        QCOMPARE(partners.size(), 4);
        QCOMPARE(partners.at(3).toObject().value(QStringLiteral("code")).toString(), QStringLiteral("S3"));
    }

    // A restore takes the partners appended beside the file along with it: the run is not offered
    // again, and the journal still open does not write the file back when it goes.
    void aRestoreTakesThePartAlong()
    {
        const QStringList before = m_fb->everyRow();
        QString path;
        {
            // The inner block sets the moment the journal goes: the restore happens while it is
            // open, and the checks after the block see what its end left on disk.
            UndoJournal journal(folder(), backend::Firebird, m_fb->database());
            QString error;
            for (const char* code : {"S1", "S2", "S9"}) {
                QVERIFY2(journal.add(m_fb->snapshot(QString::fromLatin1(code)), &error), qPrintable(error));
                m_fb->rewrite(QString::fromLatin1(code));
            }
            path = journal.path();
            // Makes sure there is a .part file at this point, or the check after the restore that
            // it is gone would prove nothing.
            QVERIFY(QFile::exists(path + QStringLiteral(".part")));
            const RestoreResult result = m_fb->restoreLast(folder(), &error);
            QVERIFY2(result.refusal.isEmpty() && error.isEmpty(), qPrintable(result.refusal + error));
            QCOMPARE(result.restored, 3);
            QCOMPARE(m_fb->everyRow(), before);
            QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        }
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        // The restored run stays on disk under a new name. The suffix is what keeps it from being
        // offered again, so the old rows can still be looked up.
        QVERIFY(QFile::exists(path + QStringLiteral(".restored")));
        QString error;
        QVERIFY(!LoadLastUndo(folder(), &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A partner a run named twice (a partner list with a code twice) gets the rows from before the
    // run back, not the ones the run itself wrote the first time.
    void aPartnerNamedTwiceKeepsItsFirstRows()
    {
        const QStringList before = m_fb->everyRow();
        UndoJournal journal(folder(), backend::Firebird, m_fb->database());
        QString error;
        QVERIFY(journal.add(m_fb->snapshot(QStringLiteral("S1")), &error));
        m_fb->rewrite(QStringLiteral("S1"));
        // The second snapshot holds the run's own row with DIJA 42. The add reports success but
        // leaves the count at 1, so a partner list with a repeated code does not stop the run.
        QVERIFY(journal.add(m_fb->snapshot(QStringLiteral("S1")), &error));
        m_fb->rewrite(QStringLiteral("S1"));
        QCOMPARE(journal.partnerCount(), 1);
        // A file written with both entries (as before the journal kept the first only).
        QJsonObject file = readJson(journal.path());
        QJsonArray partners = file.value(QStringLiteral("partners")).toArray();
        QJsonObject second = partners.at(0).toObject();
        // The second entry is made empty so that a wrong choice is visible: if it won, S1 would
        // end up with no supplier rows instead of its two. The expected count of 1 shows that the
        // repeated code is restored once.
        second.insert(QStringLiteral("columns"), QJsonArray{});
        second.insert(QStringLiteral("rows"), QJsonArray{});
        partners.append(second);
        file.insert(QStringLiteral("partners"), partners);
        writeBytes(journal.path(), QJsonDocument(file).toJson());

        const RestoreResult result = m_fb->restoreLast(folder(), &error);
        QVERIFY2(result.refusal.isEmpty() && error.isEmpty(), qPrintable(result.refusal + error));
        QCOMPARE(result.restored, 1);
        QCOMPARE(m_fb->everyRow(), before);
    }

    // Files that are not what this program writes, on both back ends: each is refused before
    // anything is written, with a message naming the file and the first bad place; the same run's
    // good file then still restores.
    void craftedFilesAreRefusedWithNothingWritten_data()
    {
        QTest::addColumn<BackendKind>("backend");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("partner");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");  // in the message

        const BackendKind fb = backend::Firebird;
        const BackendKind ss = backend::SqlServer;
        for (const BackendKind b : {fb, ss}) {
            const char* tag = b == fb ? "fb" : "ss";
            const QString date = b == fb ? QStringLiteral("SALEDT") : QStringLiteral("JYDate");
            const QString code = b == fb ? QStringLiteral("BUYERCD") : QStringLiteral("BuyerCD");
            const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s: %s", tag, name); };
            row("a number where a text belongs") << b << "value" << 0 << 1 << "JIJA" << QJsonValue(1234) << "2번째 행 JIJA";
            row("true where a text belongs") << b << "value" << 1 << 0 << "DIJA" << QJsonValue(true) << "1번째 행 DIJA";
            row("a list where a text belongs") << b << "value" << 0 << 0 << "DIJA" << QJsonValue(QJsonArray{"1"}) << "DIJA";
            row("a word in an amount") << b << "value" << 1 << 0 << "DIJA" << QJsonValue("abc") << "1번째 행 DIJA";
            // For Firebird the catalogue test reads a whole limit of 9,999,999,999,999,999 for
            // DIJA, and this value lies beyond it. The expected word means range, so the refusal
            // has to come from the limit and not from the number's form.
            row("an amount beyond the column") << b << "value" << 1 << 0 << "DIJA" << QJsonValue("99999999999999999")
                                               << "범위";
            // This has 24 digits where a signed 64-bit number has at most 19, so it must be
            // refused without wrapping into a smaller number that would fit.
            row("an amount beyond 64 bits") << b << "value" << 1 << 0 << "JIJA" << QJsonValue("123456789012345678901234")
                                            << "JIJA";
            row("more decimals than the column keeps") << b << "value" << 1 << 0 << "DIJA" << QJsonValue("1.234") << "소수";
            row("not a day") << b << "value" << 0 << 1 << date << QJsonValue("2024-02-30") << date;
            // The entry is S1's but one row names S2. Restoring it would put a row under a partner
            // whose old rows the entry does not replace, so the row's code has to agree with the
            // entry's.
            row("another partner's row") << b << "value" << 0 << 1 << code << QJsonValue("S2") << "거래처(S1)";
            row("the other side's row") << b << "value" << 0 << 1 << "JAGB" << QJsonValue("MC") << "매입처 쪽";
            row("a row without its partner code") << b << "value" << 1 << 0 << code << QJsonValue() << code;
            row("a column the table lacks") << b << "extraColumn" << 1 << 0 << "NOPE" << QJsonValue("1") << "NOPE";
            // SQL takes values as parameters but not column names, so a name from a file has to be
            // checked before it becomes part of a statement. The expected text speaks of the
            // column name, not of a missing column.
            row("a column name that changes the statement")
                << b << "extraColumn" << 1 << 0 << "DIJA) VALUES (1); --" << QJsonValue("1") << "열 이름";
            // DIJA is already among the columns, so the lower-case spelling checks that names are
            // compared without regard to case, as the database does for unquoted names.
            row("a column named twice") << b << "extraColumn" << 1 << 0 << "dija" << QJsonValue("1") << "두 번";
            row("no partner code column") << b << "dropColumn" << 0 << 0 << code << QJsonValue() << code;
            row("no side column") << b << "dropColumn" << 0 << 0 << "JAGB" << QJsonValue() << "JAGB";
            row("a row shorter than its columns") << b << "shortRow" << 0 << 1 << "" << QJsonValue() << "2번째 행";
            // Undefined makes crafted() remove the key, so this tests an absent field and not one
            // holding null.
            row("rows missing") << b << "partnerField" << 1 << 0 << "rows" << QJsonValue(QJsonValue::Undefined) << "rows";
            row("the partner code missing") << b << "partnerField" << 1 << 0 << "code" << QJsonValue(QJsonValue::Undefined)
                                            << "code";
            row("a kind that is no side") << b << "partnerField" << 0 << 0 << "kind" << QJsonValue(1) << "kind";
            row("the database missing") << b << "fileField" << 0 << 0 << "database" << QJsonValue(QJsonValue::Undefined)
                                        << "database";
            row("a file of another database") << b << "fileField" << 0 << 0 << "database" << QJsonValue("127.0.0.1:/elsewhere.fdb")
                                              << "다른 데이터베이스";
            // Only the backend field is changed and the database name still matches, so the back
            // end has to be compared as well as the name.
            row("a file of the other back end") << b << "fileField" << 0 << 0 << "backend"
                                                << QJsonValue(b == fb ? "sqlserver" : "firebird") << "다른 데이터베이스";
            // Cut-off text has no partner or row to name, so the message is expected to give a
            // place in bytes instead.
            row("cut-off JSON") << b << "truncate" << 0 << 0 << "" << QJsonValue() << "바이트";
        }
        // Texts of the Firebird layout: lengths in the code page's bytes, and what it cannot hold.
        QTest::newRow("fb: a name longer than the column") << fb << "value" << 0 << 0 << "BUYERNM"
                                                           << QJsonValue(QString(51, QChar(0xAC00))) << "길이 102";
        // The first character fits the code page and the emoji does not. The name has to be
        // refused, because converting it would store some other character in its place.
        QTest::newRow("fb: a character the code page lacks") << fb << "value" << 0 << 0 << "BUYERNM"
                                                             << QJsonValue(QStringLiteral("가\U0001F600")) << "BUYERNM";
        QTest::newRow("ss: an empty day where the column takes no NULL") << ss << "value" << 1 << 0 << "JYDate" << QJsonValue("")
                                                                          << "비워 둘 수 없는";
    }

    void craftedFilesAreRefusedWithNothingWritten()
    {
        QFETCH(BackendKind, backend);
        QFETCH(QString, change);
        QFETCH(int, partner);
        QFETCH(int, row);
        QFETCH(QString, column);
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        const Store& store = this->store(backend);
        const QStringList before = store.everyRow();
        const QString path = store.keepAndRewrite(folder());
        // After a refusal the table must look as the run left it, not as it was before the run, so
        // this second picture is needed beside the first.
        const QStringList rewritten = store.everyRow();
        // Kept as raw bytes, so that the file can be put back exactly and not in a form written
        // anew from parsed JSON.
        const QByteArray good = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        writeBytes(path, crafted(QJsonDocument::fromJson(good).object(), change, partner, row, column, value));

        QString loadError;
        const RestoreResult result = store.restoreLast(folder(), &loadError);
        // A bad file can be turned away while loading or while its values are checked against the
        // table. The two messages are joined so that a data row need not say which step refuses
        // it.
        const QString message = loadError + result.refusal;
        QCOMPARE(result.restored, 0);
        QVERIFY2(!message.isEmpty(), "the file was taken");
        QVERIFY2(message.contains(QFileInfo(path).fileName()), qPrintable(message));
        // Case is ignored because the data rows spell columns as the table does, such as JYDate,
        // while the column catalogue is looked up by upper-case names such as JYDATE.
        QVERIFY2(message.contains(expected, Qt::CaseInsensitive), qPrintable(message));
        QCOMPARE(store.everyRow(), rewritten);
        QVERIFY2(QFile::exists(path), "a refused file must stay for another try");

        // The run's own file still restores.
        writeBytes(path, good);
        // Besides showing that the refusal did no lasting harm, this brings the shared database
        // back to its baseline, so init() can keep it for the next data row.
        const RestoreResult restored = store.restoreLast(folder(), &loadError);
        QVERIFY2(restored.refusal.isEmpty() && restored.restored == 2, qPrintable(restored.refusal + loadError));
        QCOMPARE(store.everyRow(), before);
    }

    // The whole run is one transaction: when the server refuses a later partner's rows, the
    // partners before it keep the rows the run wrote.
    void aServerRefusalWritesNothing()
    {
        // A database of its own is needed because the trigger below stays in it. init() compares
        // rows and would not notice a trigger left in the shared one.
        const Store own = fresh(backend::Firebird);
        const QString path = own.keepAndRewrite(folder());
        const QStringList rewritten = own.everyRow();
        // Added after the rewrite, which itself inserts a row for S2 and would be stopped by it.
        // SET TERM changes the statement end to ^ because the trigger body contains semicolons.
        testdb::run(own.target, QStringLiteral("CREATE EXCEPTION E_NO_S2 'no';\n"
                                                   "SET TERM ^ ;\n"
                                                   "CREATE TRIGGER T_NO_S2 FOR SAL_JAINFO BEFORE INSERT AS BEGIN "
                                                   "IF (NEW.BUYERCD = 'S2') THEN EXCEPTION E_NO_S2; END^\n"
                                                   "SET TERM ; ^\n"));
        QString error;
        const RestoreResult result = own.restoreLast(folder(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.restored, 0);
        QVERIFY(result.refusal.contains(QFileInfo(path).fileName()));
        // S1 comes before S2 in the file, so its rows could already be replaced when the trigger
        // raises the exception. Finding S1 still with its rewritten row shows that this work was
        // rolled back.
        QCOMPARE(own.everyRow(), rewritten);
        QVERIFY(QFile::exists(path));
    }

    void aDatabaseOfAnotherServerIsRefused()
    {
        const QString path = m_fb->keepAndRewrite(folder());
        const Store other = fresh(backend::Firebird);
        // The other database has the same layout and the same loaded rows. Without this change,
        // putting S1's rows back there by mistake would alter nothing and go unseen.
        other.rewrite(QStringLiteral("S1"));
        const QStringList otherRows = other.everyRow();
        QString error;
        const RestoreResult result = other.restoreLast(folder(), &error);
        QVERIFY(!result.refusal.isEmpty());
        QCOMPARE(result.restored, 0);
        QCOMPARE(other.everyRow(), otherRows);
        // Still there for the database it belongs to, and restored there.
        QVERIFY(QFile::exists(path));
        // Restoring in the right database proves that the refusal did not use up the run, and it
        // returns the shared rows to their baseline.
        QCOMPARE(m_fb->restoreLast(folder(), &error).restored, 2);
        QCOMPARE(m_fb->everyRow(), m_fbRows);
    }

    void valueChecks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("bound");  // the text bound; "!" refused; "NULL" a NULL
        // Roles and kinds travel through the table as int and are cast back to their enums in
        // valueChecks().
        const int amount = static_cast<int>(BalanceRole::Amount);
        const int other = static_cast<int>(BalanceRole::Other);
        const int code = static_cast<int>(BalanceRole::PartnerCode);
        const int side = static_cast<int>(BalanceRole::Side);
        const int date = static_cast<int>(BalanceRole::Date);
        const int mi = static_cast<int>(ledger_kind::PurchaseSupplier);
        const int mc = static_cast<int>(ledger_kind::SalesCustomer);
        // 32 and 64 bits, and what a NUMERIC keeps.
        QTest::newRow("largest INTEGER") << "fb INTEGER" << amount << "2147483647" << mi << "2147483647";
        QTest::newRow("one past INTEGER") << "fb INTEGER" << amount << "2147483648" << mi << "!";
        QTest::newRow("smallest INTEGER") << "fb INTEGER" << amount << "-2147483648" << mi << "!";  // ± the same bound
        // The same digits as in the refused INTEGER case above, so the limit must come from the
        // column's type and not from one fixed bound for whole numbers.
        QTest::newRow("one past INTEGER fits BIGINT") << "fb BIGINT" << amount << "2147483648" << mi << "2147483648";
        QTest::newRow("largest BIGINT") << "fb BIGINT" << amount << "9223372036854775807" << mi << "9223372036854775807";
        QTest::newRow("one past BIGINT") << "fb BIGINT" << amount << "9223372036854775808" << mi << "!";
        QTest::newRow("NUMERIC(9,2) in 32 bits") << "fb NUMERIC(9,2)" << amount << "9999999.99" << mi << "9999999.99";
        // With two decimals this is 1,000,000,000 in stored units, which 32 bits could hold. It is
        // refused because the declared nine digits set the limit: seven before the point and two
        // after it.
        QTest::newRow("past NUMERIC(9,2)") << "fb NUMERIC(9,2)" << amount << "10000000" << mi << "!";
        // The text bound is written without trailing zeros, so 1234.50 comes out as 1234.5. The
        // value is the same, but a comparison with the text in the file would not match.
        QTest::newRow("NUMERIC(18,2) fraction") << "fb NUMERIC(18,2)" << amount << "1234.50" << mi << "1234.5";
        QTest::newRow("NUMERIC(18,2) three decimals") << "fb NUMERIC(18,2)" << amount << "1.234" << mi << "!";
        // Eighteen digits less two decimals leave sixteen for the whole part, so the largest is
        // 9,999,999,999,999,999 and this is one more.
        QTest::newRow("past NUMERIC(18,2)") << "fb NUMERIC(18,2)" << amount << "10000000000000000" << mi << "!";
        // An exponent is worked out before digits and decimals are judged: 1.5e+3 becomes 1500,
        // and 25e-2 becomes 0.25, which just fits two decimals.
        QTest::newRow("exponent form") << "fb NUMERIC(18,2)" << amount << "1.5e+3" << mi << "1500";
        QTest::newRow("exponent below one") << "fb NUMERIC(18,2)" << amount << "25e-2" << mi << "0.25";
        // Decimals count by their value and not by how they are written. The zero in 12.0 is
        // dropped and 12 is bound, while 12.5 would lose its half and is refused.
        QTest::newRow("INTEGER takes .0") << "fb INTEGER" << amount << "12.0" << mi << "12";
        QTest::newRow("INTEGER refuses .5") << "fb INTEGER" << amount << "12.5" << mi << "!";
        QTest::newRow("minus zero") << "fb INTEGER" << amount << "-0" << mi << "0";
        // From here to the bare point come forms that a lenient number parser might take or partly
        // read. They are refused as they stand, with no trimming or clean-up.
        QTest::newRow("grouping commas") << "fb BIGINT" << amount << "1,000" << mi << "!";
        QTest::newRow("blanks around") << "fb BIGINT" << amount << " 12" << mi << "!";
        QTest::newRow("hexadecimal") << "fb BIGINT" << amount << "0x10" << mi << "!";
        QTest::newRow("not a number") << "fb BIGINT" << amount << "NaN" << mi << "!";
        QTest::newRow("a bare point") << "fb BIGINT" << amount << "." << mi << "!";
        QTest::newRow("SQL Server int") << "ss int" << amount << "2147483648" << mi << "!";
        QTest::newRow("SQL Server bigint") << "ss bigint" << amount << "2147483648" << mi << "2147483648";
        // A numeric(18,0) is bounded by its 18 digits, although a 64-bit integer could hold a
        // value one larger.
        QTest::newRow("numeric(18,0) largest") << "ss numeric(18,0)" << amount << "999999999999999999" << mi
                                               << "999999999999999999";
        QTest::newRow("numeric(18,0) past") << "ss numeric(18,0)" << amount << "1000000000000000000" << mi << "!";
        QTest::newRow("numeric(18,0) fraction") << "ss numeric(18,0)" << amount << "1.5" << mi << "!";
        QTest::newRow("a column of no number") << "ss bit" << amount << "1" << mi << "!";
        QTest::newRow("a BLOB column") << "fb BLOB" << other << "x" << mi << "!";
        // Texts: SQL Server's n-types count characters, the rest count code page 949 bytes.
        QTest::newRow("nvarchar(4) full") << "ss nvarchar(4)" << other << "가나다라" << mi << "가나다라";
        QTest::newRow("nvarchar(4) over") << "ss nvarchar(4)" << other << "가나다라마" << mi << "!";
        QTest::newRow("nvarchar(max)") << "ss nvarchar(max)" << other << QString(5000, QLatin1Char('x')) << mi
                                       << QString(5000, QLatin1Char('x'));
        // Three syllables are six bytes in code page 949, too many for varchar(4), and the two in
        // the next case are exactly four. The same four-syllable word fits nvarchar(4), which
        // counts characters.
        QTest::newRow("varchar(4) in bytes") << "ss varchar(4)" << other << "가나다" << mi << "!";
        QTest::newRow("varchar(4) two syllables") << "ss varchar(4)" << other << "가나" << mi << "가나";
        QTest::newRow("VARCHAR(4) in bytes") << "fb VARCHAR(4)" << other << "가나다" << mi << "!";
        QTest::newRow("VARCHAR(4) a character the code page lacks") << "fb VARCHAR(4)" << other << "é" << mi << "!";
        // The role asks for a number even where the column stores text, so 12 passes and ab is
        // refused though both would fit in four bytes.
        QTest::newRow("an amount in a text column") << "fb VARCHAR(4)" << amount << "12" << mi << "12";
        QTest::newRow("a word for an amount in a text column") << "fb VARCHAR(4)" << amount << "ab" << mi << "!";
        // NULL.
        QTest::newRow("NULL where it may be") << "fb BIGINT" << amount << "" << mi << "NULL";
        QTest::newRow("NULL where it may not") << "fb VARCHAR(10) NOT NULL" << date << "" << mi << "!";
        // Days.
        QTest::newRow("a leap day") << "fb VARCHAR(10) NOT NULL" << date << "2024-02-29" << mi << "2024-02-29";
        QTest::newRow("no leap day") << "fb VARCHAR(10) NOT NULL" << date << "2023-02-29" << mi << "!";
        QTest::newRow("a day without its zeros") << "fb VARCHAR(10) NOT NULL" << date << "2024-3-1" << mi << "!";
        QTest::newRow("a day with a time, too long for the text") << "fb VARCHAR(10) NOT NULL" << date << "2024-03-01 10:00:00"
                                                                  << mi << "!";
        // The value is the one refused just above for a ten-character text. Whether a time may
        // follow the day thus depends on the column that has to hold it.
        QTest::newRow("a time stamp column") << "fb TIMESTAMP" << date << "2024-03-01 10:00:00" << mi << "2024-03-01 10:00:00";
        QTest::newRow("a bad time") << "ss datetime" << date << "2024-03-01 25:00:00" << mi << "!";
        // The partner and the side the file names.
        QTest::newRow("the partner") << "fb VARCHAR(4)" << code << "S1" << mi << "S1";
        // CHAR(4) pads S1 with two blanks. They are ignored when the code is compared with the
        // partner, but the text is bound with them as it was.
        QTest::newRow("the partner, padded by CHAR") << "fb CHAR(4)" << code << "S1  " << mi << "S1  ";
        QTest::newRow("another partner") << "fb VARCHAR(4)" << code << "S2" << mi << "!";
        QTest::newRow("no partner") << "fb VARCHAR(4)" << code << "" << mi << "!";
        QTest::newRow("the sales side") << "fb VARCHAR(4)" << side << "MC" << mc << "MC";
        // The sales side knows two codes, MC and CA, and both belong to a customer. A check
        // against one code per side would refuse rows that are in order.
        QTest::newRow("the sales side's other code") << "fb VARCHAR(4)" << side << "CA" << mc << "CA";
        QTest::newRow("the purchase side for a customer") << "fb VARCHAR(4)" << side << "MI" << mc << "!";
        QTest::newRow("the sales side for a supplier") << "fb VARCHAR(4)" << side << "MC" << mi << "!";
        QTest::newRow("no side") << "fb VARCHAR(4)" << side << "" << mi << "!";
    }

    void valueChecks()
    {
        QFETCH(QString, column);
        QFETCH(int, role);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QString, bound);
        // The partner is fixed at S1 for all rows, which is what the partner cases of the table
        // are measured against.
        const CheckedValue checked =
            CheckRestoreValue(shape(column), static_cast<BalanceRole>(role), value, QStringLiteral("S1"), static_cast<LedgerKind>(kind));
        if (bound == QLatin1String("!")) {
            // Only the presence of a refusal is checked here. The wording is covered by the
            // crafted files, whose messages have to name the bad place.
            QVERIFY2(!checked.refusal.isEmpty(), qPrintable(checked.text));
            return;
        }
        QVERIFY2(checked.refusal.isEmpty(), qPrintable(checked.refusal));
        if (bound == QLatin1String("NULL"))
            QVERIFY(checked.isNull);
        else
            QCOMPARE(checked.text, bound);
    }

    // The columns the restore checks come from the database's own catalogue.
    void catalogueOfBothLayouts()
    {
        const QHash<QString, StoredColumn> fb =
            ReadStoredColumns(*m_fb->dm, DbLink::IB_Connection1, QStringLiteral("SAL_JAINFO"));
        QCOMPARE(fb.value(QStringLiteral("BUYERNM")).kind, StoredColumn::Kind::Text);
        // This is the limit behind the crafted name of 51 syllables, whose 102 bytes go just past
        // it.
        QCOMPARE(fb.value(QStringLiteral("BUYERNM")).length, 100);
        QCOMPARE(fb.value(QStringLiteral("DIJA")).kind, StoredColumn::Kind::Number);
        QCOMPARE(fb.value(QStringLiteral("DIJA")).scale, 2);
        // Taken from 18 digits with two decimals, the whole part has sixteen nines. The crafted
        // amounts and the NUMERIC(18,2) cases rely on this limit.
        QCOMPARE(fb.value(QStringLiteral("DIJA")).wholeLimit, std::int64_t(9'999'999'999'999'999));
        const QHash<QString, StoredColumn> cols = ReadStoredColumns(*m_ss->dm, m_ss->restoreLink, QStringLiteral("SAL_JAINFO"));
        QCOMPARE(cols.size(), 31);
        // The keys are upper case whatever the table's own spelling, JYDate here. QHash::value
        // gives a default column for an unknown key, so a wrong spelling would go unnoticed except
        // through the values checked.
        QVERIFY(!cols.value(QStringLiteral("JYDATE")).nullable);
        QVERIFY(cols.value(QStringLiteral("JAGB")).nullable);
        QCOMPARE(cols.value(QStringLiteral("BUYERCD")).length, 20);
    }

    void recordKeepsTheOldRowsFirst()
    {
        // WriteRecord with a journal: the file holds what was there before the rows were replaced.
        AppState state;
        state.BackendKind = backend::Firebird;
        state.LedgerKind = ledger_kind::PurchaseSupplier;
        state.PartnerCode = QStringLiteral("S1");
        state.PartnerName = QStringLiteral("한빛유통");
        const QStringList before = m_fb->everyRow();
        UndoJournal journal(folder(), backend::Firebird, m_fb->database());
        // One opening row takes the place of S1's two supplier rows, so the table is changed by
        // the record and the later comparison has something to undo.
        BalanceRow opening;
        opening.SALEDT = QStringLiteral("2001-01-01");
        opening.JAGB = QStringLiteral("MI");
        opening.BUYERCD = QStringLiteral("S1");
        const RecordResult written = WriteRecord(*m_fb->dm, state, {opening}, &journal);
        QVERIFY2(written.written, qPrintable(written.message));
        // The test adds no snapshot itself, so the one partner in the journal was put there by
        // WriteRecord.
        QCOMPARE(journal.partnerCount(), 1);
        QString error;
        const RestoreResult result = m_fb->restoreLast(folder(), &error);
        QVERIFY2(result.refusal.isEmpty() && error.isEmpty(), qPrintable(result.refusal + error));
        QCOMPARE(result.restored, 1);
        QCOMPARE(m_fb->everyRow(), before);
    }

    void aJournalThatCannotBeWrittenStopsTheRecord()
    {
        AppState state;
        state.BackendKind = backend::Firebird;
        state.LedgerKind = ledger_kind::PurchaseSupplier;
        state.PartnerCode = QStringLiteral("S1");
        const QStringList before = m_fb->everyRow();
        // A file where the folder should be.
        const QString blocked = QDir(folder()).filePath(QStringLiteral("blocked"));
        // init() has removed the folder, and opening a file does not create the folders above it.
        QVERIFY(QDir().mkpath(folder()));
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        UndoJournal journal(blocked, backend::Firebird, m_fb->database());
        // The row list is empty, so a record that went ahead would leave S1 without supplier rows.
        // The unchanged table shows that the journal has to succeed before anything is replaced.
        const RecordResult written = WriteRecord(*m_fb->dm, state, {}, &journal);
        QVERIFY(!written.written);
        // The word means undo, so the user is told that keeping the old rows failed and not that
        // the record's own values were wrong.
        QVERIFY(written.message.contains(QStringLiteral("되돌리기")));
        QCOMPARE(m_fb->everyRow(), before);
    }
};

// Runs the tests with a QCoreApplication and no display. The moc file has to be included after it
// because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(BalanceUndoTest)
#include "BalanceUndoTest.moc"
