// The product import on the benchmark database, with a 50,000-row registration sheet made here:
//   import_load         the .xlsx read and put into the import grid, against `unzip -p` of the
//                       sheet's XML to /dev/null (the least any reader must do: inflate the sheet)
//   import_load_memory  peak memory of that load in a process of its own
//   import_detail       the detail insert of every row (batched, with its result list), against
//                       isql-fb running the same 50,000 UPDATE OR INSERT statements in one transaction
//   import_detail_api   the same against the client library reading the stored keys, as the insert
//                       does first, and running the statements prepared once (bench/support/fb_api_floor.c)
#include "BenchSupport.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/StoreTables.h"
#include "import/ImportGrid.h"
#include "import/ImportRules.h"
#include "import/ImportRun.h"
#include "import/WorkbookReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kRows = 50000;
// Starts every product code written to the sheet. removeBenchRows deletes by the same prefix, so
// the sheet and the cleanup have to keep using this one constant.
const QString kPrefix = QStringLiteral("IMPB");

// The store's sheet: code, name, size, maker, unit, cost, consumer price, group, barcode in column 31;
// three barcodes per product code in a row.
void writeSheet(const QString& path)
{
    // Nothing is checked while the cells are written; a failure to produce the file shows up at
    // workbook_close below.
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    // The empty headings hold the unused columns open, so that the later ones land on the indexes
    // the data rows use: 단위 on 6, 매입가 on 8, 소비자가 on 10, 분류 on 11.
    const char* heads[] = {"상품코드", "상품명", "규격", "제조사", "", "", "단위", "", "매입가", "", "소비자가", "분류"};
    for (int c = 0; c < 12; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), heads[c], nullptr);
    // Column indexes count from zero, so index 30 is the sheet's 31st column.
    worksheet_write_string(sheet, 0, 30, "바코드", nullptr);
    // Row 0 holds the headings, so the data fills rows 1 to kRows.
    for (int r = 1; r <= kRows; ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        // Integer division gives three neighbouring rows one code: rows 1 to 3 get IMPB100000, row
        // 4 starts IMPB100001. As 50,000 is not a multiple of three, the last code, IMPB116666,
        // has only two rows.
        const QByteArray code = (kPrefix + QString::number(100000 + (r - 1) / 3)).toUtf8();
        const QByteArray name = QStringLiteral("커피믹스 상품 %1_100T").arg(r).toUtf8();
        // The row number padded to nine digits keeps each barcode distinct and 13 digits long: row
        // 1 gives 0880000000001.
        const QByteArray barcode = QStringLiteral("0880%1").arg(r, 9, 10, QLatin1Char('0')).toUtf8();
        worksheet_write_string(sheet, row, 0, code.constData(), nullptr);
        worksheet_write_string(sheet, row, 1, name.constData(), nullptr);
        worksheet_write_string(sheet, row, 2, "100g", nullptr);
        worksheet_write_string(sheet, row, 3, "J01", nullptr);
        worksheet_write_string(sheet, row, 6, "EA", nullptr);
        worksheet_write_number(sheet, row, 8, 700 + r % 100, nullptr);
        worksheet_write_number(sheet, row, 10, 1000 + r % 1000, nullptr);
        worksheet_write_string(sheet, row, 11, "음료", nullptr);
        worksheet_write_string(sheet, row, 30, barcode.constData(), nullptr);
    }
    // Closing is what writes the file and frees the workbook, so `book` and `sheet` must not be
    // used after it.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write the workbook");
}

// The one load path behind both the timed and the memory figure. A failed read throws, so it
// cannot pass for a very fast load.
void load(const QString& path, GridModel& grid)
{
    const WorkbookRead read = ReadWorkbook(path);
    if (!read.ok)
        throw std::runtime_error(read.error.toStdString());
    import_grid::Fill(grid, read.sheet);
}

double unzipSeconds(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess unzip;
    // Without this QProcess would collect the whole inflated sheet in this process's memory, and
    // the floor would pay for that as well.
    unzip.setStandardOutputFile(QProcess::nullDevice());
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    // The wait is bounded at ten minutes; a failed start or a timeout ends the test before the
    // exit code is looked at.
    if (!unzip.waitForFinished(600000) || unzip.exitCode() != 0)
        throw std::runtime_error("unzip failed");
    // The timer counts whole milliseconds, so a very quick run can come out as 0; the caller
    // raises the floor to 0.001 before dividing.
    return timer.elapsed() / 1000.0;
}

ImportMapping benchMapping()
{
    ImportMapping m = ImportMapping::defaults();
    for (int i = 2; i <= 10; ++i)
        m[PmdgField(i)] = QString();
    // Has to follow the loop, which blanks fields 2 to 10 and would wipe this value out.
    m[PmdgField(2)] = QStringLiteral("80%");
    return m;
}

