/*
 * Drives the product tab through its own widgets and checks what a user would see next: box texts,
 * grid rows, the status line, enabled buttons and the exported workbook. Two databases are filled
 * once for the run, while a fresh window is opened and dropped around each test, so the chosen
 * product, partner and selector never carry over. The tests type into the boxes through small
 * helpers that end with Return, then read the results back from the tab, its grid model and the
 * shared window state. Where a lookup opens the modal picker, a handler has to be armed before the
 * key press or click, because that call does not come back until the picker is closed.
 */
#include "ProductFixture.h"
#include "TestDb.h"
#include "WorkbookReadBack.h"
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "core/DataModule.h"
#include "core/Global.h"
#include "core/GridModel.h"
#include "core/StringGrid.h"
#include "picker/SelGRCForm.h"
#include "products/ProductExport.h"
#include "products/ProductHistory.h"
#include "products/ProductTab.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using namespace product_fixture;

// Answers the picker the next action opens. The timer lives in the caller's scope, so a picker that
// never opens leaves nothing behind for the next test.
class PickerHandler
{
public:
    // Arms the timer at once, and it fires only once. The zero timeout is served by the next event
    // loop to run, which should be the picker's own modal loop; a loop run in between would spend
    // the shot while no picker is up, and the picker would then wait unanswered.
    explicit PickerHandler(std::function<void(TSelGRCForm&)> handle)
    {
        m_timer.setSingleShot(true);
        // The connection belongs to m_timer, a member of this same object, so the captured this
        // cannot outlive it.
        QObject::connect(&m_timer, &QTimer::timeout, [this, handle = std::move(handle)] {
            if (auto* picker = qobject_cast<TSelGRCForm*>(QApplication::activeModalWidget())) {
                // Set before the handler runs and only for a TSelGRCForm; another modal widget
                // leaves it false and gets no answer.
                seen = true;
                handle(*picker);
            }
        });
        m_timer.start(0);
    }
    // Tests check this after the action, since a handler that never ran would otherwise show only
    // as variables left at their starting values.
    bool seen = false;

private:
    QTimer m_timer;
};

// Row 0 holds the headings, so reading starts at row 1. An empty history still keeps one blank row
// and gives a list with one empty string, not an empty list. Note that cell takes the column
// first, then the row.
QStringList columnTexts(const GridModel& grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid.rowCount(); ++r)
        texts << grid.cell(col, r);
    return texts;
}

// Lets one data table cover the three lookups; the test switches on the value to pick the matching
// enter helper.
enum class Action { BarcodeEnter, NameEnter, PartnerEnter };

} // namespace

// addColumn and QFETCH carry the value in a QVariant, which needs this declaration, and the macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

// The product history tab end to end on the private Firebird server (and on the stand-in laid out like
// the SQL Server database): lookups with and without the picker, the keys that forget the chosen
// product, the partner filter, returns in red, the status line and the workbook.
class ProductWindowTest : public QObject
{
    Q_OBJECT

private:
    // Filled once in initTestCase and opened again by each window; the rows and counts expected
    // below rest on that one load.
    FirebirdTarget m_db;
    FirebirdTarget m_standIn;
    // Owns the window and the data module. The two raw pointers below only borrow from it, so they
    // are cleared together with it.
    std::unique_ptr<WindowFixture> m_fx;
    TDM* m_dm = nullptr;
    TcontMIMC* m_window = nullptr;

    // Asked of the current window on each call, so it stays right in tests that close the window
    // and open another.
    ProductTab& tab() { return *m_window->productTab(); }
    GridModel& grid() { return *tab().sgPRODModel; }
    QString status() const { return m_window->statusBar()->currentMessage(); }

    // Hangul reaches a box as text committed by an input method, not as key presses, so names take
    // this path while barcodes go through keyClicks.
    static void typeHangul(QLineEdit* box, const QString& text) { WindowFixture::commitText(box, text); }

