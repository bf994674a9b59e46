#include "core/Amounts.h"
#include "core/ReportModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <limits>

namespace {

// Four columns: a merged code, a plain text, a summed amount and a column whose footer the report sets.
ReportLayout smallLayout()
{
    ReportLayout layout;
    layout.columns = {{QStringLiteral("일자"), 80, CellKind::Code, {}},
                      {QStringLiteral("이름"), 80, CellKind::Text, {}},
                      {QStringLiteral("금액"), 80, CellKind::Amount, {}},
                      {QStringLiteral("잔액"), 80, CellKind::Amount, {}}};
    layout.bands = {{QStringLiteral("전표"), 0, 2, BandPin::Left}, {QStringLiteral("금액"), 2, 2, BandPin::Right}};
    layout.mergedColumns = {{0, {}}};
    layout.footers = {FooterKind::None, FooterKind::None, FooterKind::Sum, FooterKind::Custom};
    layout.headerTips = {{2, QStringLiteral("실원가 × 판매수량")}};
    return layout;
}

// The amount is passed on as a QVariant, so a case can hand in a number, a stored text or an empty
// cell. The fourth cell stays null, as its footer does not come from the rows.
GridRow row(const char* date, const char* name, QVariant amount)
{
    return {QString::fromUtf8(date), QString::fromUtf8(name), amount, QVariant()};
}

} // namespace

// The report model: footer sums as the grid shows them, texts made from typed values, merging of
// equal neighbours in the chosen columns only, and sums that refuse to wrap.
class ReportModelTest : public QObject
{
    Q_OBJECT

private slots:
    void footerSums_data()
    {
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QString>("footer");
        QTest::newRow("thousands") << QVariantList{qlonglong(1500), qlonglong(250000)} << QStringLiteral("251,500");
        QTest::newRow("negative") << QVariantList{qlonglong(-200), qlonglong(-1000)} << QStringLiteral("-1,200");
        // 300 and -300 cancel out, and a sum of 0 gives an empty text rather than "0".
        QTest::newRow("zero shows nothing") << QVariantList{qlonglong(300), qlonglong(-300)} << QString();
        QTest::newRow("empty cells count nothing") << QVariantList{QVariant(), qlonglong(7)} << QStringLiteral("7");
        // The exact sum is 999.60. Rounding it, or rounding each cell first (1000 and 0), shows
        // 1,000; cutting off the decimals would show 999.
        QTest::newRow("stored text with decimals") << QVariantList{QStringLiteral("1000.00"), QStringLiteral("-0.40")}
                                                   << QStringLiteral("1,000");
        // Each amount fits an unsigned 32-bit number, but their sum is above 4,294,967,295.
        QTest::newRow("beyond 32 bits") << QVariantList{qlonglong(3'000'000'000), qlonglong(3'000'000'000)}
                                        << QStringLiteral("6,000,000,000");
    }

    void footerSums()
    {
        QFETCH(QVariantList, amounts);
        QFETCH(QString, footer);
        ReportModel model;
        model.setLayout(smallLayout());
        std::vector<GridRow> rows;
        for (const QVariant& a : amounts)
            rows.push_back(row("2024-01-01", "x", a));
        model.setRows(std::move(rows));
        QCOMPARE(model.footerText(2), footer);
        // Column 0 has FooterKind::None and stays empty whatever the amounts are.
        QCOMPARE(model.footerText(0), QString());
    }

    void sumThatLeavesSixtyFourBitsIsRefused()
    {
        ReportModel model;
        model.setLayout(smallLayout());
        // The largest 64-bit value plus 1 has no 64-bit result, so two rows are enough to
        // overflow.
        std::vector<GridRow> rows{row("a", "b", qlonglong(std::numeric_limits<qint64>::max())), row("a", "b", qlonglong(1))};
        // The exception has to come out of setRows itself, so the sum is formed while the rows are
        // taken over and not when a footer is first read.
        QVERIFY_THROWS_EXCEPTION(AmountOverflow, model.setRows(std::move(rows)));
    }

