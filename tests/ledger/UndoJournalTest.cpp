// The undo journal of a long run on disk: what it writes as partners are added, what a run broken
// off leaves and how that loads, and the one file a finished run leaves.
#include "core/UndoFile.h"
#include "ledger/BalanceUndo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace {

const QString kDatabase = QStringLiteral("127.0.0.1:/db/store.fdb");

// A supplier's rows as a snapshot of the Firebird layout holds them.
PartnerBalanceSnapshot partner(int n, int rows)
{
    PartnerBalanceSnapshot p;
    p.code = QStringLiteral("P%1").arg(n, 5, 10, QLatin1Char('0'));
    p.kind = ledger_kind::PurchaseSupplier;
    p.columns = {QStringLiteral("SALEDT"), QStringLiteral("JAGB"), QStringLiteral("BUYERCD"), QStringLiteral("BUYERNM"),
                 QStringLiteral("DIJA")};
    for (int r = 0; r < rows; ++r)
        p.rows.push_back({QDate(2024, 1, 1).addDays(r).toString(Qt::ISODate), QStringLiteral("MI"), p.code,
                          QStringLiteral("한빛유통"), r % 3 == 0 ? QString() : QString::number(1000 + r)});
    return p;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::Append))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

QByteArray compactLine(const PartnerBalanceSnapshot& p)
{
    QJsonArray rows;
    for (const QStringList& row : p.rows)
        rows.append(QJsonArray::fromStringList(row));
    const QJsonObject o{{QStringLiteral("code"), p.code},
                        {QStringLiteral("kind"), static_cast<int>(p.kind)},
                        {QStringLiteral("columns"), QJsonArray::fromStringList(p.columns)},
                        {QStringLiteral("rows"), rows}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The files of a folder by name, with their bytes: what a crash at this moment leaves on disk.
std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        out[name] = readAll(QDir(folder).filePath(name));
    return out;
}

void putBack(const QString& folder, const std::map<QString, QByteArray>& files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : files)
        append(QDir(folder).filePath(name), bytes);
}

} // namespace

class UndoJournalTest : public QObject
{
    Q_OBJECT

    // Memory-backed where the system has it: a sync there costs nothing, and the runs here sync
    // thousands of times.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath(QStringLiteral("undo")); }

    // A journal that kept `sizes.size()` partners (partner i with sizes[i] rows), as a crash right
    // after the last add() would leave the folder: the files copied while the journal lives.
    std::map<QString, QByteArray> brokenOff(const QList<int>& sizes, QString* path)
    {
        std::map<QString, QByteArray> files;
        {
            UndoJournal journal(folder(), backend::Firebird, kDatabase);
            QString error;
            for (qsizetype i = 0; i < sizes.size(); ++i)
                if (!journal.add(partner(static_cast<int>(i), sizes[i]), &error))
                    qFatal("%s", qPrintable(error));
            files = filesOf(folder());
            *path = journal.path();
        }
        putBack(folder(), files);
        return files;
    }

private slots:
    void init()
    {
        m_dir = QDir(QStringLiteral("/dev/shm")).exists() ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/undojournal-XXXXXX"))
                                                          : std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Ten times the partners write about ten times the bytes, not a hundred: each partner is written
    // once, plus the folds, which double the file each time.
    void theBytesWrittenGrowWithThePartners()
    {
        const auto run = [&](int partners) {
            const qint64 before = undo_file::BytesWritten();
            UndoJournal journal(folder(), backend::Firebird, kDatabase);
            QString error;
            for (int i = 0; i < partners; ++i)
                if (!journal.add(partner(i, 3 + i % 5), &error))
                    qFatal("%s", qPrintable(error));
            if (!journal.finish(&error))
                qFatal("%s", qPrintable(error));
            return undo_file::BytesWritten() - before;
        };
        const qint64 small = run(200);
        const qint64 large = run(2000);
        QVERIFY(small > 0);
        const double ratio = double(large) / double(small);
        QVERIFY2(ratio < 15, qPrintable(QStringLiteral("200 partners wrote %1 bytes, 2000 wrote %2 (%3x)").arg(small).arg(large).arg(ratio)));
        // And the last run's file holds what it kept, no more: the writes are not lost work.
        QString error;
        const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->run.partners.size(), size_t(2000));
        QVERIFY(large < 5 * readAll(undo->path).size());
    }