    // Types the text as a user does, into an emptied box.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // clear() sends no key event, so the tab sees only the characters typed after it as the
        // user's editing.
        box->clear();
        QTest::keyClicks(box, text);
    }

    // The typed characters pass through the tab's key handling before Return does, so a product
    // chosen earlier is already forgotten, and the name box emptied, when the lookup starts.
    void enterBarcode(const QString& barcode)
    {
        typeInto(tab().txtBARCODE, barcode);
        QTest::keyClick(tab().txtBARCODE, Qt::Key_Return);
    }

    // A part of the name is enough for a match: "볼펜" finds 모나미 볼펜, and "공책" finds 공책 A, B and C.
    void enterName(const QString& name)
    {
        tab().txtPRODNM->clear();
        typeHangul(tab().txtPRODNM, name);
        QTest::keyClick(tab().txtPRODNM, Qt::Key_Return);
    }

    // After a match the box no longer holds what was typed but the code and full name: "한빛" can
    // turn into (C001)한빛상사.
    void enterPartner(const QString& name)
    {
        tab().txtBuyerNm2->clear();
        typeHangul(tab().txtBuyerNm2, name);
        QTest::keyClick(tab().txtBuyerNm2, Qt::Key_Return);
    }

    // True only if every cell of the row is red, so a single plain cell is enough for false. The
    // row counts the heading as 0, as cell does, while model indexes start at the first data row:
    // row 3 is read at index row 2.
    bool isRed(int row) const
    {
        const GridModel& g = *m_window->productTab()->sgPRODModel;
        for (int c = 0; c < g.colCount(); ++c)
            if (g.data(g.index(row - 1, c), Qt::ForegroundRole).value<QColor>() != QColor(Qt::red))
                return false;
        return true;
    }

    // Call closeWindow first if a window is open: make_unique builds the new fixture before the
    // assignment destroys the old one, so the two would otherwise be alive at the same time.
    void openWindow(const QString& appName = QStringLiteral("KIVOII.exe"), const QString& extraSettings = {})
    {
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path, appName, extraSettings);
        m_dm = &m_fx->dm();
        // A widget on a page that is not current reports isVisible() as false, and the tests check
        // visibility as well as focus.
        m_window->pgGR->setCurrentWidget(m_window->TabSheet1);
    }

    // Runs from cleanup even when a failed check has left the test early. With no window open it
    // does nothing, so a test may close its window itself and cleanup can still follow.
    void closeWindow()
    {
        m_fx.reset();
        m_window = nullptr;
        m_dm = nullptr;
    }

