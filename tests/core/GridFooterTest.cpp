#include "core/GridModel.h"
#include "core/StringGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

// A grid's footer rows (sums) stand in a strip below the scrolling rows: always in sight, out of the
// sort, sideways with the grid, and gone with the footer.
class GridFooterTest : public QObject
{
    Q_OBJECT

private slots:
    void footerStaysInSightAndOutOfTheSort()
    {
        constexpr int kRows = 60;
        constexpr int kCols = 12;
        GridModel model(kRows + 2, kCols);  // header, rows, the totals row
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDefaultColWidth(90);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < kCols; ++c)
                model.setCell(c, r, QStringLiteral("%1").arg((r * 7) % kRows, 3, 10, QLatin1Char('0')));
        }
        const int totals = kRows + 1;
        model.setCell(0, totals, QStringLiteral("합계"));
        model.setCell(11, totals, QStringLiteral("끝"));
        model.setFooterRows(1);

        StringGrid grid;
        grid.setSortable(true);
        grid.setGridModel(&model);
        grid.resize(400, 240);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QTableView* footer = grid.footerView();
        QVERIFY(footer->isVisible());
        const QRect area = grid.viewport()->geometry();
        QCOMPARE(footer->geometry().top(), area.bottom() + 1);
        QCOMPARE(footer->geometry().width(), area.width());
        // The strip has room of its own: above the sideways scroll bar, below the rows.
        QScrollBar* sideways = grid.horizontalScrollBar();
        QVERIFY(sideways->isVisible());
        QVERIFY(footer->geometry().bottom() < sideways->mapTo(&grid, QPoint(0, 0)).y());
        QCOMPARE(footer->model()->rowCount(), 1);
        QCOMPARE(footer->model()->index(0, 0).data().toString(), QStringLiteral("합계"));
        // The grid's own rows leave the totals to the strip.
        QVERIFY(grid.isRowHidden(totals - 1));
        QVERIFY(!grid.isRowHidden(totals - 2));

        // Scrolled to the end, the strip still shows the totals below the last row.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QVERIFY(footer->isVisible());
        QCOMPARE(footer->indexAt(QPoint(5, 5)).data().toString(), QStringLiteral("합계"));
        const int lastShown = grid.rowAt(grid.viewport()->height() - 2);
        QCOMPARE(lastShown, totals - 2);

        // A sort leaves the totals last.
        grid.sortRows(0, Qt::DescendingOrder);
        QCOMPARE(model.cell(0, totals), QStringLiteral("합계"));
        QCOMPARE(model.cell(0, 1), QStringLiteral("059"));
        QCOMPARE(footer->model()->index(0, 0).data().toString(), QStringLiteral("합계"));

        // Sideways the strip goes with the grid.
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        QCOMPARE(footer->horizontalHeader()->offset(), grid.horizontalHeader()->offset());
        QCOMPARE(footer->columnViewportPosition(11), grid.columnViewportPosition(11));
        grid.setColumnWidth(11, 150);
        QCOMPARE(footer->columnWidth(11), 150);

        // Without a footer the row is the grid's again and the strip goes.
        model.setFooterRows(0);
        QVERIFY(!footer->isVisible());
        QVERIFY(!grid.isRowHidden(totals - 1));
        QVERIFY2(grid.viewport()->height() > area.height(), qPrintable(QStringLiteral("%1 %2 %3").arg(grid.viewport()->height()).arg(area.height()).arg(grid.footerView()->height())));
    }

    // A refill keeps the footer on the new last row.
    void refillMovesTheFooter()
    {
        GridModel model(4, 3);
        model.setFooterRows(1);
        StringGrid grid;
        grid.setGridModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        model.beginBulk();
        model.setRowCount(8);
        model.setCell(0, 7, QStringLiteral("sum"));
        model.endBulk();
        QCOMPARE(grid.footerView()->model()->index(0, 0).data().toString(), QStringLiteral("sum"));
        QVERIFY(grid.isRowHidden(6));
        QVERIFY(!grid.isRowHidden(2));
        model.setRowCount(3);
        QVERIFY(grid.isRowHidden(1));
        QVERIFY(!grid.isRowHidden(0));
    }
};

QTEST_MAIN(GridFooterTest)
#include "GridFooterTest.moc"
