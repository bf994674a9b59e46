#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "core/StringGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

namespace {

void clickHeader(QHeaderView* header, int col)
{
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
}

// Column `col` of every data row, joined.
QString columnTexts(const GridModel& model, int col)
{
    QString texts;
    for (int r = 1; r < model.rowCount(); ++r)
        texts += model.cell(col, r);
    return texts;
}

} // namespace

// The string grid as the tabs use it: grid coordinates, widths from the model, the selected row
// drawn in the report colours, header-click sorting, columns fitted to their texts and fixed columns
// that stay when the grid scrolls sideways.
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

    void headerClicksSortTheRows()
    {
        const GridColumns columns{
            {QStringLiteral("코드"), 60, CellKind::Code},
            {QStringLiteral("금액"), 90, CellKind::Amount},
            {QStringLiteral("이름"), 80, CellKind::Text},
        };
        // By amount "bac" (as texts "-20" < "1,000" < "300" would give "bca"), by name "cba".
        const std::vector<GridRow> rows{
            {QStringLiteral("a"), qint64(300), QStringLiteral("다")},
            {QStringLiteral("b"), qint64(-20), QStringLiteral("나")},
            {QStringLiteral("c"), qint64(1000), QStringLiteral("가")},
        };
        GridModel model(1, 1);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ApplyColumns(model, columns);
        FillRows(model, columns, rows);
        QWidget window;
        auto* grid = new StringGrid(&window);
        grid->setRowSelect(true);
        grid->setGridModel(&model);
        grid->setSortable(true);
        grid->resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QHeaderView* header = grid->horizontalHeader();

        struct Step
        {
            int col;
            QString codes;
            Qt::SortOrder order;
        };
        const Step steps[] = {
            {1, QStringLiteral("bac"), Qt::AscendingOrder},
            {1, QStringLiteral("cab"), Qt::DescendingOrder},
            {1, QStringLiteral("bac"), Qt::AscendingOrder},
            {2, QStringLiteral("cba"), Qt::AscendingOrder},  // another column starts ascending
            {2, QStringLiteral("abc"), Qt::DescendingOrder},
        };
        for (const Step& step : steps) {
            grid->setRow(3);
            clickHeader(header, step.col);
            QCOMPARE(columnTexts(model, 0), step.codes);
            QCOMPARE(grid->sortColumn(), step.col);
            QCOMPARE(grid->sortOrder(), step.order);
            QVERIFY(header->isSortIndicatorShown());
            QCOMPARE(header->sortIndicatorSection(), step.col);
            QCOMPARE(header->sortIndicatorOrder(), step.order);
            QCOMPARE(grid->row(), 1);  // the current row goes back to the top
            QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
        }

        // A refill is in the order it came: no sort mark.
        FillRows(model, columns, {rows[1], rows[0], rows[2]});
        QCOMPARE(grid->sortColumn(), -1);
        QCOMPARE(header->sortIndicatorSection(), -1);
        clickHeader(header, 1);
        QCOMPARE(grid->sortOrder(), Qt::AscendingOrder);
        QCOMPARE(columnTexts(model, 0), QStringLiteral("bac"));

        grid->setSortable(false);
        clickHeader(header, 2);
        QCOMPARE(columnTexts(model, 0), QStringLiteral("bac"));
        QVERIFY(!header->isSortIndicatorShown());
    }

    // A row's text colour belongs to the row: header-click sorts carry it along, a cleared or dropped
    // row loses it, and a row grown back in starts without one.
    void rowForegroundStaysWithItsRow()
    {
        const GridColumns columns{{QStringLiteral("코드"), 60, CellKind::Code}, {QStringLiteral("수량"), 60, CellKind::Amount}};
        GridModel model(1, 1);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ApplyColumns(model, columns);
        FillRows(model, columns, {{QStringLiteral("a"), qint64(5)}, {QStringLiteral("b"), qint64(-3)}, {QStringLiteral("c"), qint64(1)}});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRowForeground(2, QColor(Qt::red));
        QCOMPARE(changed.size(), 1);
        QVERIFY(changed.first().at(2).value<QList<int>>().contains(Qt::ForegroundRole));

        QWidget window;
        auto* grid = new StringGrid(&window);
        grid->setGridModel(&model);
        grid->setSortable(true);
        grid->resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto colourOf = [&model](const QString& code) {
            for (int r = 1; r < model.rowCount(); ++r)
                if (model.cell(0, r) == code)
                    return model.data(model.index(r - 1, 1), Qt::ForegroundRole).value<QColor>();
            return QColor();
        };
        for (int click = 0; click < 2; ++click) {  // ascending, then descending
            clickHeader(grid->horizontalHeader(), 1);
            QCOMPARE(colourOf(QStringLiteral("b")), QColor(Qt::red));
            QVERIFY(!colourOf(QStringLiteral("a")).isValid());
            QVERIFY(!colourOf(QStringLiteral("c")).isValid());
        }
        // Ascending again by quantity: b (-3) first; every cell of its row answers the colour.
        clickHeader(grid->horizontalHeader(), 1);
        QCOMPARE(model.cell(0, 1), QStringLiteral("b"));
        QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        model.clearRow(1);
        QVERIFY(!model.rowForeground(1).isValid());
        model.setRowForeground(3, QColor(Qt::blue));
        model.setRowCount(3);
        model.setRowCount(4);
        QVERIFY(!model.rowForeground(3).isValid());
        // The header row and rows past the end take no colour.
        model.setRowForeground(0, QColor(Qt::red));
        model.setRowForeground(9, QColor(Qt::red));
        QVERIFY(!model.rowForeground(0).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
    }

    void fittedColumnsShowWholeTexts_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("automatically after a bulk fill") << "bulk";
        QTest::newRow("when asked") << "asked";
        QTest::newRow("automatically, cell by cell") << "cells";
        // Measured a text once however many lines repeat it: the widest line sits alone in the middle.
        QTest::newRow("a long grid of repeated texts") << "long";
    }

    void fittedColumnsShowWholeTexts()
    {
        QFETCH(QString, how);
        const GridColumns columns{
            {QStringLiteral("금액"), 60, CellKind::Amount},
            {QStringLiteral("거래처별 합계 금액"), 60, CellKind::Amount},
            {QStringLiteral("비고"), 200, CellKind::Text},
            {QStringLiteral("숨김"), 0, CellKind::Text},  // width 0: a hidden column
        };
        std::vector<GridRow> rows{
            {qint64(2159000000), qint64(1), QStringLiteral("짧은 글"), QStringLiteral("a text no one sees here")},
            {qint64(-2159000000), qint64(22), QString(), QString()},
            {qint64(9999999999999), qint64(-3), QStringLiteral("x"), QString()},
            {qint64(15), qint64(0), QString(), QString()},
        };
        if (how == QLatin1String("long")) {
            std::vector<GridRow> many(1500, GridRow{qint64(15), qint64(0), QStringLiteral("짧은 글"), QString()});
            many.insert(many.begin() + 777, rows.begin(), rows.end());
            rows = std::move(many);
        }
        GridModel model(1, 1);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ApplyColumns(model, columns);
        StringGrid grid;
        grid.setRowSelect(true);
        grid.setGridModel(&model);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        if (how == QLatin1String("bulk") || how == QLatin1String("long")) {
            grid.setAutoFitColumns(true);
            FillRows(model, columns, rows);
        } else if (how == QLatin1String("asked")) {
            FillRows(model, columns, rows);
            QCOMPARE(grid.columnWidth(0), 60);  // off unless asked
            grid.fitColumns();
        } else {
            grid.setAutoFitColumns(true);
            model.setRowCount(static_cast<int>(rows.size()) + 1);
            for (int r = 0; r < static_cast<int>(rows.size()); ++r)
                for (int c = 0; c < static_cast<int>(columns.size()); ++c)
                    model.setCell(c, r + 1, FormatCell(columns[c].kind, rows[r][c]));
        }

        // Each text fits in its cell as the style lays it out (a text margin each side, the grid line),
        // also in the bold of the selected row: nothing is elided.
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        QFont bold = grid.font();
        bold.setBold(true);
        for (int c = 0; c < 3; ++c) {
            const int room = grid.columnWidth(c) - 2 * margin - (grid.showGrid() ? 1 : 0);
            for (int r = 1; r < model.rowCount(); ++r) {
                const QString text = model.cell(c, r);
                for (const QFont& font : {grid.font(), bold}) {
                    const QFontMetrics metrics(font);
                    QVERIFY2(metrics.horizontalAdvance(text) <= room, qPrintable(text));
                    QCOMPARE(metrics.elidedText(text, Qt::ElideRight, room), text);
                }
            }
            QVERIFY(grid.columnWidth(c) >= grid.horizontalHeader()->sectionSizeHint(c));
        }
        QVERIFY(grid.columnWidth(0) > 60);
        QVERIFY(grid.columnWidth(1) > 60);     // for its header
        QCOMPARE(grid.columnWidth(2), 200);    // wide enough already: the model's width is the minimum
        QCOMPARE(grid.columnWidth(3), 0);
    }

    // The stretch column takes the room a wider grid leaves, gives it back when the grid narrows, and
    // never goes below its own fitted width.
    void stretchColumnUsesTheRoom()
    {
        const GridColumns columns{
            {QStringLiteral("코드"), 60, CellKind::Code},
            {QStringLiteral("이름"), 120, CellKind::Text, {}, true},
            {QStringLiteral("금액"), 80, CellKind::Amount},
        };
        GridModel model(1, 1);
        ApplyColumns(model, columns);
        QCOMPARE(model.stretchCol(), 1);
        StringGrid grid;
        grid.setAutoFitColumns(true);
        grid.setGridModel(&model);
        grid.resize(800, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        FillRows(model, columns, {{QStringLiteral("A1"), QStringLiteral("가나다"), qint64(1000)}});
        const auto total = [&] { return grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2); };
        QTRY_COMPARE(total(), grid.viewport()->width());
        QCOMPARE(grid.columnWidth(0), 60);
        QCOMPARE(grid.columnWidth(2), 80);

        grid.resize(1200, 200);
        QTRY_COMPARE(total(), grid.viewport()->width());
        grid.resize(200, 200);
        QTRY_COMPARE(grid.columnWidth(1), 120);  // its own width: the grid scrolls instead

        // A long name widens it past the room, as any fitted column.
        const QString longName = QString(60, QChar(0xAC00));
        model.setCell(1, 1, longName);
        QVERIFY(grid.columnWidth(1) > QFontMetrics(grid.font()).horizontalAdvance(longName));

        // Without a stretch column the widths stay the fitted ones.
        GridModel plain(1, 1);
        ApplyColumns(plain, {{QStringLiteral("코드"), 60, CellKind::Code}, {QStringLiteral("이름"), 120, CellKind::Text}});
        QCOMPARE(plain.stretchCol(), -1);
        grid.setGridModel(&plain);
        grid.resize(900, 200);
        QTRY_COMPARE(grid.columnWidth(1), 120);
    }

    void fixedColumnsStayInPlace()
    {
        constexpr int kCols = 20;
        constexpr int kRows = 40;
        GridModel model(kRows + 1, kCols);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDefaultColWidth(120);
        model.setColWidth(0, 70);
        model.setColWidth(1, 90);
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r <= kRows; ++r)
                model.setCell(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
        QWidget window;
        auto* grid = new StringGrid(&window);
        grid->setFixedCols(2);
        grid->setRowSelect(true);
        grid->setSortable(true);
        grid->setGridModel(&model);
        grid->resize(500, 300);
        window.resize(520, 320);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicks(grid, &QAbstractItemView::clicked);
        QTableView* frozen = grid->frozenView();

        QScrollBar* sideways = grid->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        // The grid itself has scrolled columns 0 and 1 out of its viewport...
        QVERIFY(grid->columnViewportPosition(1) + grid->columnWidth(1) <= 0);
        // ...and the overlay shows them over the left of it, header included, level with the grid's.
        QVERIFY(frozen->isVisible());
        const QRect area = grid->viewport()->geometry();
        QVERIFY(frozen->geometry().contains(QRect(area.topLeft(), QSize(70 + 90, area.height()))));
        QCOMPARE(frozen->geometry().width(), 70 + 90);
        QCOMPARE(frozen->viewport()->mapTo(grid, QPoint(0, 0)), area.topLeft());
        QVERIFY(frozen->horizontalHeader()->isVisible());
        QCOMPARE(frozen->horizontalHeader()->height(), grid->horizontalHeader()->height());

        // At the grid's left edge a user finds and clicks column 0.
        const QPoint leftEdge(3, grid->rowViewportPosition(4) + grid->rowHeight(4) / 2);
        QCOMPARE(grid->indexAt(leftEdge), model.index(4, 0));
        QWidget* under = grid->childAt(area.topLeft() + leftEdge);
        QCOMPARE(under, frozen->viewport());
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(grid, area.topLeft() + leftEdge));
        QCOMPARE(grid->row(), 5);
        QVERIFY(grid->col() >= 2);  // a fixed column is never current...
        QVERIFY(grid->columnViewportPosition(grid->col()) >= 70 + 90);  // ...and the chosen one is in sight
        QCOMPARE(sideways->value(), sideways->maximum());
        QVERIFY(grid->hasFocus());
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).value<QModelIndex>(), model.index(4, 0));

        // The keyboard stops at the first free column, shown beside the fixed ones.
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(grid->col(), 2);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->col(), 2);
        QCOMPARE(grid->row(), 5);
        QCOMPARE(grid->columnViewportPosition(2), 70 + 90);

        // The wheel over the fixed part scrolls the grid, the fixed part with it.
        QScrollBar* down = grid->verticalScrollBar();
        QVERIFY(down->maximum() > 0);
        QCOMPARE(down->value(), 0);
        const QPointF wheelAt(5, 30);
        QWheelEvent wheel(wheelAt, frozen->viewport()->mapToGlobal(wheelAt), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(frozen->viewport(), &wheel);
        QVERIFY(down->value() > 0);
        QCOMPARE(frozen->verticalScrollBar()->value(), down->value());

        // Rows stay level when the grid scrolls down.
        down->setValue(down->maximum());
        for (int row : {kRows - 1, kRows - 5}) {
            const QRect fixedCell = frozen->visualRect(model.index(row, 0));
            const QRect freeCell = grid->visualRect(model.index(row, 5));
            QVERIFY(frozen->viewport()->rect().intersects(fixedCell));
            QCOMPARE(frozen->viewport()->mapTo(grid, fixedCell.topLeft()).y(), grid->viewport()->mapTo(grid, freeCell.topLeft()).y());
            QCOMPARE(fixedCell.height(), freeCell.height());
        }

        // Widths follow the model, and the overlay with them.
        model.setColWidth(1, 150);
        QCOMPARE(frozen->columnWidth(1), 150);
        QCOMPARE(frozen->geometry().width(), 70 + 150);

        // The fixed columns' header sorts as well.
        QHeaderView* fixedHeader = frozen->horizontalHeader();
        clickHeader(fixedHeader, 0);
        clickHeader(fixedHeader, 0);
        QCOMPARE(grid->sortColumn(), 0);
        QCOMPARE(grid->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(fixedHeader->sortIndicatorSection(), 0);
        QCOMPARE(model.cell(0, 1), QStringLiteral("0/9"));
        QCOMPARE(model.cell(7, 1), QStringLiteral("7/9"));
        QCOMPARE(grid->row(), 1);
    }

    void fixedColumnsArePlainCells()
    {
        GridModel model(5, 6);
        QWidget window;
        auto* grid = new StringGrid(&window);
        grid->setFixedCols(2);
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
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());

        // The grid as it shows, its overlay included.
        auto pixel = [&](int gridRow, int col) {
            const QRect cell = grid->visualRect(model.index(gridRow - 1, col));
            return grid->grab().toImage().pixelColor(grid->viewport()->mapTo(grid, cell.topLeft() + QPoint(3, 3)));
        };
        const QColor plain = grid->palette().color(QPalette::Base);
        QVERIFY(plain != grid->palette().color(QPalette::Button));
        QCOMPARE(pixel(1, 0), plain);  // not the frame's grey
        QCOMPARE(pixel(2, 0), plain);  // the selected row's colour stays off the fixed columns
        QCOMPARE(pixel(2, 1), plain);
        QCOMPARE(pixel(2, 2), StringGrid::ReportFocused);

        // A click on the fixed part chooses the row and gives the grid the focus and its colour.
        other->setFocus();
        QTRY_VERIFY(!grid->hasFocus());
        QCOMPARE(pixel(2, 2), StringGrid::ReportUnfocused);
        QTableView* frozen = grid->frozenView();
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(model.index(2, 1)).center());
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(grid->row(), 3);
        QCOMPARE(pixel(3, 2), StringGrid::ReportFocused);
        QCOMPARE(pixel(3, 1), plain);
        QCOMPARE(pixel(2, 2), plain);
    }
};

QTEST_MAIN(StringGridTest)
#include "StringGridTest.moc"