private slots:
    void initTestCase()
    {
        m_db = testdb::create(QStringLiteral("productwindow"));
        testdb::run(m_db, QString::fromUtf8(kFirebird));
        m_standIn = testdb::create(QStringLiteral("productwindow_mssql"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_standIn, QString::fromUtf8(kSqlServer));
    }

    // QtTest skips the test function when a check in here fails, so each test may take the
    // Firebird backend and the product page for granted.
    void init()
    {
        openWindow();
        QCOMPARE(m_window->state().BackendKind, backend::Firebird);
        // QCOMPARE wants the same type on both sides, hence the cast to QWidget.
        QCOMPARE(m_window->TabSheet1, static_cast<QWidget*>(&tab()));
    }

    void cleanup() { closeWindow(); }

    void oneMatchListsTheHistory_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("detail");
        QTest::addColumn<QStringList>("vouchers");
        QTest::addColumn<QList<int>>("redRows");

        // Red rows count the heading as row 0, so 3 means the third voucher, 20240106-00001-00001,
        // the line with quantity -3. On 6 January voucher 00002 is listed before 00001, so the
        // expected order is not plain voucher order.
        QTest::newRow("detail 1, a return among the lines")
            << QString::fromLatin1(kOneProduct) << QStringLiteral("모나미 볼펜") << 1
            << QStringList{"20240105-00001-00001", "20240106-00002-00001", "20240106-00001-00001", "20240107-00001-00001"}
            << QList<int>{3};
        // The chosen detail number is the record's own: with 1 in its place this lists nothing.
        QTest::newRow("the only detail is number 2")
            << QString::fromLatin1(kOnlyDetailTwo) << QStringLiteral("연필 박스") << 2
            << QStringList{"20240201-00001-00001"} << QList<int>{};
    }

    void oneMatchListsTheHistory()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, name);
        QFETCH(int, detail);
        QFETCH(QStringList, vouchers);
        QFETCH(QList<int>, redRows);

        // Before a product is listed the export button is shown but disabled.
        QVERIFY(!tab().btnProdToExcel->isEnabled());
        QVERIFY(tab().btnProdToExcel->isVisible());
        // Fails on purpose, to leave a message in the status line; without it the check for an
        // empty line further down would prove nothing.
        enterBarcode(QStringLiteral("1234"));
        QCOMPARE(status(), QStringLiteral("찾는 자료가 없습니다"));
        tab().txtPRODNM->setText(QStringLiteral("이전 상품"));
        enterBarcode(barcode);

        QCOMPARE(status(), QString());  // the last search's message is gone
        QCOMPARE(tab().txtBARCODE->text(), barcode);
        QCOMPARE(tab().txtPRODNM->text(), name);
        QCOMPARE(tab().chosenDetailNumber(), detail);
        QCOMPARE(m_window->state().LedgerKind, ledger_kind::ProductSearch);
        QVERIFY(tab().btnProdToExcel->isEnabled());
        QVERIFY(tab().btnSearchProd->isEnabled());
        QCOMPARE(columnTexts(grid(), 1), vouchers);
        // Goes through all the data rows, so a row drawn red that should not be fails as well as a
        // missing one.
        for (int r = 1; r < grid().rowCount(); ++r)
            QCOMPARE(isRed(r), redRows.contains(r));
        QVERIFY(m_fx->boxes.isEmpty());
    }

    // The grid as the store product lays it out: 19 columns, two fixed, header-click sorting, codes
    // as words, amounts grouped, the return drawn red across its row wherever sorting takes it.
    void historyGridShowsWordsAmountsAndReturns()
    {
        enterBarcode(QString::fromLatin1(kOneProduct));
        QCOMPARE(grid().colCount(), 19);
        QCOMPARE(tab().sgPROD->fixedCols(), 2);
        QCOMPARE(grid().cell(0, 0), QStringLiteral("일자"));
        QCOMPARE(grid().cell(18, 0), QStringLiteral("제조사"));
        QCOMPARE(grid().colWidth(6), 180);
        QCOMPARE(columnTexts(grid(), 2), (QStringList{"매출", "매출", "매출", "매출"}));
        QCOMPARE(columnTexts(grid(), 3), (QStringList{"소매", "도매", "도매", ""}));
        QCOMPARE(columnTexts(grid(), 15), (QStringList{"포함", "별도", "없음", ""}));
        // Columns 11 and 13 describe the same four lines in the same order: the third has quantity
        // -3 and amount -1,500, and it is the one drawn red.
        QCOMPARE(columnTexts(grid(), 11), (QStringList{"3", "1", "-3", "2"}));
        QCOMPARE(columnTexts(grid(), 13), (QStringList{"1,500", "450", "-1,500", "12,345"}));
        QCOMPARE(grid().cell(9, 4), QStringLiteral("0"));  // no purchase price stored
        QVERIFY(grid().colAlignment(13) & Qt::AlignRight);
        QVERIFY(!isRed(1));
        QVERIFY(isRed(3));

        // Moves the return from row 3 to row 1, as 3, 1, -3, 2 becomes -3, 1, 2, 3. The colour has
        // to follow the line's data; tied to the row position, it would stay on row 3.
        tab().sgPROD->sortRows(11, Qt::AscendingOrder);
        QCOMPARE(columnTexts(grid(), 11), (QStringList{"-3", "1", "2", "3"}));
        QVERIFY(isRed(1));
        for (int r = 2; r <= 4; ++r)
            QVERIFY(!isRed(r));
    }

    // Uses one barcode shared by three products and opens the picker twice: cancelled first, to
    // show that nothing is chosen, then answered with the second row.
    void threeMatchesOpenThePicker()
    {
        const QString barcode = QString::fromLatin1(kThreeProducts);
        QStringList headers;
        QStringList rows;
        QString label;
        QString title;
        bool detailHidden = false;
        int nameWidth = 0;
        int columns = 0;
        // Starts non-empty so that the later isEmpty check can pass only if the handler really
        // read the picker's list.
        QStringList conditions{QStringLiteral("not read")};
        {
            // The handler only copies values out, and they are compared once the picker is closed.
            // A failing QCOMPARE in here would return from the lambda alone, skip reject() and
            // leave the test stuck in the picker's loop.
            PickerHandler cancel([&](TSelGRCForm& picker) {
                GridModel& g = *picker.gridModel();
                columns = g.colCount();
                headers = g.rowTexts(0);
                for (int r = 1; r < g.rowCount(); ++r)
                    rows << g.rowTexts(r).join(QLatin1Char('|'));
                label = picker.lbSOpt()->text();
                title = picker.windowTitle();
                conditions = picker.lstFOpt();
                // Column 8 carries the detail number. It is hidden in the view and has no width,
                // yet its value stays in the model, which is why it still ends each row text
                // compared below.
                detailHidden = g.colWidth(8) == 0 && picker.sgGRC()->isColumnHidden(8);
                nameWidth = g.colWidth(1);
                picker.reject();
            });
            tab().txtPRODNM->setText(QStringLiteral("이전 상품"));
            enterBarcode(barcode);
            QVERIFY(cancel.seen);
        }
        QCOMPARE(title, QStringLiteral("상품 선택"));
        QCOMPARE(label, QStringLiteral("[검색조건: 8800000000003]"));
        QVERIFY(conditions.isEmpty());
        QCOMPARE(columns, 9);
        QCOMPARE(headers, (QStringList{"바코드", "상품명", "단위", "매입단가", "실원가", "소비자가", "등록일자", "수정일자", "중복번호"}));
        QVERIFY(detailHidden);
        QCOMPARE(nameWidth, 169);
        // A barcode lookup shows the values as read.
        QCOMPARE(rows, (QStringList{"8800000000003|공책 A|권|1200|1250|2000|2024-01-01 10:00:00|2024-01-01 10:00:00|1",
                                    "8800000000003|공책 B|권|1300|1350|2100|2024-01-01 10:00:00|2024-01-01 10:00:00|3",
                                    "8800000000003|공책 C|권|1400|1450|2200|2024-01-01 10:00:00|2024-01-01 10:00:00|1"}));
        // Cancelled: the boxes stay as typed, nothing is chosen or listed.
        QCOMPARE(tab().txtBARCODE->text(), barcode);
        QCOMPARE(tab().txtPRODNM->text(), QString());
        QCOMPARE(tab().chosenDetailNumber(), 0);
        QVERIFY(!tab().btnProdToExcel->isEnabled());
        QCOMPARE(grid().rowCount(), 2);
        QCOMPARE(m_window->state().LedgerKind, LedgerKind::None);

        // Row 0 is the heading, so row 2 is 공책 B. The button is clicked instead of calling
        // accept(), so its own wiring is tested too.
        PickerHandler choose([](TSelGRCForm& picker) {
            picker.sgGRC()->setRow(2);
            QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("btnSelect")), Qt::LeftButton);
        });
        // Return alone is enough, because cancelling left the barcode in its box.
        QTest::keyClick(tab().txtBARCODE, Qt::Key_Return);
        QVERIFY(choose.seen);
        QCOMPARE(tab().txtPRODNM->text(), QStringLiteral("공책 B"));
        // The number is the record's own, not its place in the list: the second row ends in 3.
        QCOMPARE(tab().chosenDetailNumber(), 3);
        QCOMPARE(m_window->state().LedgerKind, ledger_kind::ProductSearch);
        QVERIFY(tab().btnProdToExcel->isEnabled());
        // The chosen product has no lines: said, and the grid shows one empty row.
        QCOMPARE(status(), QStringLiteral("찾는 자료가 없습니다"));
        QCOMPARE(grid().rowCount(), 2);
    }

    void nameLookup()
    {
        QStringList prices;
        QStringList conditions;
        {
            PickerHandler choose([&](TSelGRCForm& picker) {
                conditions = picker.lstFOpt();
                // Columns 3 to 5 are the prices. A name lookup shows them grouped, 1200 as 1,200,
                // unlike the barcode lookup above, which shows them as read.
                for (int c = 3; c <= 5; ++c)
                    prices << picker.gridModel()->cell(c, 1);
                picker.sgGRC()->setRow(1);
                picker.accept();
            });
            enterName(QStringLiteral("공책"));
            QVERIFY(choose.seen);
        }
        QCOMPARE(conditions, QStringList{QStringLiteral("공책")});
        QCOMPARE(prices, (QStringList{"1,200", "1,250", "2,000"}));
        QCOMPARE(tab().txtBARCODE->text(), QString::fromLatin1(kThreeProducts));
        QCOMPARE(tab().txtPRODNM->text(), QStringLiteral("공책 A"));
        QCOMPARE(tab().chosenDetailNumber(), 1);

        // One match needs no picker.
        enterName(QStringLiteral("볼펜"));
        QCOMPARE(tab().txtBARCODE->text(), QString::fromLatin1(kOneProduct));
        QCOMPARE(tab().chosenDetailNumber(), 1);
        // The heading and the product's four sales lines.
        QCOMPARE(grid().rowCount(), 5);
    }

    // "조  회" with a name typed and no Enter looks the name up as Enter does; with both boxes empty
    // it says what it needs.
    void searchButtonLooksUpATypedName()
    {
        tab().txtBARCODE->clear();
        tab().txtPRODNM->clear();
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("바코드나 상품명을 넣고 조회하십시오"));
        QCOMPARE(tab().chosenDetailNumber(), 0);

        // No Return follows, so the lookup can only come from the button. It has to fill the
        // barcode and replace the typed part with the full name.
        typeHangul(tab().txtPRODNM, QStringLiteral("볼펜"));
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        QCOMPARE(tab().txtBARCODE->text(), QString::fromLatin1(kOneProduct));
        QCOMPARE(tab().txtPRODNM->text(), QStringLiteral("모나미 볼펜"));
        QCOMPARE(tab().chosenDetailNumber(), 1);
        QCOMPARE(grid().rowCount(), 5);
        QVERIFY(tab().btnProdToExcel->isEnabled());

        // Several matches open the picker, as Enter does.
        bool picked = false;
        {
            PickerHandler choose([&](TSelGRCForm& picker) {
                picked = true;
                picker.reject();
            });
            tab().txtPRODNM->clear();
            typeHangul(tab().txtPRODNM, QStringLiteral("공책"));
            QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        }
        QVERIFY(picked);
    }

    void keysInOneBoxForgetTheProduct_data()
    {
        QTest::addColumn<bool>("inBarcode");
        QTest::addColumn<int>("key");        // 0: a Hangul syllable from the input method
        QTest::addColumn<bool>("forgets");   // the other box emptied, the product forgotten

        QTest::newRow("digit in the barcode") << true << int(Qt::Key_5) << true;
        QTest::newRow("backspace in the barcode") << true << int(Qt::Key_Backspace) << true;
        QTest::newRow("delete in the barcode") << true << int(Qt::Key_Delete) << true;
        QTest::newRow("letter in the name") << false << int(Qt::Key_A) << true;
        QTest::newRow("hangul in the name") << false << 0 << true;
        // The arrow and Shift edit no text, so the product must survive them.
        QTest::newRow("arrow in the barcode") << true << int(Qt::Key_Left) << false;
        QTest::newRow("shift in the name") << false << int(Qt::Key_Shift) << false;
    }

    void keysInOneBoxForgetTheProduct()
    {
        QFETCH(bool, inBarcode);
        QFETCH(int, key);
        QFETCH(bool, forgets);
        enterBarcode(QString::fromLatin1(kOneProduct));
        QCOMPARE(tab().chosenDetailNumber(), 1);
        QLineEdit* box = inBarcode ? tab().txtBARCODE : tab().txtPRODNM;
        QLineEdit* other = inBarcode ? tab().txtPRODNM : tab().txtBARCODE;
        // Read before the key is sent, since that key may empty the box.
        const QString otherText = other->text();
        box->setFocus();
        if (key == 0)
            typeHangul(box, QStringLiteral("가"));
        else
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        // The other box, the detail number and the export button have to change together: all
        // reset by an editing key, all kept by the others.
        QCOMPARE(other->text(), forgets ? QString() : otherText);
        QCOMPARE(tab().chosenDetailNumber(), forgets ? 0 : 1);
        QCOMPARE(tab().btnProdToExcel->isEnabled(), !forgets);
    }

    void mouseOnTheBoxes()
    {
        enterBarcode(QString::fromLatin1(kOneProduct));
        tab().txtBuyerNm2->setText(QStringLiteral("(C001)한빛상사"));
        // The whole name is expected to be selected, both words of it, where a plain QLineEdit
        // selects just the word under the mouse on a double click.
        QTest::mouseDClick(tab().txtPRODNM, Qt::LeftButton);
        QCOMPARE(tab().txtBARCODE->text(), QString());
        QCOMPARE(tab().txtPRODNM->selectedText(), QStringLiteral("모나미 볼펜"));
        QCOMPARE(tab().chosenDetailNumber(), 0);
        QCOMPARE(m_window->property("imeMode").toString(), QStringLiteral("hangul"));

        // The double click has just forgotten the product, so it is chosen again before the single
        // click is tried. That click on the barcode box empties both boxes.
        enterBarcode(QString::fromLatin1(kOneProduct));
        QTest::mouseClick(tab().txtBARCODE, Qt::LeftButton);
        QCOMPARE(tab().txtBARCODE->text(), QString());
        QCOMPARE(tab().txtPRODNM->text(), QString());

        QTest::mouseDClick(tab().txtBuyerNm2, Qt::LeftButton);
        QCOMPARE(tab().txtBuyerNm2->selectedText(), QStringLiteral("(C001)한빛상사"));
    }

    // The barcode edited by hand (and put back as it was) no longer names a chosen product: "조  회"
    // lists nothing, even for the purchase lines the selector now asks for.
    void searchAfterEditingTheBarcodeByHandListsNothing()
    {
        enterBarcode(QString::fromLatin1(kOneProduct));
        const QStringList before = columnTexts(grid(), 1);
        QCOMPARE(before.size(), 4);
        // Entry 1 asks for purchase lines, and this product has two. If the button did run a
        // search, the grid would change and the comparison with the earlier vouchers would fail.
        tab().cbProdBuyerGB->setCurrentIndex(1);
        // 8801234500011 loses its last 1 and gets it back, so the text ends up the same, but the
        // editing keys have already dropped the chosen product.
        QTest::keyClick(tab().txtBARCODE, Qt::Key_Backspace);
        QTest::keyClick(tab().txtBARCODE, Qt::Key_1);
        QCOMPARE(tab().txtBARCODE->text(), QString::fromLatin1(kOneProduct));
        // The edit emptied the name box. setText fills it again without key events, so both boxes
        // look as if a product were chosen while none is.
        tab().txtPRODNM->setText(QStringLiteral("모나미 볼펜"));
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        // Nothing is listed anew, and the four sales lines stay as they were; the grid is not
        // emptied here.
        QCOMPARE(columnTexts(grid(), 1), before);
        QVERIFY(tab().btnSearchProd->isEnabled());
        QCOMPARE(status(), QStringLiteral("바코드 칸에서 Enter를 누르면 상품을 찾습니다"));

        // Chosen again, the same click lists the purchase lines.
        QTest::keyClick(tab().txtBARCODE, Qt::Key_Return);
        QCOMPARE(columnTexts(grid(), 2), (QStringList{"매입", "매입"}));
    }

    void salesPartnerNarrowsTheHistory()
    {
        QStringList partners;
        QStringList headers;
        {
            PickerHandler choose([&](TSelGRCForm& picker) {
                const GridModel& g = *picker.gridModel();
                headers = g.rowTexts(0).mid(0, 6);
                // Column 6 tells which table the partner came from, so the same word can be seen
                // to match one row in each.
                for (int r = 1; r < g.rowCount(); ++r)
                    partners << g.cell(0, r) + QLatin1Char('/') + g.cell(6, r);
                picker.sgGRC()->setRow(1);
                picker.accept();
            });
            enterPartner(QStringLiteral("한빛"));
            QVERIFY(choose.seen);
        }
        QCOMPARE(headers, (QStringList{"코드", "거래처", "사업자번호", "전화", "팩스", "주소"}));
        // Sales lines may come from a customer or a supplier: both tables are searched.
        QCOMPARE(partners, (QStringList{"C001/MC", "S001/MI"}));
        QCOMPARE(tab().txtBuyerNm2->text(), QStringLiteral("(C001)한빛상사"));
        QCOMPARE(m_window->state().PartnerCode, QStringLiteral("C001"));
        QCOMPARE(m_window->state().LedgerKind, ledger_kind::SalesCustomer);
        // focusWidget() gives the child that last took focus within the window, so the check does
        // not depend on the window being active on the desktop.
        QCOMPARE(m_window->focusWidget(), static_cast<QWidget*>(tab().txtBARCODE));

        enterBarcode(QString::fromLatin1(kOneProduct));
        // The partner filter leaves two of the product's four sales lines.
        QCOMPARE(columnTexts(grid(), 4), (QStringList{"C001", "C001"}));

        // A blank partner box drops the filter, although the partner stays chosen elsewhere.
        tab().txtBuyerNm2->setText(QStringLiteral("  "));
        // The product is still chosen, so the button lists it again without a new lookup. Spaces
        // alone count as blank, and the partner code in the window state is emptied as well.
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        QCOMPARE(columnTexts(grid(), 4), (QStringList{"0012", "0012", "C001", "C001"}));
        QCOMPARE(m_window->state().PartnerCode, QString());
    }

    // A lookup that finds nothing, or a partner search that finds nothing, leaves no line of the
    // product listed before under the boxes that now name something else.
    void aSearchThatFindsNothingClearsTheHistory()
    {
        enterBarcode(QString::fromLatin1(kOneProduct));
        // More than two rows means more than the heading and the single row that an empty grid
        // keeps.
        QVERIFY(grid().rowCount() > 2);
        QVERIFY(tab().btnProdToExcel->isEnabled());
        // This lookup really runs and finds nothing, so the old lines must go. That differs from a
        // barcode only edited by hand, where no search runs and the grid keeps its lines.
        enterBarcode(QStringLiteral("1234"));
        QCOMPARE(status(), QStringLiteral("찾는 자료가 없습니다"));
        QCOMPARE(grid().rowCount(), 2);
        QVERIFY(grid().rowTexts(1).join(QString()).isEmpty());
        QVERIFY(!tab().btnProdToExcel->isEnabled());
        // "조회" lists nothing until a lookup chooses a product again.
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        QCOMPARE(grid().rowCount(), 2);

        enterBarcode(QString::fromLatin1(kOneProduct));
        QVERIFY(grid().rowCount() > 2);
        enterPartner(QStringLiteral("없는거래처"));
        QCOMPARE(grid().rowCount(), 2);
        QVERIFY(!tab().btnProdToExcel->isEnabled());
    }

    void purchaseSupplierOnlyForPurchases()
    {
        // Has to be set before the partner is entered, because the selector decides which tables
        // the partner search looks in.
        tab().cbProdBuyerGB->setCurrentIndex(1);
        // "한빛" names a customer too, but only the supplier is searched: one match, no picker.
        enterPartner(QStringLiteral("한빛"));
        QCOMPARE(tab().txtBuyerNm2->text(), QStringLiteral("(S001)한빛유통"));
        QCOMPARE(m_window->state().LedgerKind, ledger_kind::PurchaseSupplier);
        enterBarcode(QString::fromLatin1(kOneProduct));
        // The second row is a real line here, not the blank one: of the product's two purchase
        // lines, one belongs to S001.
        QCOMPARE(grid().rowCount(), 2);
        QCOMPARE(grid().rowTexts(1).mid(0, 6),
                 (QStringList{"2024-01-03", "20240103-00009-00001", "매입", "도매", "S001", "한빛유통"}));
    }

    void selectorTextThatIsNoEntryListsNothing()
    {
        enterBarcode(QString::fromLatin1(kOneProduct));
        QCOMPARE(grid().rowCount(), 5);
        // The selector is editable, so its text need not be one of its entries. The search then
        // empties the grid instead of keeping the four lines listed before.
        tab().cbProdBuyerGB->setEditText(QStringLiteral("기타"));
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        QCOMPARE(grid().rowCount(), 2);
        QVERIFY(grid().rowTexts(1).join(QString()).isEmpty());
    }

    void failuresAndEmptyResultsAreSaid_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closeDatabase");
        QTest::addColumn<QString>("said");  // the status line starts with this

        QTest::newRow("unknown barcode") << Action::BarcodeEnter << QStringLiteral("1234") << false << QStringLiteral("찾는 자료가 없습니다");
        QTest::newRow("unknown name") << Action::NameEnter << QStringLiteral("색연필") << false << QStringLiteral("찾는 자료가 없습니다");
        QTest::newRow("unknown partner") << Action::PartnerEnter << QStringLiteral("없는상사") << false << QStringLiteral("찾는 자료가 없습니다");
        // Text that does not fit the code page is reported as a failed search, apart from a word
        // that simply matches nothing. Only the start is compared, because the details of the
        // error follow it.
        QTest::newRow("name the code page lacks") << Action::NameEnter << QStringLiteral("😀") << false << QStringLiteral("조회 실패: ");
        QTest::newRow("partner the code page lacks") << Action::PartnerEnter << QStringLiteral("café") << false << QStringLiteral("조회 실패: ");
        // The closed-database rows use words that do match while the database is open, so the
        // failure can come only from the lost connection.
        QTest::newRow("barcode, database closed") << Action::BarcodeEnter << QString::fromLatin1(kOneProduct) << true << QStringLiteral("조회 실패: ");
        QTest::newRow("name, database closed") << Action::NameEnter << QStringLiteral("공책") << true << QStringLiteral("조회 실패: ");
        QTest::newRow("partner, database closed") << Action::PartnerEnter << QStringLiteral("한빛") << true << QStringLiteral("조회 실패: ");
    }

    void failuresAndEmptyResultsAreSaid()
    {
        QFETCH(Action, action);
        QFETCH(QString, text);
        QFETCH(bool, closeDatabase);
        QFETCH(QString, said);
        if (closeDatabase)
            m_dm->CloseFirebird();
        switch (action) {
        case Action::BarcodeEnter: enterBarcode(text); break;
        case Action::NameEnter: enterName(text); break;
        case Action::PartnerEnter: enterPartner(text); break;
        }
        QVERIFY2(status().startsWith(said), qPrintable(status()));
        // The status bar has room for one line, so an error text of several lines has to be joined
        // before it is shown.
        QVERIFY(!status().contains(QLatin1Char('\n')));
        QCOMPARE(m_fx->boxes.size(), 0);
        QCOMPARE(tab().chosenDetailNumber(), 0);
        QVERIFY(!tab().btnProdToExcel->isEnabled());
    }

    // The database is closed only after the product has been chosen, so it is the history query
    // that fails and not the lookup. The old lines go, and the button stays enabled for another
    // try.
    void historyThatFailsIsSaid()
    {
        enterBarcode(QString::fromLatin1(kOneProduct));
        QCOMPARE(grid().rowCount(), 5);
        m_dm->CloseFirebird();
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        QVERIFY2(status().startsWith(QStringLiteral("조회 실패: ")), qPrintable(status()));
        QVERIFY(m_fx->boxes.isEmpty());
        QCOMPARE(grid().rowCount(), 2);
        QVERIFY(tab().btnSearchProd->isEnabled());
    }

    // The workbook holds the grid's rows as they are on screen: amounts as numbers, codes (voucher
    // numbers, the partner code 0012, the till 01) as text, the barcode as the sheet's name.
    void exportWritesTheHistory()
    {
        enterBarcode(QString::fromLatin1(kOneProduct));
        // Sorting first shows that the workbook follows the screen order. The order must be by
        // value: 12,345, 1,500, 450, -1,500. Compared as text, 450 would come first.
        tab().sgPROD->sortRows(13, Qt::DescendingOrder);
        QTest::mouseClick(tab().btnProdToExcel, Qt::LeftButton);
        const QString path = m_fx->path(
            QStringLiteral("상품입출고-8801234500011-%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        QVERIFY2(QFileInfo::exists(path), qPrintable(status()));
        QVERIFY2(status().contains(QDir::toNativeSeparators(path)), qPrintable(status()));

        const QJsonObject book = readWorkbookBack(path);
        QVERIFY2(!book.isEmpty(), "the workbook could not be read back (is python3-openpyxl installed?)");
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray().first().toString(), QString::fromLatin1(kOneProduct));
        const QJsonArray rows = book.value(QStringLiteral("cells")).toArray();
        // The heading is written as a row of its own, so both counts include it and row r of the
        // sheet matches row r of the grid.
        QCOMPARE(rows.size(), grid().rowCount());
        const GridColumns& columns = ProductHistoryColumns();
        for (int r = 0; r < grid().rowCount(); ++r) {
            const QJsonArray cells = rows.at(r).toArray();
            for (int c = 0; c < grid().colCount(); ++c) {
                const QJsonObject cell = cells.at(c).toObject();
                const QString where = QStringLiteral("row %1 column %2").arg(r).arg(c);
                const QString text = grid().cell(c, r);
                // Headings are text whatever their column holds; below them, the column's kind
                // decides between a numeric cell and text.
                if (r == 0 || (columns[size_t(c)].kind != CellKind::Amount && columns[size_t(c)].kind != CellKind::Number)) {
                    if (text.isEmpty()) {
                        // An empty grid cell has to come back with no value at all, not as an
                        // empty string.
                        QVERIFY2(cell.value(QStringLiteral("v")).isNull(), qPrintable(where));
                    } else if (r > 0 && columns[size_t(c)].kind == CellKind::Date) {
                        // The value read back may go on after the date shown in the grid, so only
                        // its beginning is compared.
                        QVERIFY2(cell.value(QStringLiteral("v")).toString().startsWith(text), qPrintable(where));
                    } else {
                        QCOMPARE(cell.value(QStringLiteral("t")).toString(), QStringLiteral("s"));
                        QCOMPARE(cell.value(QStringLiteral("v")).toString(), text);
                    }
                } else {
                    QCOMPARE(cell.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
                    // The commas belong to the display only: "1,500" in the grid must be the
                    // number 1500 in the sheet.
                    QCOMPARE(cell.value(QStringLiteral("v")).toDouble(), QString(text).remove(QLatin1Char(',')).toDouble());
                }
            }
        }
        // Sorted by amount, descending: 12,345 first; the partner code keeps its leading zeros.
        QCOMPARE(rows.at(1).toArray().at(13).toObject().value(QStringLiteral("v")).toDouble(), 12345.0);
        QCOMPARE(rows.at(2).toArray().at(4).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("0012"));
    }

    void exportGoesToTheSettingsFolderUnderASafeName()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The settings are handed over when a window is opened, so the one that init opened has to
        // be replaced.
        closeWindow();
        openWindow(QStringLiteral("KIVOII.exe"), QStringLiteral("[Export]\r\nFolder=%1\r\n").arg(folder.path()));
        enterBarcode(QString::fromLatin1(kOddBarcode));
        QCOMPARE(tab().txtPRODNM->text(), QStringLiteral("수입 노트"));
        QVERIFY(tab().btnProdToExcel->isEnabled());
        QTest::mouseClick(tab().btnProdToExcel, Qt::LeftButton);
        const QString name = ProductHistoryFileName(QString::fromLatin1(kOddBarcode), QDate::currentDate());
        // Pins the cleaned barcode itself. Comparing the file with the helper's result alone would
        // show only that the two agree.
        QVERIFY(name.startsWith(QStringLiteral("상품입출고-AB_12_3-")));
        // Comparing the whole listing also shows that the export left no other file in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
        QVERIFY2(status().contains(QDir::toNativeSeparators(QDir(folder.path()).filePath(name))), qPrintable(status()));
    }

    void sqlServerStandIn()
    {
        closeWindow();
        // A program that opens no database at start; the test hands it the stand-in as its SQL Server.
        openWindow(QStringLiteral("Other.exe"));
        m_dm->OpenSqlServerStandIn(m_standIn);
        m_window->sharedState().setBackendKind(backend::SqlServer);

        enterBarcode(QString::fromLatin1(kOneProduct));
        QCOMPARE(tab().txtPRODNM->text(), QStringLiteral("모나미 볼펜"));
        QCOMPARE(columnTexts(grid(), 11), (QStringList{"3", "-3"}));
        QCOMPARE(columnTexts(grid(), 13), (QStringList{"12,345", "-1,500"}));
        QVERIFY(!isRed(1));
        QVERIFY(isRed(2));
        QVERIFY(tab().btnProdToExcel->isEnabled());

        tab().cbProdBuyerGB->setCurrentIndex(1);
        QTest::mouseClick(tab().btnSearchProd, Qt::LeftButton);
        QCOMPARE(grid().rowCount(), 2);
        QCOMPARE(grid().rowTexts(1).mid(9, 2), (QStringList{"0", "0"}));
        QCOMPARE(grid().rowTexts(1).mid(17, 2), (QStringList{"", ""}));

        QString fourth;
        {
            PickerHandler choose([&](TSelGRCForm& picker) {
                // Reads the heading of the fourth column, 규격 here, where the Firebird picker has
                // 매입단가. The picker's columns thus depend on the backend.
                fourth = picker.gridModel()->cell(3, 0);
                picker.sgGRC()->setRow(3);
                picker.accept();
            });
            enterName(QStringLiteral("공책"));
            QVERIFY(choose.seen);
        }
        QCOMPARE(fourth, QStringLiteral("규격"));
        QCOMPARE(tab().txtPRODNM->text(), QStringLiteral("공책 C"));
        QCOMPARE(tab().chosenDetailNumber(), 3);
        // 공책 C is chosen, but it has no lines, so the message is about the history and not the
        // lookup.
        QCOMPARE(status(), QStringLiteral("찾는 자료가 없습니다"));
    }
};

// With Qt Widgets linked, this macro creates the QApplication that the windows need. The moc
// include comes after the class because Q_OBJECT is used in a .cpp file, and the generated code
// needs the full class definition.
QTEST_MAIN(ProductWindowTest)
#include "ProductWindowTest.moc"
