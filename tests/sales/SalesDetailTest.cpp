#include "SalesFixture.h"
#include "TSqlCheck.h"
#include "TestDb.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/QueryResult.h"
#include "core/ReportModel.h"
#include "sales/SalesDetail.h"
#include "sales/SalesDetailSql.h"

#include <QTest>

#include <initializer_list>
#include <utility>

namespace {

const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

// Grid columns by name.
enum Col { Qty = 4, Price, Amount, Sales, Return, Cash, Card, Bank, Bill, Discount, Cut, Gift, Points, Coupon, Balance };

// One expected grid row: the four text columns and the numeric cells that are not empty.
QString line(const char* date, const char* voucher, const char* name, const char* unit,
             std::initializer_list<std::pair<Col, const char*>> numbers)
{
    QStringList cells{QString::fromUtf8(date), QString::fromUtf8(voucher), QString::fromUtf8(name), QString::fromUtf8(unit)};
    for (int c = Qty; c <= Balance; ++c)
        cells << QString();
    for (const auto& [c, text] : numbers)
        cells[c] = QString::fromUtf8(text);
    return cells.join(QLatin1Char('|'));
}

// The rows as the grid shows them, columns joined by "|".
QStringList shown(const sales_detail::Report& report)
{
    ReportModel model;
    model.setLayout(sales_detail::Layout());
    model.setRows(report.rows);
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.text(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList footers(const sales_detail::Report& report)
{
    ReportModel model;
    model.setLayout(sales_detail::Layout());
    model.setRows(report.rows);
    QStringList cells;
    for (int c = sales_detail::kFirstSummed; c <= sales_detail::kLastSummed; ++c)
        cells << model.footerText(c);
    return cells;
}

// The SQL Server statement in the stand-in's dialect: only the row limit and the Unicode literals
// are spelled differently.
QString onStandIn(QString sql)
{
    return sql.replace(QStringLiteral("Select Top 1 "), QStringLiteral("Select First 1 "))
        .replace(QStringLiteral(" N'"), QStringLiteral(" '"));
}

} // namespace

// The sales detail of one customer: the opening balance, every line, return and collection in date
// order, the balance after each voucher on its first line, and the same on the SQL Server layout.
class SalesDetailTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const FirebirdTarget firebird = testdb::create(QStringLiteral("salesdetail"));
        testdb::run(firebird, QString::fromUtf8(sales_fixture::kFirebird));
        // C300: a sale and a collection of one day that carry the same number.
        testdb::run(firebird, QStringLiteral(
            "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('C300', '마바상회', '1');\n"
            "INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MCGB, JPGB, BUYERCD, BUYERNM, SALEAMT, BPAMT, TOTALAMT, IGCASH, IGCARD, IGCP1, IGCP2)\n"
            "  VALUES ('20240306-00003-00001', '2024-03-06', 'SM', 'MJMC', 'C300', '마바상회', 10000, 0, 10000, 0, 0, 0, 0);\n"
            "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, ILJA, MCGB, JPGB, BUYERCD, PDCODE, SEQNO, BARCODE, PRODNM, DANWE, QTY, DANGA1, TOTALAMT)\n"
            "  VALUES ('20240306-00003-00001', 1, '2024-03-06', 'SM', 'MJMC', 'C300', 'P1', 1, '8801', '볼펜', '자루', 10, 1000, 10000);\n"
            "INSERT INTO SAL_IGJG (JPNO, IOGB, ILJA, BUYERCD, BUYERNM, IGCASH, IGCARD, IGBANK, IGEE, DCAMT, CUTAMT, TOTALAMT, BIGO01)\n"
            "  VALUES ('20240306-00003-00001', 'IG', '2024-03-06', 'C300', '마바상회', 4000, 0, 0, 0, 0, 0, 4000, NULL);\n"));
        m_firebird.OpenFirebird(firebird);
        const FirebirdTarget standIn =
            testdb::create(QStringLiteral("salesdetail_mssql"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(standIn, QString::fromUtf8(sales_fixture::kSqlServer));
        m_standIn.OpenSqlServerStandIn(standIn);
    }

    void firebirdPeriod()
    {
        const auto report = sales_detail::Run(m_firebird, backend::Firebird, QStringLiteral("C100"), kFrom, kTo);
        const QStringList expected{
            line("2024-03-01", "", "전잔금", "", {{Balance, "150,000"}}),
            // Voucher amounts and the balance only on the first line of the voucher.
            line("2024-03-05", "00001-00001", "볼펜", "자루",
                 {{Qty, "10"}, {Price, "1,000"}, {Amount, "10,000"}, {Sales, "30,000"}, {Cash, "10,000"}, {Balance, "170,000"}}),
            line("2024-03-05", "00001-00001", "공책", "권", {{Qty, "5"}, {Price, "2,000"}, {Amount, "10,000"}}),
            line("2024-03-05", "00001-00001", "지우개", "개", {{Qty, "20"}, {Price, "500"}, {Amount, "10,000"}}),
            // A return shows no sales, its return amount, and lowers the balance.
            line("2024-03-10", "00001-00002", "볼펜", "자루",
                 {{Qty, "-5"}, {Price, "1,000"}, {Amount, "-5,000"}, {Return, "5,000"}, {Balance, "165,000"}}),
            // The first coupon lowers the balance; the second takes no part; the NULL card counts 0.
            line("2024-03-12", "00002-00001", "공책", "권",
                 {{Qty, "10"}, {Price, "2,000"}, {Amount, "20,000"}, {Sales, "20,000"}, {Coupon, "1,000"}, {Balance, "184,000"}}),
            line("2024-03-15", "00001-00001", "(계좌정리)", "", {{Cash, "7,000"}, {Balance, "177,000"}}),
            line("2024-03-20", "00002-00001", "외상수금", "", {{Bank, "3,000"}, {Balance, "174,000"}}),
        };
        QCOMPARE(shown(report), expected);
        QCOMPARE(report.balance, sales_fixture::kFinalBalance);
        QCOMPARE(footers(report), (QStringList{"50,000", "5,000", "17,000", "", "3,000", "", "", "", "", "", "1,000"}));
    }

    void firebirdWithoutAnyEarlierBalanceRecord()
    {
        // January lies before every balance record: no opening row, the balance starts at 0 and the
        // first row shows the row's own opening amount, "0" (later rows leave a zero empty).
        const auto report = sales_detail::Run(m_firebird, backend::Firebird, QStringLiteral("C100"), QDate(2024, 1, 1),
                                              QDate(2024, 3, 5));
        const QStringList rows = shown(report);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), line("2024-03-05", "00001-00001", "볼펜", "자루",
                                  {{Qty, "10"}, {Price, "1,000"}, {Amount, "10,000"}, {Sales, "30,000"}, {Cash, "10,000"}, {Balance, "0"}}));
        // With no row before it to remember, the voucher's second line is the first to show the balance.
        QVERIFY(rows.at(1).endsWith(QStringLiteral("|20,000")));
        QVERIFY(rows.at(2).endsWith(QLatin1Char('|')));
        QCOMPARE(report.balance, 20000);
    }

