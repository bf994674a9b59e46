/*
 * Runs whole imports against real Firebird databases and compares the tables afterwards with the
 * results reported row by row. An ImportRun is built from a data module, a grid and options,
 * step() is called until it returns false, and finish() ends it; runAll wraps that sequence and
 * dump reads the tables back as text. A stopped run hands over two things, the next row and the
 * detail state, and a resumed run needs both. Each test starts on a newly created database, so row
 * counts and detail numbers are known from the start.
 */
#include "TestDb.h"

#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "import/ImportDelete.h"
#include "import/ImportGrid.h"
#include "import/ImportRun.h"
#include "import/WorkbookReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using F = MapField;
using Cells = std::vector<std::pair<int, QString>>;

// A loaded grid: row 1 the workbook's headings, then one row per entry, cells by column number.
std::unique_ptr<GridModel> gridOf(const std::vector<Cells>& rows, int cols = 34)
{
    // Entry r goes to grid row r + 2, the row number that results and nextRow report. Row 0 holds
    // the column numbers and row 1 the headings H1 to H34.
    auto grid = std::make_unique<GridModel>(static_cast<int>(rows.size()) + 2, cols + 1);
    for (int c = 1; c <= cols; ++c) {
        grid->setCell(c, 0, QString::number(c));
        grid->setCell(c, 1, QStringLiteral("H%1").arg(c));
    }
    for (size_t r = 0; r < rows.size(); ++r)
        for (const auto& [c, text] : rows[r])
            grid->setCell(c, static_cast<int>(r) + 2, text);
    return grid;
}

// The mapping of the tests' sheets: prices only where a test asks for them.
ImportMapping mappingFor(int barWork = 1)
{
    ImportMapping m = ImportMapping::defaults();
    // Empty price settings leave the ten PMDG columns out of the detail insert, so a sheet without
    // price cells is enough for most tests here.
    for (int i = 1; i <= 10; ++i)
        m[PmdgField(i)] = QString();
    m.barWork = barWork;
    return m;
}

// Copies what a run reported, so it can be examined after the ImportRun itself is gone.
struct Outcome
{
    std::vector<RowResult> results;
    int nextRow = 0;
    QString failure;
};

// Carries a run from its first batch to its end, starting with an empty detail state. The default
// batch of 500 is larger than any sheet here, so tests about batch borders pass a small one.
Outcome runAll(TDM& dm, const GridModel& grid, InsertKind kind, const ImportMapping& m, bool dryRun = false, int batch = 500)
{
    ImportRun run(dm, grid, {kind, m, dryRun, batch, {}});
    // step() returns false at the normal end and also on a failure, which is why the failure text
    // is returned along with the results.
    while (run.step()) {
    }
    run.finish();
    return {run.results(), run.nextRow(), run.failure()};
}

// Gives one string per table row, its fields joined by a bar, so a whole table can be compared
// with a list in one check.
QStringList dump(TDM& dm, const QString& sql)
{
    QStringList out;
    for (const QStringList& row : dm.query(DbLink::IB_Connection1, sql).rows)
        out << row.join(QLatin1Char('|'));
    return out;
}

// Sorting by the key makes the dumps of two runs comparable whatever order the rows were written
// in.
const QString kDetailDump = QStringLiteral(
    "SELECT SEQNO, PDCODE, BARCODE, PRODNM, SBJAMT, PMDG01, PMDG05, INDANGA, PUMBUN1, JRGJY FROM BAS_PRODDETAIL ORDER BY PDCODE, SEQNO");
const QString kBasicDump = QStringLiteral("SELECT PDCODE, PRODNM, GYUKUK, INDANWE, INDANGA, SBJAMT, TAXGB, CRTID FROM BAS_PRODUCT ORDER BY PDCODE");

// Lists the grid rows that had the given outcome, in the order the run reported them. An empty
// list means that outcome did not occur.
QList<int> kinds(const std::vector<RowResult>& results, RowResult::Kind kind)
{
    QList<int> rows;
    for (const RowResult& r : results)
        if (r.kind == kind)
            rows << r.row;
    return rows;
}

} // namespace