// Quotes inside the text are doubled, so O'K becomes 'O''K'. The replacement works on a copy
// because it changes the string in place.
QString literal(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The statements the detail insert sends: for isql-fb with their values written in, for the
// client-API floor prepared once per column list with the values bound.
struct DetailScripts {
    QString isql;
    bench::ApiScript api;
};

DetailScripts detailScripts(const GridModel& grid, const ImportMapping& m)
{
    DetailScripts out;
    QString& sql = out.isql;
    // The insert reads the stored keys and barcodes before it writes.
    out.api.query(QStringLiteral("SELECT SEQNO, PDCODE, BARCODE FROM %1").arg(QLatin1String(store_tables::ProductDetail)));
    QStringList preparedColumns;
    DetailState state;
    for (int row = 2; row < grid.rowCount(); ++row) {
        const RowPlan plan = DetailRow(grid, row, m, state);
        if (plan.outcome != RowPlan::Outcome::Write)
            throw std::runtime_error("a bench row was not written");
        QStringList values;
        for (const QVariant& v : plan.values)
            values << literal(v.toString());
        sql += QStringLiteral("UPDATE OR INSERT INTO BAS_PRODDETAIL (%1) VALUES (%2) MATCHING (SEQNO, PDCODE);\n")
                   .arg(plan.columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        if (plan.columns != preparedColumns) {
            QStringList markers;
            for (int i = 0; i < plan.columns.size(); ++i)
                markers << QStringLiteral("?");
            out.api.prepare(QStringLiteral("UPDATE OR INSERT INTO BAS_PRODDETAIL (%1) VALUES (%2) MATCHING (SEQNO, PDCODE)")
                                .arg(plan.columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))));
            preparedColumns = plan.columns;
        }
        out.api.row(plan.values);
    }
    sql += QStringLiteral("COMMIT;\n");
    return out;
}

void removeBenchRows(TDM& dm)
{
    dm.execute(DbLink::IB_Connection1, QStringLiteral("DELETE FROM BAS_PRODDETAIL WHERE PDCODE STARTING WITH ?"), {kPrefix});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString book = dir.filePath(QStringLiteral("products.xlsx"));
        writeSheet(book);

        const bench::Ratio loaded = bench::interleave(
            [&] {
                return bench::seconds([&] {
                    GridModel grid;
                    load(book, grid);
                });
            },
            [&] { return unzipSeconds(book); });
        std::fprintf(stderr, "import_load: %d rows, ours %.3f s, unzip -p %.3f s\n", kRows, loaded.oursSeconds,
                     loaded.floorSeconds);
        bench::reportRatio(QStringLiteral("import_load"), loaded, 3.0);
        bench::reportMegabytes(QStringLiteral("import_load_memory"), bench::peakMegabytesOf([&] {
                                   GridModel grid;
                                   load(book, grid);
                               }),
                               300.0);

        const FirebirdTarget target = bench::target();
        TDM dm;
        dm.OpenFirebird(target);
        GridModel grid;
        load(book, grid);
        const ImportMapping m = benchMapping();
        const DetailScripts scripts = detailScripts(grid, m);
        const auto insertOurs = [&] {
            removeBenchRows(dm);
            return bench::seconds([&] {
                ImportRun run(dm, grid, {InsertKind::Detail, m, false, 500, {}});
                while (run.step()) {
                }
                run.finish();
                if (!run.failure().isEmpty() || run.counts().inserted != kRows)
                    throw std::runtime_error("the detail insert did not write every row: " + run.failure().toStdString());
            });
        };
        const bench::Ratio inserted = bench::interleave(insertOurs, [&] {
            removeBenchRows(dm);
            return bench::isqlBestOf(1, target, scripts.isql);
        });
        removeBenchRows(dm);
        std::fprintf(stderr, "import_detail: %d rows, ours %.3f s, isql-fb %.3f s\n", kRows, inserted.oursSeconds,
                     inserted.floorSeconds);
        bench::reportRatio(QStringLiteral("import_detail"), inserted, 2.0);

        const bench::Ratio insertedApi = bench::interleave(insertOurs, [&] {
            removeBenchRows(dm);
            return bench::apiFloorSeconds(target, scripts.api);
        });
        removeBenchRows(dm);
        std::fprintf(stderr, "import_detail_api: ours %.3f s, client API %.3f s\n", insertedApi.oursSeconds,
                     insertedApi.floorSeconds);
        bench::reportRatio(QStringLiteral("import_detail_api"), insertedApi, 1.5);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "import: %s\n", e.what());
        return 1;
    }
}