    void openingRowOfAZeroBalanceShowsZero()
    {
        // Another partner's record lies before the 5th, so the opening row is there; the customer has
        // none yet: it owed 0, which reads "0" rather than nothing.
        const auto report = sales_detail::Run(m_firebird, backend::Firebird, QStringLiteral("C100"), QDate(2024, 2, 5),
                                              QDate(2024, 2, 20));
        const QStringList rows = shown(report);
        QCOMPARE(rows.value(0), line("2024-02-05", "", "전잔금", "", {{Balance, "0"}}));
        QCOMPARE(report.balance, 0);
    }

    void saleAndCollectionOfOneNumberStayTwoVouchers()
    {
        const auto report = sales_detail::Run(m_firebird, backend::Firebird, QStringLiteral("C300"), kFrom, kTo);
        const QStringList rows = shown(report);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(2), line("2024-03-06", "00003-00001", "외상수금", "", {{Cash, "4,000"}, {Balance, "6,000"}}));
        ReportModel model;
        model.setLayout(sales_detail::Layout());
        model.setRows(report.rows);
        QVERIFY(!model.mergedWithAbove(2, sales_detail::kVoucher));
        QVERIFY(model.mergedWithAbove(2, sales_detail::kDate));
    }

    void nothingFound()
    {
        const auto report = sales_detail::Run(m_firebird, backend::Firebird, QStringLiteral("C100"), QDate(2023, 1, 1),
                                              QDate(2023, 1, 31));
        QVERIFY(report.rows.empty());
        QCOMPARE(report.balance, 0);
        QCOMPARE(FormatAmount(report.balance), QStringLiteral("0"));
    }

    void sqlServerStatementsParseAsTSql()
    {
        const QStringList errors = tsqlSyntaxErrors(sales_detail_sql::sqlServerStatements());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void sqlServerLayout()
    {
        sales_detail::Builder builder;
        try {
            m_standIn.forEachRow(DbLink::ZCon, onStandIn(sales_detail_sql::sqlServer()),
                                 sales_detail_sql::sqlServerParams(QStringLiteral("C100"), kFrom, kTo),
                                 [&](const RowView& row) { builder.add(row); });
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        const auto report = builder.take();
        const QStringList expected{
            line("2024-03-01", "", "전잔금", "", {{Balance, "150,000"}}),
            // Lines numbered by detail number and barcode, whatever order they were stored in.
            line("2024-03-05", "00001-00001", "볼펜", "자루",
                 {{Qty, "10"}, {Price, "1,000"}, {Amount, "10,000"}, {Sales, "30,000"}, {Cash, "10,000"}, {Balance, "170,000"}}),
            line("2024-03-05", "00001-00001", "공책", "권", {{Qty, "5"}, {Price, "2,000"}, {Amount, "10,000"}}),
            line("2024-03-05", "00001-00001", "지우개", "개", {{Qty, "20"}, {Price, "500"}, {Amount, "10,000"}}),
            line("2024-03-10", "00001-00002", "볼펜", "자루",
                 {{Qty, "-5"}, {Price, "1,000"}, {Amount, "-5,000"}, {Return, "5,000"}, {Balance, "165,000"}}),
            line("2024-03-12", "00002-00001", "공책", "권",
                 {{Qty, "10"}, {Price, "2,000"}, {Amount, "20,000"}, {Sales, "20,000"}, {Balance, "185,000"}}),
            // Collections carry no voucher number or memo there.
            line("2024-03-15", "", "외상수금", "", {{Cash, "7,000"}, {Balance, "178,000"}}),
            line("2024-03-20", "", "외상수금", "", {{Bank, "3,000"}, {Balance, "175,000"}}),
        };
        QCOMPARE(shown(report), expected);
        QCOMPARE(report.balance, 175000);
    }

    void exportPathKeepsToTheFolder()
    {
        QCOMPARE(sales_detail::ExportPath(QStringLiteral("/tmp/out"), QStringLiteral("가나상회")),
                 QStringLiteral("/tmp/out/가나상회.xlsx"));
        const QString odd = sales_detail::ExportPath(QStringLiteral("/tmp/out"), QStringLiteral("../A/B:C"));
        QVERIFY2(odd.startsWith(QStringLiteral("/tmp/out/")) && !odd.mid(9).contains(QLatin1Char('/')), qPrintable(odd));
        QVERIFY(odd.endsWith(QStringLiteral(".xlsx")));
    }

private:
    TDM m_firebird;
    TDM m_standIn;
};

QTEST_GUILESS_MAIN(SalesDetailTest)
#include "SalesDetailTest.moc"