    void customFooterAndHeader()
    {
        ReportModel model;
        // Attached before the layout and the rows are set, so that it watches those changes too
        // and reports a broken model signal or index as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLayout(smallLayout());
        model.setRows({row("2024-01-01", "x", qlonglong(1))});
        model.setFooterText(3, QStringLiteral("170,000"));
        QCOMPARE(model.footerText(3), QStringLiteral("170,000"));
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("실원가 × 판매수량"));
        // A column without a tip entry answers with a null QVariant, not with an empty string.
        QVERIFY(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isNull());
        QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("잔액"));
        // Amounts are right-aligned, texts left; the value behind a text stays typed.
        QVERIFY(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QCOMPARE(model.data(model.index(0, 2), Qt::UserRole).toLongLong(), 1);
        // bandOf takes a column and returns the position of its band in the layout's list.
        QCOMPARE(model.layout().bandOf(3), 1);
        QCOMPARE(model.layout().bandOf(0), 0);
    }

    void mergesOnlyChosenColumnsWithEqualNeighbours()
    {
        ReportModel model;
        model.setLayout(smallLayout());
        // Rows 0 and 1 share a date, row 2 breaks the run and row 3 repeats the first date. The
        // name is equal in the first three rows, so column 1 would merge if equality alone
        // decided.
        model.setRows({row("2024-01-01", "같음", qlonglong(1)), row("2024-01-01", "같음", qlonglong(2)),
                       row("2024-01-02", "같음", qlonglong(3)), row("2024-01-01", "다름", qlonglong(4))});
        QVERIFY(!model.mergedWithAbove(0, 0));
        QVERIFY(model.mergedWithAbove(1, 0));
        QVERIFY(!model.mergedWithAbove(2, 0));
        QVERIFY(!model.mergedWithAbove(3, 0));  // equal to a row further up, not to its neighbour
        QVERIFY(!model.mergedWithAbove(1, 1));  // equal, but the column does not merge
        QCOMPARE(model.text(3, 2), QStringLiteral("4"));
    }

    // A voucher number merges only within its date and its voucher: equal suffixes of two vouchers
    // (another date, or a key the row carries beyond its shown columns) stay two cells.
    void mergeKeyKeepsDifferentVouchersApart()
    {
        ReportLayout layout = smallLayout();
        constexpr int kKey = 4;  // carried by each row, not shown
        layout.mergedColumns = {{0, {}}, {1, {0, kKey}}};
        ReportModel model;
        model.setLayout(layout);
        const auto line = [](const char* date, const char* voucher, const char* key) {
            return GridRow{QString::fromUtf8(date), QString::fromUtf8(voucher), QVariant(), QVariant(), QString::fromUtf8(key)};
        };
        model.setRows({line("2024-01-01", "00001-00001", "21|A"), line("2024-01-01", "00001-00001", "21|A"),
                       line("2024-01-02", "00001-00001", "21|B"), line("2024-01-02", "00001-00001", "31|C"),
                       line("2024-01-02", "00001-00001", "31|C"), line("2024-01-02", "00001-00001", "31|C")});
        QCOMPARE(model.columnCount(), 4);  // the key is no column
        QVERIFY(model.mergedWithAbove(1, 1));
        QVERIFY(!model.mergedWithAbove(2, 1));  // another date
        QVERIFY(!model.mergedWithAbove(3, 1));  // same date and suffix, another voucher
        QVERIFY(model.mergedWithAbove(4, 1));
        QVERIFY(model.mergedWithAbove(5, 1));
        // The date column has no key: one run over its equal dates, whatever the vouchers.
        QVERIFY(model.mergedWithAbove(3, 0));
        QVERIFY(!model.mergedWithAbove(2, 0));
    }

    void newLayoutDropsRowsAndFooter()
    {
        ReportModel model;
        model.setLayout(smallLayout());
        model.setRows({row("2024-01-01", "x", qlonglong(9))});
        model.setFooterText(3, QStringLiteral("9"));
        // The same layout again: even without a difference, setting it clears the model.
        model.setLayout(smallLayout());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.footerText(3), QString());
        // The sum of 9 goes together with the row it came from, not only the text set by hand.
        QCOMPARE(model.footerText(2), QString());
    }
};

QTEST_GUILESS_MAIN(ReportModelTest)
#include "ReportModelTest.moc"
