// The product history on the benchmark database, for the product the demo generator gave its long
// history (KIVOADD_BENCH_HEAVY_PRODUCT, 100,000 sales lines in a full run):
//   product_history  the lines listed in the history grid (ListProductHistory, the grid emptied first
//                    as the tab does) against isql-fb fetching the same query
//   product_export   that grid written as a workbook (ExportProductHistory) against a plain C program
//                    writing the same cells with libxlsxwriter (its own writing time, without start-up
//                    or reading its input)
#include "BenchSupport.h"
#include "LedgerBenchSupport.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "products/ProductExport.h"
#include "products/ProductHistory.h"
#include "products/ProductSql.h"

#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {

const QDate kDay(2024, 12, 31);
constexpr int kRounds = 4;

// The grid's cells as the floor program reads them: the kinds, the widths, then every row, each cell
// as the workbook gets it (amounts as their whole number, numbers as their typed value).
void writeCells(const GridModel& grid, const QString& path)
{
    const GridColumns& columns = ProductHistoryColumns();
    QByteArray out = QByteArray::number(grid.rowCount()) + ' ' + QByteArray::number(grid.colCount()) + '\n';
    for (const GridColumn& column : columns) {
        switch (column.kind) {
        case CellKind::Text: out += 't'; break;
        case CellKind::Code: out += 'c'; break;
        case CellKind::Amount: out += 'a'; break;
        case CellKind::Number: out += 'n'; break;
        case CellKind::Date: out += 'd'; break;
        }
    }
    out += '\n';
    for (size_t c = 0; c < columns.size(); ++c)
        out += QByteArray::number(grid.colWidth(static_cast<int>(c))) + (c + 1 < columns.size() ? '\t' : '\n');
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            const CellKind kind = columns[static_cast<size_t>(c)].kind;
            const QVariant value = grid.value(c, r);
            QString text = grid.cell(c, r);
            if (r > 0 && kind == CellKind::Amount && value.isValid())
                text = QString::number(value.toLongLong());
            else if (r > 0 && kind == CellKind::Number && value.isValid())
                text = QString::number(value.toDouble(), 'g', 17);
            if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')))
                throw std::runtime_error("a cell holds a tab or a line break");
            out += text.toUtf8() + (c + 1 < grid.colCount() ? '\t' : '\n');
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        throw std::runtime_error("cannot write the cells for the floor program");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const FirebirdTarget target = bench::target();
        const QString barcode = qEnvironmentVariable("KIVOADD_BENCH_HEAVY_PRODUCT");
        if (barcode.isEmpty())
            throw std::runtime_error("KIVOADD_BENCH_HEAVY_PRODUCT is not set: run the benchmarks through bench/run");
        TDM dm;
        dm.OpenFirebird(target);

        ProductHistoryRequest request;
        request.BackendKind = backend::Firebird;
        request.side = product_sql::HistorySide::Sales;
        request.barcode = barcode;
        request.detailNumber = 1;
        GridModel grid(2, static_cast<int>(ProductHistoryColumns().size()));
        ApplyColumns(grid, ProductHistoryColumns());
        // As the tab lists it: the grid emptied first, then the lines.
        const auto list = [&] {
            ClearProductHistory(grid);
            ListProductHistory(dm, request, grid, QColor(Qt::red));
        };
        // A first listing warms the server's page cache for both sides.
        list();
        const int lines = grid.rowCount() - 1;
        if (lines < 2)
            throw std::runtime_error("the heavy product has no history: was the data made with --heavy-product-lines?");
        // Ours and the floor take turns, so that a busy moment of the machine weighs on both alike.
        const QString sql = ledger_bench::withLiterals(product_sql::firebirdHistory(request.side, false),
                                                       product_sql::historyParams(barcode, 1, {}));
        double ours = std::numeric_limits<double>::max();
        double floor = std::numeric_limits<double>::max();
        for (int round = 0; round < kRounds; ++round) {
            ours = std::min(ours, bench::bestOf(1, list));
            floor = std::min(floor, bench::isqlBestOf(1, target, sql + QStringLiteral(";")));
        }
        std::fprintf(stderr, "product_history: %s, %d lines, ours %.3f s, isql-fb %.3f s\n", qPrintable(barcode), lines,
                     ours, floor);
        bench::reportRatio(QStringLiteral("product_history"), ours / floor, 1.3);

        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString cells = dir.filePath(QStringLiteral("cells.tsv"));
        writeCells(grid, cells);
        double exportOurs = std::numeric_limits<double>::max();
        double exportFloor = std::numeric_limits<double>::max();
        for (int round = 0; round < kRounds; ++round) {
            exportOurs = std::min(exportOurs, bench::bestOf(1, [&] {
                const ProductExport out = ExportProductHistory(grid, dir.path(), barcode, kDay);
                if (!out.result.ok)
                    throw std::runtime_error(out.result.error.toStdString());
            }));
            exportFloor = std::min(exportFloor, bench::xlsxFloorSeconds(QStringLiteral(KIVOADD_XLSX_FLOOR), cells, dir.filePath(QStringLiteral("floor.xlsx"))));
        }
        std::fprintf(stderr, "product_export: %d rows, ours %.3f s, libxlsxwriter from C %.3f s\n", grid.rowCount(),
                     exportOurs, exportFloor);
        bench::reportRatio(QStringLiteral("product_export"), exportOurs / std::max(exportFloor, 0.001), 1.5);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "product_history: %s\n", e.what());
        return 1;
    }
}
