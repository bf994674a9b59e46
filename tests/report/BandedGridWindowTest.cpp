#include "TestDb.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "core/BandedGrid.h"
#include "core/DataModule.h"
#include "core/ReportModel.h"
#include "core/SharedState.h"
#include "demo/DemoData.h"
#include "sales/SalesDetail.h"
#include "sales/SalesDetailTab.h"

#include <QDateEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>

// The sales detail's banded grid on a year of the demo store's vouchers (hundreds of rows): the
// pinned date/voucher band and the pinned balance band show the same rows as the middle at every
// moment a user sees (after the fill and its jump to the last row, keys, a resize, a wheel over a
// pinned band), and a voucher number merges only over its own voucher's lines.
class BandedGridWindowTest : public QObject
{
    Q_OBJECT

private:
    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    TcontMIMC* m_window = nullptr;

    SalesDetailTab& sales() { return *m_window->salesDetailTab(); }
    BandedGrid& grid() { return *sales().grdTVDetail; }

    // The first row in sight of a view, as its pixels show it.
    static int topRow(QTableView* view)
    {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                return view->indexAt(QPoint(view->columnViewportPosition(c) + 2, 2)).row();
        return -2;
    }

    // Every view at one vertical position, and the bar beside the grid with them.
    void checkAligned(const char* moment)
    {
        QTableView* views[] = {grid().leftView(), grid().middleView(), grid().rightView()};
        const int value = grid().middleView()->verticalScrollBar()->value();
        const int top = topRow(grid().middleView());
        for (QTableView* v : views) {
            QVERIFY2(v->verticalScrollBar()->value() == value,
                     qPrintable(QStringLiteral("%1: %2 at %3, middle at %4").arg(QLatin1String(moment), v->objectName())
                                    .arg(v->verticalScrollBar()->value()).arg(value)));
            QVERIFY2(topRow(v) == top, qPrintable(QStringLiteral("%1: %2 shows row %3 first, middle %4")
                                                      .arg(QLatin1String(moment), v->objectName()).arg(topRow(v)).arg(top)));
        }
        QCOMPARE(grid().verticalBar()->value(), value);
    }

    void query(const QString& code)
    {
        m_window->sharedState().setPartner(code, code);
        QTest::mouseClick(sales().btnMCMIDetail, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        m_db = testdb::create(QStringLiteral("bandedgridwindow"));
        TDM dm;
        dm.OpenFirebird(m_db);
        DemoOptions options;
        options.variant = 5;
        options.size.customers = 3;
        options.size.suppliers = 2;
        options.size.members = 5;
        options.size.products = 40;
        options.size.saleVouchers = 700;
        options.size.purchaseVouchers = 20;
        options.lastDay = QDate(2024, 12, 31);
        DemoData(dm).generate(options);
    }

    void init()
    {
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path);
        m_window->resize(1440, 900);
        m_window->pgGR->setCurrentWidget(&sales());
        sales().dtFDate->setDate(QDate(2024, 1, 1));
        sales().dtTDate->setDate(QDate(2024, 12, 31));
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup() { m_fx.reset(); }

    void pinnedBandsShareTheRowsPosition()
    {
        for (const char* code : {"C0001", "C0002", "C0003", "C0001", "C0002"}) {
            query(QString::fromLatin1(code));
            const int rows = sales().detailModel->rowTotal();
            QVERIFY2(rows > 200, qPrintable(QString::number(rows)));
            // The fill jumps to the last row: the middle shows it, and so do the pinned bands.
            checkAligned("right after the fill");
            QTest::qWait(30);
            checkAligned("after the fill");
            QVERIFY(grid().middleView()->verticalScrollBar()->value() > 0);
            const QModelIndex last = sales().detailModel->index(rows - 1, sales_detail::kBalance);
            QVERIFY(grid().rightView()->viewport()->rect().intersects(grid().rightView()->visualRect(last)));
        }

        grid().setCurrentRow(0);
        QTest::qWait(10);
        checkAligned("back at the first row");
        grid().setCurrentRow(sales().detailModel->rowTotal() - 1);
        checkAligned("jump to the last row");
        QTest::keyClick(grid().middleView(), Qt::Key_PageUp);
        checkAligned("page up");

        // A resize changes every range; the positions follow.
        m_window->resize(900, 600);
        QTest::qWait(50);
        checkAligned("smaller");
        m_window->resize(1440, 900);
        QTest::qWait(50);
        checkAligned("larger");

        // A wheel over the pinned balance band scrolls all of them.
        const int before = grid().middleView()->verticalScrollBar()->value();
        QWidget* pinned = grid().rightView()->viewport();
        const QPoint at(5, 5);
        QWheelEvent wheel(at, pinned->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pinned, &wheel);
        QVERIFY(grid().middleView()->verticalScrollBar()->value() < before);
        checkAligned("wheel over the pinned band");

        // Whatever moves a pinned view's own bar, it goes back to the rows' position.
        grid().leftView()->verticalScrollBar()->setValue(0);
        checkAligned("a pinned bar moved by itself");

        // The bar beside the grid moves them all.
        grid().verticalBar()->setValue(grid().verticalBar()->value() / 2);
        checkAligned("the bar beside the grid");
    }

    void mergedVoucherNumbersStayWithinTheirVoucher()
    {
        query(QStringLiteral("C0001"));
        const ReportModel& model = *sales().detailModel;
        int sameSuffixOtherDate = 0;
        for (int r = 1; r < model.rowTotal(); ++r) {
            const bool sameDate = model.text(r, sales_detail::kDate) == model.text(r - 1, sales_detail::kDate);
            const bool sameNumber = model.text(r, sales_detail::kVoucher) == model.text(r - 1, sales_detail::kVoucher);
            const bool sameVoucher = model.value(r, sales_detail::kVoucherKey) == model.value(r - 1, sales_detail::kVoucherKey);
            if (sameNumber && !sameDate)
                ++sameSuffixOtherDate;
            QCOMPARE(model.mergedWithAbove(r, sales_detail::kVoucher), sameNumber && sameDate && sameVoucher);
        }
        // The demo numbers each day's vouchers from 00001: neighbours of two dates share suffixes.
        QVERIFY(sameSuffixOtherDate > 0);
    }
};

QTEST_MAIN(BandedGridWindowTest)
#include "BandedGridWindowTest.moc"