// Each test works through one data module on its own database; testdb::run and testdb::rawOutput
// reach that database without going through the module.
class ImportRunTest : public QObject
{
    Q_OBJECT

    FirebirdTarget m_target;
    // Held by pointer so the connection can be closed and replaced when a test changes to another
    // database.
    std::unique_ptr<TDM> m_dm;
    // Goes into the database name, so a test that calls fresh() a second time gets a new database
    // and not its earlier one.
    int m_count = 0;

    TDM& dm() { return *m_dm; }

    // Drops the old data module before creating the next database, then opens a new module on it.
    // References obtained from dm() earlier are invalid after this call.
    void fresh()
    {
        m_dm.reset();
        m_target = testdb::create(QStringLiteral("import/run%1").arg(++m_count));
        m_dm = std::make_unique<TDM>();
        m_dm->OpenFirebird(m_target);
    }

private slots:
    // Qt Test calls this before every test function and every row of its data table, so nothing
    // written by one case is seen by the next.
    void init() { fresh(); }
    void cleanup() { m_dm.reset(); }

    // The detail insert's rules as the store's own sheet meets them.
    void detailRowsFollowTheRules()
    {
        ImportMapping m = mappingFor();
        // PMDG05 is calculated from the consumer price, while PMDG01 gets a column, 17, so that
        // the rule for the first sales price can be seen at work.
        m[F::PMDG05] = QStringLiteral("90%");
        m[F::PMDG01] = QStringLiteral("17");
        // The last row shows several rules together. Its column 31 is empty, so the barcode is the
        // code cell with its brackets. 90% of 1550 is 1395, or 139.5 tens, and the half goes to
        // the even 1400. The "0" in column 17 does not replace the consumer price 1550.
        const auto grid = gridOf({
            {{1, "A001"}, {2, "커피믹스_100T"}, {7, "EA"}, {9, "700"}, {11, "1000"}, {12, "음료"}, {17, "900"}, {31, "0880123"}},
            {{1, "A001"}, {2, "커피믹스_100T"}, {7, "EA"}, {9, "700"}, {11, "1000"}, {12, "음료"}, {17, "900"}, {31, "0880124"}},
            {{1, "A001"}, {2, "커피믹스_100T"}, {7, "EA"}, {9, "700"}, {11, "1000"}, {12, "음료"}, {17, "900"}, {31, "0880125"}},
            {{1, "A002"}, {2, "Coffee_500g"}, {7, "EA"}, {9, "700"}, {12, "음료"}, {31, "0880200"}},
            {{1, "[A01]"}, {2, "Tea"}, {7, "EA"}, {9, "500"}, {11, "1550"}, {12, "차"}, {17, "0"}},
        });
        const Outcome out = runAll(dm(), *grid, InsertKind::Detail, m);
        QVERIFY2(out.failure.isEmpty(), qPrintable(out.failure));
        QCOMPARE(kinds(out.results, RowResult::Kind::Insert), (QList<int>{2, 3, 4, 5, 6}));
        // One past the last data row: five entries fill rows 2 to 6.
        QCOMPARE(out.nextRow, 7);
        QCOMPARE(dump(dm(), kDetailDump),
                 (QStringList{
                     "1|A001|0880123|커피믹스|1000|1000|900|700|음료|Y",
                     "2|A001|0880124|커피믹스|1000|1000|900|700|음료|Y",
                     "3|A001|0880125|커피믹스|1000|1000|900|700|음료|Y",
                     // Without an SBJAMT cell the consumer price, and so 90% of it, is 0; PMDG01 takes the empty cell.
                     "1|A002|0880200|Coffee|0|0|0|700|음료|Y",
                     "1|A01|[A01]|Tea|1550|1550|1400|500|차|Y",
                 }));
        // Another program reads the Korean name as code page 949 bytes.
        const QByteArray raw = testdb::rawOutput(m_target, QStringLiteral("SELECT PRODNM FROM BAS_PRODDETAIL WHERE PDCODE = 'A001' AND SEQNO = 1;"));
        QVERIFY2(raw.contains(QByteArray::fromStdString(cp949::encode(QStringLiteral("커피믹스")))), raw.toHex().constData());
    }

