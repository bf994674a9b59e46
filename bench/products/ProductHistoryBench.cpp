// The product history on the benchmark database, for the product the demo generator gave its long
// history (KIVOADD_BENCH_HEAVY_PRODUCT, 100,000 sales lines in a full run):
//   product_history  the lines listed in the history grid (ListProductHistory, the grid emptied first
//                    as the tab does) against isql-fb fetching the same query
//   product_history_memory  peak memory of that listing, in a process of its own
//   grid_scroll      a page of the history grid painted after a jump to its last row (ten jumps), against the same
//                    for a grid of its first 1,000 lines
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

#include "core/StringGrid.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

const QDate kDay(2024, 12, 31);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
        // First, while this process is still small: the child inherits what the parent holds. The
        // child also tells what a line costs: its growth from before the listing to the peak, by line.
        bench::reportMegabytes(QStringLiteral("product_history_memory"), bench::peakMegabytesOf([&] {
                                   const double before = bench::residentMegabytes();
                                   TDM own;
                                   own.OpenFirebird(target);
                                   GridModel rows(2, static_cast<int>(ProductHistoryColumns().size()));
                                   ApplyColumns(rows, ProductHistoryColumns());
                                   const int listed = ListProductHistory(own, request, rows, QColor(Qt::red));
                                   bench::printListingCost("product_history_memory", "lines", listed, before,
                                                           double(rows.bytesHeld()));
                               }),
                               300.0);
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
        const QString sql = ledger_bench::withLiterals(product_sql::firebirdHistory(request.side, false),
                                                       product_sql::historyParams(barcode, 1, {}));
        const bench::Ratio history = bench::interleave([&] { return bench::seconds(list); },
                                                       [&] { return bench::isqlBestOf(1, target, sql + QStringLiteral(";")); });
        std::fprintf(stderr, "product_history: %s, %d lines, ours %.3f s, isql-fb %.3f s\n", qPrintable(barcode), lines,
                     history.oursSeconds, history.floorSeconds);
        bench::reportRatio(QStringLiteral("product_history"), history, 1.3);

        // The same columns over the first 1,000 lines: what a page costs when the grid is small.
        GridModel small(2, grid.colCount());
        ApplyColumns(small, ProductHistoryColumns());
        small.setRowCount(std::min(grid.rowCount(), 1001));
        for (int r = 0; r < small.rowCount(); ++r)
            for (int c = 0; c < grid.colCount(); ++c)
                small.setCell(c, r, grid.cell(c, r), grid.value(c, r));
        const auto pageAfterJump = [](GridModel& model) {
            StringGrid view;
            view.setGridModel(&model);
            view.setFixedCols(2);
            view.resize(1400, 700);
            view.show();
            // Ten jumps, so that the time stands well above the clock's grain.
            double seconds = 0;
            for (int jump = 0; jump < 10; ++jump) {
                view.scrollToTop();
                view.viewport()->grab();
                seconds += bench::seconds([&] {
                    view.scrollToBottom();
                    view.viewport()->grab();
                });
            }
            return seconds;
        };
        const bench::Ratio scroll = bench::interleave([&] { return pageAfterJump(grid); }, [&] { return pageAfterJump(small); });
        std::fprintf(stderr, "grid_scroll: %d rows %.4f s, %d rows %.4f s\n", grid.rowCount(), scroll.oursSeconds,
                     small.rowCount(), scroll.floorSeconds);
        bench::reportRatio(QStringLiteral("grid_scroll"), scroll, 2.0);
        // For the note only: the tab's grid fits its columns to every line after a listing.
        {
            StringGrid view;
            view.setGridModel(&grid);
            const double fit = bench::seconds([&] { view.setAutoFitColumns(true); });
            std::fprintf(stderr, "grid_fit: %d rows %.3f s\n", grid.rowCount(), fit);
        }

        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString cells = dir.filePath(QStringLiteral("cells.tsv"));
        std::vector<int> widths;
        for (int c = 0; c < grid.colCount(); ++c)
            widths.push_back(grid.colWidth(c));
        bench::writeXlsxFloorCells(cells, ProductHistoryColumns(), widths, grid.rowCount(), [&](int r, int c) {
            return r == 0 ? grid.cell(c, r) : bench::floorCellText(ProductHistoryColumns()[size_t(c)].kind, grid.value(c, r), grid.cell(c, r));
        });
        const bench::Ratio written = bench::interleave(
            [&] {
                return bench::seconds([&] {
                    const ProductExport out = ExportProductHistory(grid, dir.path(), barcode, kDay);
                    if (!out.result.ok)
                        throw std::runtime_error(out.result.error.toStdString());
                });
            },
            [&] {
                return bench::xlsxFloorSeconds(QStringLiteral(KIVOADD_XLSX_FLOOR), cells,
                                               dir.filePath(QStringLiteral("floor.xlsx")));
            });
        std::fprintf(stderr, "product_export: %d rows, ours %.3f s, libxlsxwriter from C %.3f s\n", grid.rowCount(),
                     written.oursSeconds, written.floorSeconds);
        bench::reportRatio(QStringLiteral("product_export"), written, 1.5);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "product_history: %s\n", e.what());
        return 1;
    }
}
