#include "core/GridModel.h"
#include "core/StringGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>

// The string grid as the tabs use it: grid coordinates, widths from the model, and the selected row
// drawn in the report colours.
class StringGridTest : public QObject
{
    Q_OBJECT

private slots:
    void columnWidthsFollowTheModel()
    {
        GridModel model(3, 4);
        model.setDefaultColWidth(70);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        StringGrid grid;
        grid.setGridModel(&model);
        QCOMPARE(grid.columnWidth(2), 70);

        model.setColWidth(1, 120);
        QCOMPARE(grid.columnWidth(1), 120);

        // A refill in one go (bulk) still ends with the model's widths, new columns included.
        model.beginBulk();
        model.setColCount(6);
        model.setColWidth(5, 33);
        model.endBulk();
        QCOMPARE(grid.model()->columnCount(), 6);
        QCOMPARE(grid.columnWidth(5), 33);
        QCOMPARE(grid.columnWidth(4), 70);
        QCOMPARE(grid.columnWidth(1), 120);
    }

    void headerRowIsTheModelsRowZero()
    {
        GridModel model(3, 2);
        model.setCell(0, 0, QStringLiteral("일자"));
        model.setCell(0, 1, QStringLiteral("first"));
        StringGrid grid;
        grid.setGridModel(&model);
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("일자"));
        QCOMPARE(grid.model()->data(grid.model()->index(0, 0)).toString(), QStringLiteral("first"));
        QCOMPARE(Qt::Alignment(grid.horizontalHeader()->defaultAlignment()) & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void currentRowInGridCoordinates()
    {
        GridModel model(4, 3);
        StringGrid grid;
        grid.setFixedCols(1);
        grid.setGridModel(&model);
        QCOMPARE(grid.row(), 1);  // the first data row after a fill
        QCOMPARE(grid.col(), 1);  // never a fixed column

        grid.setRow(3);
        QCOMPARE(grid.row(), 3);
        grid.setRow(0);  // the header row cannot be current
        QCOMPARE(grid.row(), 3);
        grid.setRow(4);  // past the end
        QCOMPARE(grid.row(), 3);

        // Shrinking the grid under the current row leaves a valid row.
        model.setRowCount(2);
        QCOMPARE(grid.row(), 1);

        GridModel headerOnly(1, 3);
        StringGrid empty;
        empty.setGridModel(&headerOnly);
        QCOMPARE(empty.row(), 0);
        headerOnly.appendRow();
        QCOMPARE(empty.row(), 1);
    }

    void selectedRowColours()
    {
        GridModel model(4, 3);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                model.setCell(c, r, QString());
        QWidget window;
        auto* grid = new StringGrid(&window);
        grid->setFixedCols(1);
        grid->setRowSelect(true);
        grid->setGridModel(&model);
        grid->resize(300, 150);
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        other->move(0, 160);
        window.resize(320, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setRow(2);

        auto pixel = [&](int gridRow, int col) {
            const QRect cell = grid->visualRect(model.index(gridRow - 1, col));
            return grid->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(3, 3));
        };

        other->setFocus();
        QTRY_VERIFY(!grid->hasFocus());
        QCOMPARE(pixel(2, 1), StringGrid::ReportUnfocused);
        QCOMPARE(pixel(2, 2), StringGrid::ReportUnfocused);
        QVERIFY(pixel(1, 1) != StringGrid::ReportUnfocused);  // other rows are plain
        QVERIFY(pixel(2, 0) != StringGrid::ReportUnfocused);  // the fixed column is frame, not selection

        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(pixel(2, 1), StringGrid::ReportFocused);

        grid->setSelectionColours(QColor(10, 20, 30), QColor(40, 50, 60), false);
        QCOMPARE(pixel(2, 2), QColor(10, 20, 30));
    }
};

QTEST_MAIN(StringGridTest)
#include "StringGridTest.moc"