    // BarWork 2 writes the second barcodes only; an empty or repeated one is passed over, not refused.
    void secondBarcodesPassOverEmptyAndRepeated()
    {
        const ImportMapping m = mappingFor(2);
        // A001 has no second barcode and A002 repeats its first one, so only A003 has something to
        // write.
        const auto grid = gridOf({
            {{1, "A001"}, {2, "x"}, {7, "EA"}, {9, "1"}, {31, "111"}},
            {{1, "A002"}, {2, "y"}, {7, "EA"}, {9, "1"}, {31, "222"}, {32, "222"}},
            {{1, "A003"}, {2, "z"}, {7, "EA"}, {9, "1"}, {31, "333"}, {32, "334"}},
        });
        const Outcome out = runAll(dm(), *grid, InsertKind::Detail, m);
        QCOMPARE(kinds(out.results, RowResult::Kind::PassOver), (QList<int>{2, 3}));
        QCOMPARE(kinds(out.results, RowResult::Kind::Refuse), QList<int>{});
        // The number is 1 and not 2: BarWork 2 alone leaves the counting by product code in place.
        QCOMPARE(dump(dm(), QStringLiteral("SELECT SEQNO, PDCODE, BARCODE FROM BAS_PRODDETAIL")), QStringList{"1|A003|334"});
    }

    // The basic insert updates an existing product instead of failing, and lists what it refuses.
    void basicInsertUpdatesAndListsRefusals()
    {
        // P001 exists beforehand, so its row must come out as an update. The COMMIT makes it
        // visible to the import's own connection.
        testdb::run(m_target, QStringLiteral("INSERT INTO BAS_PRODUCT (PDCODE, PRODNM, SBJAMT) VALUES ('P001', '옛이름', 500); COMMIT;"));
        ImportMapping m = mappingFor();
        m[F::JJSCD] = QString();
        // Row 3 has a price that is not a number, row 4 a character the code page lacks, and row 5
        // no prices at all.
        const auto grid = gridOf({
            {{1, "P001"}, {2, "새이름"}, {3, "1kg"}, {7, "EA"}, {9, "700"}, {11, "1000"}},
            {{1, "P002"}, {2, "둘째"}, {7, "BOX"}, {9, "800"}, {11, "abc"}},
            {{1, "P003"}, {2, QStringLiteral("셋째😀")}, {9, "800"}},
            {{1, "P004"}, {2, "넷째"}},
        });
        const Outcome out = runAll(dm(), *grid, InsertKind::Basic, m);
        // Refusing rows 3 and 4 does not end the run, and the good row 5 after them is still
        // written.
        QCOMPARE(kinds(out.results, RowResult::Kind::Update), QList<int>{2});
        QCOMPARE(kinds(out.results, RowResult::Kind::Insert), QList<int>{5});
        QCOMPARE(kinds(out.results, RowResult::Kind::Refuse), (QList<int>{3, 4}));
        // The refusal carries the database side's own message.
        QVERIFY(!out.results[1].reason.isEmpty());
        // This shows the two refusals come from different places: the bad price is turned down by
        // the database, the emoji by the row rules.
        QVERIFY(!out.results[1].reason.contains(QStringLiteral("코드 페이지")));
        QCOMPARE(out.results[2].reason, QStringLiteral("코드 페이지 949로 쓸 수 없는 글자: 😀"));
        QCOMPARE(dump(dm(), kBasicDump), (QStringList{"P001|새이름|1kg|EA|700|1000|PO|101", "P004|넷째|||0|0|PO|101"}));
        QCOMPARE(out.nextRow, 6);
    }