    // A run broken off (the journal never finished, the part file left beside the file) keeps every
    // partner whose add() returned true, in order, with its rows.
    void aRunBrokenOffKeepsEveryPartnerItReached_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("partLeft");
        QTest::newRow("one partner") << QList<int>{4} << false;
        QTest::newRow("a large first, then small ones") << QList<int>{60, 1, 2, 1, 0} << true;
        QList<int> many;
        for (int i = 0; i < 137; ++i)
            many.push_back(i % 7);
        QTest::newRow("past several folds") << many << true;
    }

    void aRunBrokenOffKeepsEveryPartnerItReached()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, partLeft);
        QString path;
        const std::map<QString, QByteArray> files = brokenOff(sizes, &path);
        QCOMPARE(files.count(QFileInfo(path).fileName() + QStringLiteral(".part")) == 1, partLeft);
        QString error;
        const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->path, path);
        QCOMPARE(undo->run.database, kDatabase);
        QCOMPARE(undo->run.partners.size(), static_cast<size_t>(sizes.size()));
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const PartnerBalanceSnapshot expected = partner(static_cast<int>(i), sizes[i]);
            QCOMPARE(undo->run.partners[static_cast<size_t>(i)].code, expected.code);
            QCOMPARE(undo->run.partners[static_cast<size_t>(i)].rows, expected.rows);
        }
    }

    // What a crash during the last add() leaves at the part's end is not a partner: that add() never
    // returned true, so its rows were not replaced. The partners before it load.
    void aCutOffLastLineIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("tail");
        const QByteArray line = compactLine(partner(99, 3));
        QTest::newRow("cut off") << line.left(line.size() / 2);
        QTest::newRow("whole but for its newline") << line;
        QTest::newRow("a line of zeros") << QByteArray(40, '\0') + '\n';
        QTest::newRow("an empty line") << QByteArray("\n");
    }

    void aCutOffLastLineIsIgnored()
    {
        QFETCH(QByteArray, tail);
        QString path;
        brokenOff({40, 1, 2}, &path);
        append(path + QStringLiteral(".part"), tail);
        QString error;
        const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->run.partners.size(), size_t(3));
        QCOMPARE(undo->run.partners.back().code, partner(2, 0).code);
    }

    // A bad line with good ones after it is not what a crash leaves: the run is refused, naming the
    // part file and the line.
    void aBadLineBeforeTheLastIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("says");
        QTest::newRow("not JSON") << QByteArray("{\"code\":") << QStringLiteral("바이트");
        QTest::newRow("not an object") << QByteArray("[1,2]") << QStringLiteral("{…}");
    }

    void aBadLineBeforeTheLastIsRefused()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, says);
        QString path;
        brokenOff({40, 1, 2}, &path);
        append(path + QStringLiteral(".part"), bad + '\n' + compactLine(partner(7, 1)) + '\n');
        QString error;
        QVERIFY(!LoadLastUndo(folder(), &error));
        QVERIFY2(error.contains(QFileInfo(path).fileName() + QStringLiteral(".part")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("3번째 줄")), qPrintable(error));
        QVERIFY2(error.contains(says), qPrintable(error));
    }

    // What a failed append left at the part's end is cut off before the next partner's line, so it
    // never becomes a bad line in the middle.
    void theNextAppendCutsWhatAFailedOneLeft()
    {
        UndoJournal journal(folder(), backend::Firebird, kDatabase);
        QString error;
        QVERIFY2(journal.add(partner(0, 40), &error), qPrintable(error));
        QVERIFY2(journal.add(partner(1, 1), &error), qPrintable(error));
        const QString part = journal.path() + QStringLiteral(".part");
        QVERIFY(QFile::exists(part));
        append(part, compactLine(partner(8, 2)).left(30));
        QVERIFY2(journal.add(partner(2, 1), &error), qPrintable(error));
        QVERIFY(QFile::exists(part));
        const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->run.partners.size(), size_t(3));
        QCOMPARE(undo->run.partners.back().code, partner(2, 0).code);
    }

    // However the run ends (finish(), or the journal going without it), the folder holds the one
    // file, byte for byte the run as compact JSON, the partners in the order kept.
    void aFinishedRunLeavesTheOneWholeFile_data()
    {
        QTest::addColumn<bool>("callFinish");
        QTest::newRow("finish()") << true;
        QTest::newRow("journal destroyed") << false;
    }

    void aFinishedRunLeavesTheOneWholeFile()
    {
        QFETCH(bool, callFinish);
        QString path;
        std::vector<PartnerBalanceSnapshot> kept;
        {
            UndoJournal journal(folder(), backend::Firebird, kDatabase);
            QString error;
            for (int i = 0; i < 50; ++i) {
                kept.push_back(partner(i, (i * 7) % 11));
                QVERIFY2(journal.add(kept.back(), &error), qPrintable(error));
                // Kept twice: the first rows stay.
                QVERIFY(journal.add(partner(i % 3, 1), &error));
            }
            QCOMPARE(journal.partnerCount(), 50);
            path = journal.path();
            QVERIFY(QFile::exists(path + QStringLiteral(".part")));
            if (callFinish)
                QVERIFY2(journal.finish(&error), qPrintable(error));
        }
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
        const QByteArray bytes = readAll(path);
        const QJsonObject file = QJsonDocument::fromJson(bytes).object();
        QJsonArray partners;
        for (const PartnerBalanceSnapshot& p : kept)
            partners.append(QJsonDocument::fromJson(compactLine(p)).object());
        const QJsonObject expected{{QStringLiteral("backend"), QStringLiteral("firebird")},
                                   {QStringLiteral("database"), kDatabase},
                                   {QStringLiteral("created"), file.value(QStringLiteral("created"))},
                                   {QStringLiteral("partners"), partners}};
        QVERIFY(file.value(QStringLiteral("created")).isString());
        QCOMPARE(bytes, QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }

    // The part is not a run of its own: a part left without its file is not offered.
    void aPartAloneIsNoRun()
    {
        QString path;
        brokenOff({40, 1, 2}, &path);
        const QString older = QDir(folder()).filePath(QStringLiteral("20000101-000000-000-00.json"));
        QVERIFY(QFile::rename(path, older));
        QString error;
        const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
        QVERIFY2(undo, qPrintable(error));
        QCOMPARE(undo->path, older);
        QCOMPARE(undo->run.partners.size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(UndoJournalTest)
#include "UndoJournalTest.moc"
