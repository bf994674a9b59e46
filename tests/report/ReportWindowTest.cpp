/*
 * Drives the sales detail and margin tabs through a real main window, the way a user would, and
 * checks the result in the models, the grid geometry, the chart and the exported workbooks. One
 * Firebird database is filled once for the whole run, while init opens a new window with its own
 * export folder for each test and cleanup drops it. A test sets dates, enters a name or code,
 * starts the search, then reads the tab's ReportModel. Exports go through the fixture's save and
 * message hooks and are read back from disk. Expected row counts and totals depend on the fixture
 * SQL loaded at the start, so a change there moves many of the numbers here.
 */
#include "TestDb.h"
#include "WindowFixture.h"
#include "WorkbookReadBack.h"
#include "margins/MarginFixture.h"
#include "sales/SalesFixture.h"

#include "app/MainWindow.h"
#include "core/Amounts.h"
#include "core/BandedGrid.h"
#include "core/PeriodButton.h"
#include "core/ReportModel.h"
#include "core/SharedState.h"
#include "margins/MarginChart.h"
#include "margins/MarginTab.h"
#include "sales/SalesDetail.h"
#include "sales/SalesDetailTab.h"

#include <QStyle>
#include <QStyleOptionToolButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// Compares the whole caption and returns null when no entry has it. The callers trigger the result
// at once, so the caption they pass must match the menu's text exactly.
QAction* entry(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

// The two report tabs in the window: a customer's sales detail found by name, shown in the banded
// grid with its balance footer and exported into the export folder; the margin views with their
// narrowing code box; and the period menus, each writing only its own tab's dates.
class ReportWindowTest : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and opened by path in each test, so its rows are shared by all
    // tests.
    FirebirdTarget m_db;
    // Owns the fixture that opens the windows; m_window is only borrowed from it and must not be
    // used after m_fx is reset.
    std::unique_ptr<WindowFixture> m_fx;
    TcontMIMC* m_window = nullptr;
    // Lies under the current fixture's path and is handed to the window in its settings text. The
    // export tests build their expected file names from it.
    QString m_exportDir;

    // Looked up through m_window on each call, so the accessors reach the right tab even after a
    // test has opened a second window.
    SalesDetailTab& sales() { return *m_window->salesDetailTab(); }
    MarginTab& margins() { return *m_window->marginTab(); }
    QString status() const { return m_window->statusBar()->currentMessage(); }

    // A search is started by the Return key itself, so these tests also cover the link from the
    // box to its search.
    static void pressEnter(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }

private slots:
    void initTestCase()
    {
        m_db = testdb::create(QStringLiteral("reportwindow"));
        testdb::run(m_db, QString::fromUtf8(sales_fixture::kFirebird));
        testdb::run(m_db, QString::fromUtf8(margin_fixture::kFirebird));
        // This shop name heads the exported sheets; both heading checks below begin with it.
        testdb::run(m_db, QStringLiteral("INSERT INTO SYS_SUJ (SUJCD, SUJNM) VALUES ('1', '한빛문구');\n"));
    }

    void init()
    {
        m_fx = std::make_unique<WindowFixture>();
        m_exportDir = m_fx->path(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(m_exportDir));
        // The export folder must exist and be named in the settings before the window opens,
        // otherwise the paths expected by the export tests would not hold.
        m_window = &m_fx->openWindow(m_db.path, QStringLiteral("KIVOII.exe"),
                                     QStringLiteral("[Export]\nFolder=%1\n").arg(m_exportDir));
    }

    void cleanup() { m_fx.reset(); }

    void datesStartAtTodayAndMenusWriteOnlyTheirOwnTab()
    {
        const QDate today = QDate::currentDate();
        // Must run before any menu is used: it fixes the starting value that the margin dates are
        // compared with further down.
        for (QDateEdit* box : {sales().dtFDate, sales().dtTDate, margins().deMarginFrom, margins().deMarginTo})
            QCOMPARE(box->date(), today);

        QMenu* pmDate = sales().findChild<QMenu*>(QStringLiteral("pmDate"));
        QMenu* pmMargin = margins().findChild<QMenu*>(QStringLiteral("pmMargin"));
        QVERIFY(pmDate && pmMargin);
        QCOMPARE(pmDate->actions().size(), 8);

        sales().dtTDate->setDate(QDate(2024, 5, 31));
        entry(pmDate, QStringLiteral("3개월"))->trigger();
        // The period counts back from the end date, not from today. Three months before 2024-05-31
        // would be 31 February, which is cut to the last day of that month, the 29th in a leap
        // year. The end date itself stays.
        QCOMPARE(sales().dtFDate->date(), QDate(2024, 2, 29));
        QCOMPARE(sales().dtTDate->date(), QDate(2024, 5, 31));
        QCOMPARE(margins().deMarginFrom->date(), today);
        QCOMPARE(margins().deMarginTo->date(), today);

        margins().deMarginTo->setDate(QDate(2024, 3, 5));
        entry(pmMargin, QStringLiteral("1주일"))->trigger();
        // Seven days back from 2024-03-05 crosses the leap day: five days reach 29 February, two
        // more the 27th. The sales dates set above must come through unchanged.
        QCOMPARE(margins().deMarginFrom->date(), QDate(2024, 2, 27));
        QCOMPARE(sales().dtFDate->date(), QDate(2024, 2, 29));
        QCOMPARE(sales().dtTDate->date(), QDate(2024, 5, 31));
    }

    // The style centres the caption and draws the menu's arrow at the button's right edge: the room
    // right of the caption must take the arrow.
    void periodButtonsKeepTheirCaptionClearOfTheArrow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        for (QWidget* tab : {static_cast<QWidget*>(&sales()), static_cast<QWidget*>(&margins())}) {
            const QList<PeriodButton*> buttons = tab->findChildren<PeriodButton*>();
            QCOMPARE(buttons.size(), 1);
            PeriodButton* button = buttons.first();
            tab->show();
            // Applies the style and its font first; measured earlier, the caption width and the
            // size hint could belong to another font.
            button->ensurePolished();
            QStyleOptionToolButton option;
            option.initFrom(button);
            const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
            const int caption = button->fontMetrics().horizontalAdvance(button->text());
            // With a centred caption, half of the spare width lies on its right. For example, an
            // 80 px button with a 48 px caption leaves 16 px there, enough for an arrow of up to
            // 16 px.
            QVERIFY2((button->sizeHint().width() - caption) / 2 >= arrow,
                     qPrintable(QStringLiteral("%1 px for a %2 px caption and a %3 px arrow")
                                    .arg(button->sizeHint().width())
                                    .arg(caption)
                                    .arg(arrow)));
        }
    }

    void salesDetailFoundByNameShownAndExported()
    {
        m_window->pgGR->setCurrentWidget(&sales());
        sales().dtFDate->setDate(QDate(2024, 3, 1));
        sales().dtTDate->setDate(QDate(2024, 3, 31));
        // Only the beginning of the name is entered. The search completes it, and the box then
        // shows code and full name, as checked below.
        WindowFixture::commitText(sales().txtBuyerNm3, QStringLiteral("가나상"));
        pressEnter(sales().txtBuyerNm3);

        ReportModel& model = *sales().detailModel;
        QCOMPARE(model.rowTotal(), 8);
        QCOMPARE(sales().txtBuyerNm3->text(), QStringLiteral("(C100)가나상회"));
        // The balance footer is a closing figure of 174,000, while the first summed column has a
        // footer of its own.
        QCOMPARE(model.footerText(sales_detail::kBalance), QStringLiteral("174,000"));
        QCOMPARE(model.footerText(sales_detail::kFirstSummed), QStringLiteral("50,000"));
        // The focus row is the last one.
        QCOMPARE(sales().grdTVDetail->currentRow(), 7);

        // The dates of the search go on, even when the boxes were changed since.
        sales().dtTDate->setDate(QDate(2024, 4, 30));
        sales().btnMCDetailToExel->click();
        // The proposed name uses the bare customer name without its code, and the full month from
        // 1 to 31 March is written as 2024-03. A name taken from the changed date box would not
        // match.
        const QString path = QDir(m_exportDir).filePath(QStringLiteral("가나상회 2024-03.xlsx"));
        QCOMPARE(m_fx->saves.size(), 1);
        QCOMPARE(m_fx->saves.first().proposedPath, path);
        QVERIFY2(QFileInfo::exists(path), qPrintable(status()));
        QVERIFY2(status().contains(QDir::toNativeSeparators(path)), qPrintable(status()));
        const QJsonObject book = readWorkbookBack(path);
        const QJsonArray cells = book.value(QStringLiteral("cells")).toArray();
        QCOMPARE(cells.size(), 1 + 2 + 8 + 1);  // heading, bands, headers, rows, footer
        // Rows of the sheet count from 0: the heading, then the bands at 1 and the headers at 2.
        // The first sales line is therefore row 3, and the footer is the last row.
        QCOMPARE(cells.at(0).toArray().at(0).toObject().value(QStringLiteral("v")).toString(),
                 QStringLiteral("한빛문구  매출상세내역  가나상회  2024-03"));
        // The heading spans the sheet from the first column to S, the nineteenth.
        QVERIFY(book.value(QStringLiteral("merged")).toArray().contains(QStringLiteral("A1:S1")));
        // Dates are dates.
        const QJsonObject firstDate = cells.at(3).toArray().at(sales_detail::kDate).toObject();
        QVERIFY2(firstDate.value(QStringLiteral("date")).toBool(), qPrintable(QJsonDocument(firstDate).toJson()));
        QCOMPARE(firstDate.value(QStringLiteral("v")).toString(), QStringLiteral("2024-03-01T00:00:00"));
        const QJsonObject footerBalance = cells.last().toArray().at(sales_detail::kBalance).toObject();
        // The grid shows this footer as the text 174,000, but the sheet must hold a number, so
        // that it can be calculated with; the value itself is compared at the end.
        QCOMPARE(footerBalance.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
        // The pinned columns keep their width in the sheet (they are hidden in the scrolling view).
        const QJsonObject widths = book.value(QStringLiteral("widths")).toObject();
        QVERIFY2(widths.value(QStringLiteral("A")).toDouble() > 5, qPrintable(QJsonDocument(widths).toJson()));
        QVERIFY(widths.value(QStringLiteral("S")).toDouble() > 5);
        QVERIFY(!book.value(QStringLiteral("hidden")).toObject().value(QStringLiteral("A")).toBool());
        QCOMPARE(footerBalance.value(QStringLiteral("v")).toDouble(), 174000.0);
    }

    // After a customer's detail, a name that finds nobody leaves no row or total of that customer.
    void aNameThatFindsNobodyClearsTheDetail()
    {
        sales().dtFDate->setDate(QDate(2024, 3, 1));
        sales().dtTDate->setDate(QDate(2024, 3, 31));
        WindowFixture::commitText(sales().txtBuyerNm3, QStringLiteral("가나상"));
        pressEnter(sales().txtBuyerNm3);
        QCOMPARE(sales().detailModel->rowTotal(), 8);
        // After a hit the box holds code and name, so it is emptied first and the next search runs
        // on the new name alone.
        sales().txtBuyerNm3->clear();
        WindowFixture::commitText(sales().txtBuyerNm3, QStringLiteral("없는상회"));
        pressEnter(sales().txtBuyerNm3);
        QCOMPARE(sales().detailModel->rowTotal(), 0);
        // The two footers differ when there are no rows: a summed column shows an empty text, the
        // balance shows a 0.
        QCOMPARE(sales().detailModel->footerText(sales_detail::kFirstSummed), QString());
        QCOMPARE(sales().detailModel->footerText(sales_detail::kBalance), QStringLiteral("0"));
    }

    // An existing workbook is replaced only after a question; "아니오" or a cancelled dialog keeps it.
    void exportAsksBeforeReplacing()
    {
        m_window->pgGR->setCurrentWidget(&sales());
        sales().dtFDate->setDate(QDate(2024, 3, 1));
        sales().dtTDate->setDate(QDate(2024, 3, 31));
        WindowFixture::commitText(sales().txtBuyerNm3, QStringLiteral("가나상"));
        pressEnter(sales().txtBuyerNm3);
        const QString path = QDir(m_exportDir).filePath(QStringLiteral("다른이름.xlsx"));
        {
            // The inner block closes the file before the export looks at it. Its three bytes serve
            // as the mark that it was not replaced: as long as the size is 3, the old content is
            // still there.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // The answer has no extension, so the path only meets the existing file once the extension
        // is added. The question must therefore be asked about the completed name, not the one
        // typed.
        m_fx->saveAnswer = [](const SaveDialog::Request& request) {
            return QFileInfo(request.proposedPath).dir().filePath(QStringLiteral("다른이름"));  // ".xlsx" added
        };
        // Each question is recorded before it is answered, and the list is not emptied between the
        // steps. The counts below therefore run on: one after the refusal, still one after the
        // cancelled dialog, two after the consent.
        MessageBox::setHandler([this](const MessageBox::Request& request) {
            m_fx->boxes << request;
            return QMessageBox::No;
        });
        sales().btnMCDetailToExel->click();
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY2(m_fx->boxes.first().text.contains(QStringLiteral("이미 있습니다")), qPrintable(m_fx->boxes.first().text));
        QCOMPARE(QFileInfo(path).size(), 3);
        QCOMPARE(status(), QStringLiteral("엑셀로 저장하지 않았습니다."));

        // An empty path stands for a cancelled save dialog. No further question may appear, since
        // there is no file to replace.
        m_fx->saveAnswer = [](const SaveDialog::Request&) { return QString(); };
        sales().btnMCDetailToExel->click();
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(QFileInfo(path).size(), 3);

        // The path is captured by value because the fixture keeps this function after the test's
        // local variables are gone.
        m_fx->saveAnswer = [path](const SaveDialog::Request&) { return path; };
        MessageBox::setHandler([this](const MessageBox::Request& request) {
            m_fx->boxes << request;
            return QMessageBox::Yes;
        });
        sales().btnMCDetailToExel->click();
        QCOMPARE(m_fx->boxes.size(), 2);
        QVERIFY(QFileInfo(path).size() > 3);
        // A larger file alone could still be a broken one; reading it back shows the same twelve
        // rows as a first export.
        QCOMPARE(readWorkbookBack(path).value(QStringLiteral("cells")).toArray().size(), 1 + 2 + 8 + 1);
    }

    // The same customer is found as in the other tests, but January 2023 holds no lines. The
    // balance still reads 0, and the status bar has to say something rather than leave an empty
    // grid unexplained.
    void nothingFoundLeavesFooterAtZero()
    {
        sales().dtFDate->setDate(QDate(2023, 1, 1));
        sales().dtTDate->setDate(QDate(2023, 1, 31));
        WindowFixture::commitText(sales().txtBuyerNm3, QStringLiteral("가나상"));
        pressEnter(sales().txtBuyerNm3);
        QCOMPARE(sales().detailModel->rowTotal(), 0);
        QCOMPARE(sales().detailModel->footerText(sales_detail::kBalance), QStringLiteral("0"));
        QVERIFY(!status().isEmpty());
    }

    void pinnedBandsStayInSightWhenScrolledSideways()
    {
        m_window->pgGR->setCurrentWidget(&sales());
        sales().dtFDate->setDate(QDate(2024, 3, 1));
        sales().dtTDate->setDate(QDate(2024, 3, 31));
        WindowFixture::commitText(sales().txtBuyerNm3, QStringLiteral("가나상"));
        pressEnter(sales().txtBuyerNm3);
        BandedGrid& grid = *sales().grdTVDetail;
        // Narrow enough that the middle columns no longer fit. The wait lets the layout settle
        // before the scroll range is read.
        m_window->resize(640, 480);
        QTest::qWait(50);

        QScrollBar* sideways = grid.horizontalBar();
        // Without a range to scroll, the checks below would pass without having tested anything.
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        QTest::qWait(20);
        // The left view shows date and voucher at its left edge, the right view the balance.
        QTableView* left = grid.leftView();
        QTableView* right = grid.rightView();
        QVERIFY(left->isVisible() && right->isVisible());
        // The argument is a pixel position one step inside the view's left edge, and the answer is
        // the column drawn there. The pinned views must give the same column however far the
        // middle has moved.
        QCOMPARE(left->columnAt(1), sales_detail::kDate);
        QCOMPARE(right->columnAt(1), sales_detail::kBalance);
        QCOMPARE(right->model()->index(1, sales_detail::kBalance).data().toString(), QStringLiteral("170,000"));
        // The middle view scrolled: its first visible column is no longer the first middle column.
        QVERIFY(grid.middleView()->columnAt(1) > 2);
        // Left and right edges of the three views follow each other, the footer below the rows.
        QVERIFY(left->geometry().right() < grid.middleView()->geometry().left());
        // The right and bottom of a QRect name its last pixel, not the one after it. Views that
        // touch without overlapping therefore satisfy a strict comparison, and so does the footer
        // strip directly below the rows.
        QVERIFY(grid.middleView()->geometry().right() < right->geometry().left());
        QVERIFY(grid.footerStrip(1)->isVisible());
        QVERIFY(grid.footerStrip(1)->geometry().top() >= grid.middleView()->geometry().bottom());
    }

    void marginViewsAndTheCodeBox()
    {
        m_window->pgGR->setCurrentWidget(&margins());
        margins().deMarginFrom->setDate(QDate(2024, 5, 1));
        margins().deMarginTo->setDate(QDate(2024, 5, 31));
        // The code box stays hidden until a narrowing that needs a code is chosen.
        QVERIFY(!margins().txtMarginCode->isVisible());

        margins().btnMarginFind->click();
        QCOMPARE(margins().pnMarginGrids->currentWidget(), margins().grdMarginAll);
        QCOMPARE(margins().modelFor(margin::View::Product)->rowTotal(), 5);
        QCOMPARE(margins().modelFor(margin::View::Product)->footerText(10), QStringLiteral("27,000"));
        QVERIFY(margins().chMargin->isVisible());
        QCOMPARE(margins().grdMarginAll->reportModel()->headerData(9, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("실원가 × 판매수량"));
        {
            // The chart sits below the grids and takes none of their width. It draws the five rows,
            // largest sales first; the pointer on a bar names the row and its amounts as the grid
            // shows them.
            MarginChart& chart = *margins().chMargin;
            QVERIFY(!chart.isEmpty());
            QCOMPARE(chart.bars().groups.size(), size_t(5));
            QVERIFY(chart.geometry().top() >= margins().pnMarginGrids->geometry().bottom());
            QCOMPARE(margins().pnMarginGrids->width(), margins().spMargin->width());
            const ReportModel& rows = *margins().modelFor(margin::View::Product);
            // Finds the row with the largest sales independently of the chart. The commas are
            // stripped and the amounts compared as numbers, because as text 9,000 would come after
            // 12,000. On a tie the first row stays.
            int top = 0;
            for (int r = 1; r < rows.rowTotal(); ++r)
                if (AmountShown(StripCommas(rows.text(r, 10))) > AmountShown(StripCommas(rows.text(top, 10))))
                    top = r;
            const QString expected = QStringLiteral("%1\n판매금액 %2\n이익금액 %3")
                                         .arg(rows.text(top, 1), rows.text(top, 10), rows.text(top, 11));
            // The chart's first group belongs to the row with the largest sales, so a point inside
            // one of its bars must bring up that row's texts.
            const QPoint bar = chart.barRect(0, 1).center().toPoint();
            // The tooltip event is sent directly, without waiting for the hover delay, and is
            // handled before sendEvent returns; the tip can be checked on the next lines.
            QHelpEvent hover(QEvent::ToolTip, bar, chart.mapToGlobal(bar));
            QApplication::sendEvent(&chart, &hover);
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), expected);
            QToolTip::hideText();
        }

        // The category view, narrowed by its code through Enter in the code box.
        margins().cbMarginGB->setCurrentIndex(1);
        QCOMPARE(margins().pnMarginGrids->currentWidget(), margins().grdDBR);
        QCOMPARE(margins().cbMarginDetailGB->count(), 2);
        QVERIFY(margins().cbMarginDetailGB->isVisible());
        margins().cbMarginDetailGB->setCurrentIndex(1);
        QVERIFY(margins().txtMarginCode->isVisible() && margins().lbMarginCode->isVisible());
        margins().txtMarginCode->setText(QStringLiteral("D2"));
        pressEnter(margins().txtMarginCode);
        ReportModel& category = *margins().modelFor(margin::View::Category);
        // Code D2 leaves a single category. Each view has a model of its own, so this search must
        // not touch the five product rows found earlier.
        QCOMPARE(category.rowTotal(), 1);
        QCOMPARE(category.text(0, 0), QStringLiteral("생활용품"));
        // The product view kept its own rows.
        QCOMPARE(margins().modelFor(margin::View::Product)->rowTotal(), 5);

        // The customer choice in the product view takes a name: the code box then holds the code.
        margins().cbMarginGB->setCurrentIndex(0);
        margins().cbMarginDetailGB->setCurrentIndex(3);  // 매출처별
        margins().txtMarginCode->clear();
        WindowFixture::commitText(margins().txtMarginCode, QStringLiteral("다라상사"));
        pressEnter(margins().txtMarginCode);
        // The name is replaced by the code it resolves to, and the export heading below then shows
        // C2 rather than the name.
        QCOMPARE(margins().txtMarginCode->text(), QStringLiteral("C2"));
        QCOMPARE(margins().modelFor(margin::View::Product)->rowTotal(), 2);

        margins().btnMajinExcel->click();
        // The file name carries the view and the month only; the narrowing by customer appears in
        // the heading inside the sheet.
        const QString path = QDir(m_exportDir).filePath(QStringLiteral("판매이익-상품전체 2024-05.xlsx"));
        QVERIFY2(QFileInfo::exists(path), qPrintable(status()));
        const QJsonArray cells = readWorkbookBack(path).value(QStringLiteral("cells")).toArray();
        QCOMPARE(cells.at(0).toArray().at(0).toObject().value(QStringLiteral("v")).toString(),
                 QStringLiteral("한빛문구  판매이익 상품전체  매출처별 C2  2024-05"));
    }

    // The chart folds away below the grids, and stays folded at the next start.
    void marginChartFoldsAndStaysFolded()
    {
        m_window->pgGR->setCurrentWidget(&margins());
        QSplitter* split = margins().spMargin;
        QCOMPARE(split->orientation(), Qt::Vertical);
        // The chart is the splitter's second widget, so index 1 of the sizes is its height and
        // index 0 that of the grids.
        QCOMPARE(split->widget(1), margins().chMargin);
        QVERIFY(split->sizes().at(1) > 0);
        QVERIFY(split->sizes().at(0) > split->sizes().at(1));
        split->setSizes({split->height(), 0});
        QCOMPARE(split->sizes().at(1), 0);
        QVERIFY(m_window->close());

        // Opened from the same fixture without a reset, so the fold can only come back from what
        // the first window left behind when it closed.
        m_window = &m_fx->openWindow(m_db.path);
        m_window->pgGR->setCurrentWidget(&margins());
        QCOMPARE(margins().spMargin->sizes().at(1), 0);
        QVERIFY(margins().spMargin->sizes().at(0) > 0);
        // Dragged open again it comes back.
        margins().spMargin->setSizes({300, 200});
        // QSplitter adjusts the two figures to the height it really has, so the test asks only
        // that the chart has some height again.
        QVERIFY(margins().chMargin->height() > 0);
    }

    void marginOnSqlServerSaysSo()
    {
        // The old fixture is destroyed before the new one is built. A plain assignment would
        // construct the second while the first still exists.
        m_fx.reset();
        m_fx = std::make_unique<WindowFixture>();
        // A second Firebird database, built from its own script, plays the part of SQL Server, so
        // the test needs no such server.
        const FirebirdTarget standIn =
            testdb::create(QStringLiteral("reportwindow_mssql"), {QStringLiteral("store_sqlserver_standin.sql")});
        m_window = &m_fx->openWindow(m_db.path);
        m_fx->dm().OpenSqlServerStandIn(standIn);
        // The shared state has to name the backend as well as the connection being switched; only
        // then does the search start under SQL Server.
        m_window->sharedState().setBackendKind(backend::SqlServer);
        margins().btnMarginFind->click();
        QCOMPARE(margins().modelFor(margin::View::Product)->rowTotal(), 0);
        QVERIFY2(status().contains(QStringLiteral("Firebird")), qPrintable(status()));
        // A refused search must leave the button usable.
        QVERIFY(margins().btnMarginFind->isEnabled());
    }
};

// The tests open widgets and therefore need the QApplication that QTEST_MAIN creates. The include
// after it is required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(ReportWindowTest)
#include "ReportWindowTest.moc"
