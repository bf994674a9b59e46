// The report tabs on the benchmark database:
//   sales_detail    the heavy customer's sales detail over the year (KIVOADD_BENCH_HEAVY_CUSTOMER) read
//                   into report rows with the running balance, against isql-fb fetching the same
//                   statement
//   margin_product  the product view of the margin analysis over the year (every sales line of it),
//                   against isql-fb fetching the same statement
//   sales_detail_vs_given, margin_product_vs_given
//                   the same reads against isql-fb fetching the statements as first written
//   report_export   the sales detail written as a workbook with its bands and footer, against a plain C
//                   program writing the same cells with libxlsxwriter
#include "BenchSupport.h"
#include "LedgerBenchSupport.h"

#include "core/StoreCodes.h"
#include "core/DataModule.h"
#include "core/ReportModel.h"
#include "core/XlsxExport.h"
#include "margins/MarginAnalysis.h"
#include "margins/MarginSql.h"
#include "sales/SalesDetail.h"
#include "sales/SalesDetailSql.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 12, 31);

// Our read against isql-fb fetching the statement.
bench::Ratio againstIsql(const std::function<void()>& ours, const FirebirdTarget& target, const QString& sql)
{
    return bench::interleave([&] { return bench::seconds(ours); },
                             [&] { return bench::isqlBestOf(1, target, sql + QStringLiteral(";")); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const FirebirdTarget target = bench::target();
        const QString customer = qEnvironmentVariable("KIVOADD_BENCH_HEAVY_CUSTOMER");
        if (customer.isEmpty())
            throw std::runtime_error("KIVOADD_BENCH_HEAVY_CUSTOMER is not set: run the benchmarks through bench/run");
        TDM dm;
        dm.OpenFirebird(target);

        // Sales detail: the rows and the balance, as the tab reads them.
        ReportModel detail;
        detail.setLayout(sales_detail::Layout());
        const auto readDetail = [&] {
            detail.clear();
            sales_detail::Report report = sales_detail::Run(dm, backend::Firebird, customer, kFrom, kTo);
            detail.setRows(std::move(report.rows));
        };
        readDetail();  // warms the server's page cache for both sides
        if (detail.rowTotal() < 2)
            throw std::runtime_error("the heavy customer has no sales: was the data made with --heavy-rows?");
        const bench::Ratio detailRatio =
            againstIsql(readDetail, target,
                        ledger_bench::withLiterals(sales_detail_sql::firebird(),
                                                   sales_detail_sql::firebirdParams(customer, kFrom, kTo)));
        std::fprintf(stderr, "sales_detail: %s, %d rows, ours %.3f s, isql-fb %.3f s\n", qPrintable(customer),
                     detail.rowTotal(), detailRatio.oursSeconds, detailRatio.floorSeconds);
        bench::reportRatio(QStringLiteral("sales_detail"), detailRatio, 1.3);
        // Against the statement as first written, which the rewrite replaced.
        const bench::Ratio detailGiven =
            againstIsql(readDetail, target,
                        ledger_bench::withLiterals(sales_detail_sql::firebirdGiven(),
                                                   sales_detail_sql::firebirdParams(customer, kFrom, kTo)));
        std::fprintf(stderr, "sales_detail_vs_given: ours %.3f s, the given statement in isql-fb %.3f s\n",
                     detailGiven.oursSeconds, detailGiven.floorSeconds);
        bench::reportRatio(QStringLiteral("sales_detail_vs_given"), detailGiven, 0.2);

        // Margins by product over the year.
        ReportModel margins;
        margins.setLayout(margin::ProductLayout());
        const margin::Request request{margin::View::Product, kFrom, kTo, margin_sql::Narrowing::None, {}};
        const auto readMargins = [&] {
            margins.clear();
            margins.setRows(margin::Run(dm, request));
        };
        readMargins();
        const bench::Ratio marginRatio = againstIsql(
            readMargins, target,
            ledger_bench::withLiterals(margin_sql::byProduct(margin_sql::Narrowing::None),
                                       margin_sql::byProductParams(VoucherNumberBounds(kFrom, kTo).lower,
                                                                   VoucherNumberBounds(kFrom, kTo).upper,
                                                                   margin_sql::Narrowing::None, {})));
        std::fprintf(stderr, "margin_product: %d rows, ours %.3f s, isql-fb %.3f s\n", margins.rowTotal(),
                     marginRatio.oursSeconds, marginRatio.floorSeconds);
        bench::reportRatio(QStringLiteral("margin_product"), marginRatio, 1.2);
        const bench::Ratio marginGiven = againstIsql(
            readMargins, target,
            ledger_bench::withLiterals(margin_sql::byProductGiven(margin_sql::Narrowing::None),
                                       margin_sql::byProductParams(VoucherNumberBounds(kFrom, kTo).lower,
                                                                   VoucherNumberBounds(kFrom, kTo).upper,
                                                                   margin_sql::Narrowing::None, {})));
        std::fprintf(stderr, "margin_product_vs_given: ours %.3f s, the given statement in isql-fb %.3f s\n",
                     marginGiven.oursSeconds, marginGiven.floorSeconds);
        bench::reportRatio(QStringLiteral("margin_product_vs_given"), marginGiven, 0.35);

        // The sales detail as a workbook.
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString cells = dir.filePath(QStringLiteral("cells.tsv"));
        const GridColumns& columns = detail.layout().columns;
        std::vector<int> widths;
        for (const GridColumn& column : columns)
            widths.push_back(column.width);
        bench::writeXlsxFloorCells(cells, columns, widths, detail.rowTotal() + 1, [&](int r, int c) {
            return r == 0 ? columns[size_t(c)].header
                          : bench::floorCellText(columns[size_t(c)].kind, detail.value(r - 1, c), detail.text(r - 1, c));
        });
        const bench::Ratio exportRatio = bench::interleave(
            [&] {
                return bench::seconds([&] {
                    const ExportResult result = ExportReportToXlsx(detail, dir.filePath(QStringLiteral("ours.xlsx")));
                    if (!result.ok)
                        throw std::runtime_error(result.error.toStdString());
                });
            },
            [&] {
                return bench::xlsxFloorSeconds(QStringLiteral(KIVOADD_XLSX_FLOOR), cells,
                                               dir.filePath(QStringLiteral("floor.xlsx")));
            });
        std::fprintf(stderr, "report_export: %d rows, ours %.3f s, libxlsxwriter from C %.3f s\n", detail.rowTotal(),
                     exportRatio.oursSeconds, exportRatio.floorSeconds);
        bench::reportRatio(QStringLiteral("report_export"), exportRatio, 1.5);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report bench: %s\n", e.what());
        return 1;
    }
}