    // A barcode belongs to one detail row: another row with it is refused by name, also within a run;
    // a row that rewrites its own detail keeps or changes its barcode.
    void duplicateBarcodesAreRefused()
    {
        // Barcode 0880123 is now held by detail 1 of A001. Grid row 2 has that same key and may
        // keep it, while row 3, for A009, may not.
        testdb::run(m_target, QStringLiteral("INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE) VALUES (1, 'A001', '0880123'); COMMIT;"));
        const ImportMapping m = mappingFor();
        const auto grid = gridOf({
            {{1, "A001"}, {2, "same detail"}, {7, "EA"}, {9, "1"}, {31, "0880123"}},
            {{1, "A009"}, {2, "other"}, {7, "EA"}, {9, "1"}, {31, "0880123"}},
            {{1, "A010"}, {2, "new"}, {7, "EA"}, {9, "1"}, {31, "0880999"}},
            {{1, "A011"}, {2, "new again"}, {7, "EA"}, {9, "1"}, {31, "0880999"}},
        });
        // With one row per batch, row 5 meets a barcode from an earlier batch, and the dry run has
        // to notice it although it leaves nothing in the table. The dry run goes first: had it
        // left A010 behind, the real run would report an update for row 4, not an insert.
        const Outcome dry = runAll(dm(), *grid, InsertKind::Detail, m, true, 1);
        const Outcome out = runAll(dm(), *grid, InsertKind::Detail, m, false, 1);
        for (const Outcome* o : {&dry, &out}) {
            QCOMPARE(kinds(o->results, RowResult::Kind::Update), QList<int>{2});
            QCOMPARE(kinds(o->results, RowResult::Kind::Insert), QList<int>{4});
            QCOMPARE(kinds(o->results, RowResult::Kind::Refuse), (QList<int>{3, 5}));
            // The reason names the holder by product code and detail number, so the user can find
            // the row in the way.
            QCOMPARE(o->results[1].reason, QStringLiteral("바코드 중복: 0880123 (이미 A001의 1번 상세에 있음)"));
            QCOMPARE(o->results[3].reason, QStringLiteral("바코드 중복: 0880999 (이미 A010의 1번 상세에 있음)"));
        }
        QCOMPARE(dump(dm(), QStringLiteral("SELECT PDCODE, BARCODE FROM BAS_PRODDETAIL ORDER BY PDCODE")),
                 (QStringList{"A001|0880123", "A010|0880999"}));
    }

    // A setting the insert needs as a column stops the run before its first row.
    void badSettingWritesNothing()
    {
        ImportMapping m = mappingFor();
        m[F::PMDG03] = QStringLiteral("abc");
        const auto grid = gridOf({{{1, "A001"}, {2, "x"}, {7, "EA"}, {9, "1"}}});
        // The mapping is checked when the run is constructed: the error can be read before any
        // step, no steps are planned, and step() refuses at once.
        ImportRun run(dm(), *grid, {InsertKind::Detail, m, false, 500, {}});
        QCOMPARE(run.mappingError(), QStringLiteral("설정 PMDG03 이(가) 열 번호나 퍼센트(예. 80%)가 아닙니다"));
        QCOMPARE(run.stepCount(), 0);
        QVERIFY(!run.step());
        QCOMPARE(dump(dm(), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL")), QStringList{"0"});
    }

    // A dry run says row for row what the real run then does, and changes nothing.
    void dryRunForetellsTheRun_data()
    {
        // Three cases are needed because the inserts write different tables and only BarWork 2 can
        // pass rows over.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("barWork");
        QTest::newRow("basic") << int(InsertKind::Basic) << 1;
        QTest::newRow("detail") << int(InsertKind::Detail) << 1;
        QTest::newRow("detail BarWork 2") << int(InsertKind::Detail) << 2;
    }
    void dryRunForetellsTheRun()
    {
        QFETCH(int, kind);
        QFETCH(int, barWork);
        // Detail 2 of A002 holds 2222. Under BarWork 2, grid row 3 brings that barcode as detail 1
        // and so runs into a duplicate.
        testdb::run(m_target, QStringLiteral("INSERT INTO BAS_PRODUCT (PDCODE, PRODNM) VALUES ('A002', 'old'); "
                                             "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE, PRODNM) VALUES (1, 'A002', '222', 'old'); "
                                             "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE, PRODNM) VALUES (2, 'A002', '2222', 'old'); COMMIT;"));
        const ImportMapping m = mappingFor(barWork);
        // Row 4 has text in its price columns, row 5 an emoji, and row 6 returns to A002 after
        // other products, so its detail number starts again at 1.
        const auto grid = gridOf({
            {{1, "A001"}, {2, "하나"}, {3, "s"}, {7, "EA"}, {9, "100"}, {11, "1000"}, {31, "111"}, {32, "1111"}},
            {{1, "A002"}, {2, "둘"}, {3, "s"}, {7, "EA"}, {9, "200"}, {11, "2000"}, {31, "222"}, {32, "2222"}},
            {{1, "A003"}, {2, "셋"}, {3, "s"}, {7, "EA"}, {9, "x"}, {11, "y"}, {31, "333"}, {32, "333"}},
            {{1, "A004"}, {2, QStringLiteral("넷😀")}, {3, "s"}, {7, "EA"}, {9, "1"}, {31, "444"}, {32, "4444"}},
            {{1, "A002"}, {2, "둘 다시"}, {3, "s"}, {7, "EA"}, {9, "300"}, {11, "3000"}, {31, "2223"}, {32, "2224"}},
        });
        const QString tableDump = InsertKind(kind) == InsertKind::Basic ? kBasicDump : kDetailDump;
        const QStringList before = dump(dm(), tableDump);

        // Five rows in batches of two make three batches, so the forecast must also hold across
        // batch borders.
        const Outcome dry = runAll(dm(), *grid, InsertKind(kind), m, true, 2);
        QVERIFY2(dry.failure.isEmpty(), qPrintable(dry.failure));
        QCOMPARE(dump(dm(), tableDump), before);
        QCOMPARE(int(dry.results.size()), 5);

        const Outcome real = runAll(dm(), *grid, InsertKind(kind), m, false, 2);
        QVERIFY2(real.failure.isEmpty(), qPrintable(real.failure));
        // Confirms that the real run changed something; two runs that both did nothing would
        // otherwise agree as well.
        QVERIFY(dump(dm(), tableDump) != before);
        QCOMPARE(real.results.size(), dry.results.size());
        for (size_t i = 0; i < real.results.size(); ++i) {
            QCOMPARE(dry.results[i].row, real.results[i].row);
            QCOMPARE(RowResultText(dry.results[i].kind), RowResultText(real.results[i].kind));
            QCOMPARE(dry.results[i].reason, real.results[i].reason);
        }
        // Every kind of outcome took part: an update of the existing product, refusals.
        QVERIFY(!kinds(real.results, RowResult::Kind::Update).isEmpty());
        QVERIFY(!kinds(real.results, RowResult::Kind::Refuse).isEmpty());
    }

    // Stopped after a batch and resumed at the start row it gave, the tables come out as from one run.
    void stopAndResumeEqualsOneRun()
    {
        ImportMapping m = mappingFor();
        std::vector<Cells> rows;
        // Three, two and four rows per product with batches of two make the stops fall inside
        // products, where the numbering has to continue.
        const QStringList codes{"A001", "A001", "A001", "A002", "A002", "A003", "A003", "A003", "A003"};
        for (int i = 0; i < codes.size(); ++i)
            rows.push_back({{1, codes[i]}, {2, QStringLiteral("상품%1").arg(i)}, {7, "EA"}, {9, "10"}, {31, QStringLiteral("88%1").arg(i)}});
        const auto grid = gridOf(rows);

        const Outcome whole = runAll(dm(), *grid, InsertKind::Detail, m);
        const QStringList expected = dump(dm(), kDetailDump);
        QCOMPARE(expected.size(), 9);

        // A new database is needed. On the filled tables the resumed runs would only update the
        // same rows, and gaps in them would go unnoticed.
        fresh();
        // Without the carried state the second run would start at the third A001 row with number 1
        // and overwrite the first detail instead of adding number 3.
        DetailState carry;
        int start = m.startRow;
        int runs = 0;
        // Each run is stopped after its first batch of 2 rows (the runner ends before the next step).
        while (start < grid->rowCount()) {
            ImportMapping part = m;
            part.startRow = start;
            ImportRun run(dm(), *grid, {InsertKind::Detail, part, false, 2, carry});
            // A single step writes a single batch, here rows 2 and 3 in the first run.
            run.step();
            run.finish();
            // The grid has 11 rows, so the last run starts at row 10, finds one row left and stops
            // at 11, not 12.
            QCOMPARE(run.nextRow(), std::min(start + 2, grid->rowCount()));
            start = run.nextRow();
            carry = run.carry();
            ++runs;
        }
        // Nine rows at two per run take five runs.
        QCOMPARE(runs, 5);
        QCOMPARE(dump(dm(), kDetailDump), expected);
    }

    // The server dies in the middle of a batch: nothing of that batch stays, the run says why, and the
    // start row it gives resumes to the same tables as one uninterrupted run.
    void failureMidBatchResumesWithoutGapOrRepeat()
    {
        ImportMapping m = mappingFor();
        std::vector<Cells> rows;
        // With batches of three, rows 2 to 4 are the first batch and rows 5 to 7 the second. The
        // break falls before the fourth A001, so a correct resume has to give it number 4.
        const QStringList codes{"A001", "A001", "A001", "A001", "A002", "A002"};
        for (int i = 0; i < codes.size(); ++i)
            rows.push_back({{1, codes[i]}, {2, QStringLiteral("상품%1").arg(i)}, {7, "EA"}, {9, "10"}, {31, QStringLiteral("77%1").arg(i)}});
        const auto grid = gridOf(rows);
        runAll(dm(), *grid, InsertKind::Detail, m);
        const QStringList expected = dump(dm(), kDetailDump);

        // The test kills this server, so it uses one of its own and leaves the one behind the
        // other databases running.
        testdb::PrivateServer server;
        const FirebirdTarget target = server.create(QStringLiteral("importloss"));
        auto lossy = std::make_unique<TDM>();
        lossy->OpenFirebird(target);
        ImportRun run(*lossy, *grid, {InsertKind::Detail, m, false, 3, {}});
        QVERIFY(run.step());
        QCOMPARE(run.nextRow(), 5);
        // The second batch's second row kills the server.
        lossy->setRowHook([&server, armed = true](DbLink, long long count) mutable {
            // The armed flag lets the kill happen once only, even if the hook is called again with
            // the same count.
            if (armed && count == 2) {
                armed = false;
                server.kill();
            }
        });
        QVERIFY(!run.step());
        QVERIFY(!run.failure().isEmpty());
        // The failed batch does not move the start row: it still points to row 5, the first row
        // that was not kept.
        QCOMPARE(run.nextRow(), 5);
        // The state has to match that start row, with three A001 rows counted. If it included rows
        // of the lost batch, the resumed numbers would have a gap.
        const DetailState carry = run.carry();
        run.finish();
        // The broken connection is dropped before the server comes back; the resumed run uses a
        // new data module.
        lossy.reset();

        server.start();
        TDM again;
        again.OpenFirebird(target);
        // Exactly the first batch survived, so nothing of the second one was committed.
        QCOMPARE(dump(again, QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL")), QStringList{"3"});
        ImportMapping resume = m;
        resume.startRow = 5;
        ImportRun rest(again, *grid, {InsertKind::Detail, resume, false, 3, carry});
        while (rest.step()) {
        }
        QVERIFY2(rest.failure().isEmpty(), qPrintable(rest.failure()));
        QCOMPARE(dump(again, kDetailDump), expected);
    }

    // "이 자료만 처리": the detail insert ends after its first row that was not passed over.
    void onlyThisRowStopsAfterItsRow()
    {
        // Row 2 has no second barcode and is passed over without ending the run. Row 3 is the
        // first one written, so the run stops there with row 4 next.
        ImportMapping m = mappingFor(2);
        m.onlyThis = true;
        const auto grid = gridOf({
            {{1, "A001"}, {2, "x"}, {7, "EA"}, {9, "1"}, {31, "111"}},
            {{1, "A002"}, {2, "y"}, {7, "EA"}, {9, "1"}, {31, "222"}, {32, "2222"}},
            {{1, "A003"}, {2, "z"}, {7, "EA"}, {9, "1"}, {31, "333"}, {32, "3333"}},
        });
        const Outcome out = runAll(dm(), *grid, InsertKind::Detail, m);
        QCOMPARE(out.nextRow, 4);
        QCOMPARE(dump(dm(), QStringLiteral("SELECT PDCODE, BARCODE FROM BAS_PRODDETAIL")), QStringList{"A002|2222"});
        // For the basic insert row 2 already counts as handled, so its run ends with row 3 next.
        m.barWork = 1;
        m.startRow = 2;
        QCOMPARE(runAll(dm(), *grid, InsertKind::Basic, m).nextRow, 3);
    }

    // The refused rows go to a workbook with their cells and reason; loaded again it reads the same.
    void refusedRowsExportReadsBack()
    {
        const ImportMapping m = mappingFor();
        // The second row has its price in words, which the database refuses, so it is the only row
        // expected in the exported file.
        const auto grid = gridOf({
            {{1, "P001"}, {2, "좋은 행"}, {7, "EA"}, {9, "700"}, {31, "0880123"}},
            {{1, "P002"}, {2, "나쁜 행"}, {7, "EA"}, {9, "칠백"}, {31, "0880124"}},
        });
        const Outcome out = runAll(dm(), *grid, InsertKind::Detail, m);
        QCOMPARE(kinds(out.results, RowResult::Kind::Refuse), QList<int>{3});
        GridModel refused(1, 1);
        import_grid::FillRefused(refused, *grid, out.results);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("refused.xlsx"));
        // An empty string means the export succeeded; otherwise it is the error text.
        QCOMPARE(import_grid::ExportRefused(refused, file), QString());
        const WorkbookRead back = ReadWorkbook(file);
        QVERIFY2(back.ok, qPrintable(back.error));
        // The headings and one refused row. The grid's row 0 with the column numbers is not
        // exported.
        QCOMPARE(int(back.sheet.rows.size()), 2);
        QCOMPARE(back.sheet.rows[0].value(0), QStringLiteral("H1"));
        // Workbook cells count from 0 and grid columns from 1, so H34 is at index 33 and the
        // reason is added right after it.
        QCOMPARE(back.sheet.rows[0].value(34), QStringLiteral("사유"));
        const QStringList row = back.sheet.rows[1];
        QCOMPARE(row.value(0), QStringLiteral("P002"));
        QCOMPARE(row.value(8), QStringLiteral("칠백"));
        QCOMPARE(row.value(30), QStringLiteral("0880124"));
        QCOMPARE(row.value(34), out.results[1].reason);
        // value() gives an empty string for a missing cell, so the comparison above would also
        // pass if both reasons were empty.
        QVERIFY(!row.value(34).isEmpty());
    }

    // Deleting returns the number of rows removed and leaves the other table alone. The last check
    // reads through testdb::rawOutput, outside the data module, so it would fail if the delete
    // were never committed.
    void deletesEmptyTheirTable()
    {
        testdb::run(m_target, QStringLiteral("INSERT INTO BAS_PRODUCT (PDCODE) VALUES ('P1'); INSERT INTO BAS_PRODUCT (PDCODE) VALUES ('P2'); "
                                             "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE) VALUES (1, 'P1'); COMMIT;"));
        QCOMPARE(CountRows(dm(), ProductTable::Basic), 2LL);
        QCOMPARE(CountRows(dm(), ProductTable::Detail), 1LL);
        QCOMPARE(DeleteAllRows(dm(), ProductTable::Detail), 1LL);
        QCOMPARE(CountRows(dm(), ProductTable::Detail), 0LL);
        QCOMPARE(CountRows(dm(), ProductTable::Basic), 2LL);
        QCOMPARE(testdb::rawOutput(m_target, QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL;")).simplified(), QByteArray("COUNT ===================== 0"));
    }
};

QTEST_GUILESS_MAIN(ImportRunTest)
#include "ImportRunTest.moc"
