/*
 * Drives the selection dialog the way its callers and users do, on a Firebird database filled from
 * kRows. A caller's part is played by fillAsCaller, which loads rows into the grid, or by
 * fillPersonRows, setLstFOpt and RunSearch. The user's part runs inside execWith, which sends keys
 * and clicks while the dialog's modal loop is active and returns its result. The tests then
 * compare the chosen row, the conditions with their label, the grid contents and the last error.
 * Grid row 0 holds the headers, so data row n of a list stands in grid row n + 1.
 */
#include "TestDb.h"

#include "core/AppState.h"
#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/MessageBox.h"
#include "core/StringGrid.h"
#include "picker/SelGRCForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <QScopeGuard>

#include <functional>

namespace {

// The fragment 한빛 finds M02, A01, M01 and C01, while 상회 finds A02 and C01; the tests below use
// where the two overlap. The second product has no prices, to show how empty amounts are
// displayed.
const char* kRows =
    "INSERT INTO MBR_MEMBER (MBRCD, MBRNM, OFFICENM) VALUES ('M01', '한빛', '한빛회사');\n"
    "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('M02', '가온한빛');\n"
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('C01', '한빛상회', '05');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('A01', '한빛', '07');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('A02', '누리상회', '07');\n"
    "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT) "
    "VALUES (3, 'P1', '8801', '새우깡 대', '봉', 1234.00, 1100.50, 1234567);\n"
    "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE, PRODNM, DANWE) VALUES (1, 'P2', '8803', '감자깡', '봉');\n";

// Korean cannot be typed key by key; an input method commits it whole.
void typeText(QWidget* box, const QString& text)
{
    // The event is sent, not posted, so the box already holds the text when this returns and a key
    // can follow at once.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

// The caller's part of the contract: three partner rows in the picker's columns, with the widths and
// colours of the ledger tab.
void fillAsCaller(TSelGRCForm& dlg, const std::vector<QStringList>& rows)
{
    GridModel* g = dlg.gridModel();
    // One row more than the data, for the headers in row 0.
    g->setRowCount(static_cast<int>(rows.size()) + 1);
    g->setColCount(8);
    const QStringList headers{"코드", "회원/거래처", "직장/사업자번호", "전화", "핸드폰/팩스", "주소"};
    for (int c = 0; c < headers.size(); ++c)
        g->setCell(c, 0, headers.at(c));
    // The last two columns hold the partner kind and group code. They get width 0, which hides
    // them, yet chosenRow still returns them.
    const int widths[] = {70, 130, 100, 90, 90, 257, 0, 0};
    for (int c = 0; c < 8; ++c)
        g->setColWidth(c, widths[c]);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->setCell(c, static_cast<int>(r) + 1, rows[r].at(c));
    // The same colour is set for both selection states, so the chosen row looks alike whether or
    // not the grid has the focus.
    dlg.sgGRC()->setSelectionColours(QColor(191, 231, 188), QColor(191, 231, 188));
}

// The rows are unsorted in each of the code, name and phone columns, so a sort always shows. The
// phone texts tell numbers from text: as text "1,000" would come before "80", as numbers it comes
// last.
const std::vector<QStringList> kThree{
    {"C02", "나라", "1", "900", "", "서울", "MC", "01"},
    {"A01", "가람", "2", "1,000", "", "부산", "MI", "03"},
    {"C01", "다온", "3", "80", "", "대구", "MC", "01"},
};

// Starts at row 1 to leave out the headers.
QStringList column(const GridModel* g, int col)
{
    QStringList values;
    for (int r = 1; r < g->rowCount(); ++r)
        values << g->cell(col, r);
    return values;
}

// Runs the dialog modally with the steps driven from inside its loop; a step that leaves it open
// is followed by a close, so a failing test cannot hang.
int execWith(TSelGRCForm& dlg, const std::function<void()>& steps)
{
    // The timer is set before exec but fires only once the event loop runs, so the steps meet an
    // open dialog. Closing with -1 lets a test tell "still open after the steps" from Accepted (1)
    // and Rejected (0).
    QTimer::singleShot(0, &dlg, [&dlg, steps] {
        steps();
        if (dlg.isVisible())
            dlg.done(-1);
    });
    return dlg.exec();
}

} // namespace

// Steps mostly store what they see in local variables, and the comparisons follow after execWith.
// A failing QCOMPARE returns only from the function it stands in, so inside a step it would leave
// the lambda and the test would go on.
class SelGRCFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. They share this database and only read from it, so each can
    // build its own dialog on m_dm and none depends on another.
    void initTestCase()
    {
        m_target = testdb::create(QStringLiteral("selgrcform"));
        testdb::run(m_target, QString::fromUtf8(kRows));
        m_dm.OpenFirebird(m_target);
    }

    void startsAsTheStoreProductsPicker()
    {
        QWidget parent;
        parent.setGeometry(10, 20, 790, 560); // inside the offscreen screen, which clamps dialogs
        parent.show();
        TSelGRCForm dlg(m_dm, backend::Firebird, &parent);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("거래처 선택"));
        QCOMPARE(dlg.lbSOpt()->text(), QStringLiteral("[검색조건:]"));
        QCOMPARE(dlg.gridModel()->colCount(), 8);
        QCOMPARE(dlg.sgGRC()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(dlg.sgGRC()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());

        QPoint dialogCentre;
        // The position is read inside the loop, because a dialog is placed over its parent when it
        // is shown.
        execWith(dlg, [&] { dialogCentre = dlg.frameGeometry().center(); });
        const QPoint offset = dialogCentre - parent.frameGeometry().center();
        // manhattanLength adds both distances, so a shift of 2 pixels each way still passes;
        // rounding of odd sizes needs that room.
        QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void focusedBoxTurnsPaleYellow()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        QColor focused;
        QColor unfocused;
        execWith(dlg, [&] {
            // The colour follows the focus, and a widget gets the focus only in an active window.
            // processEvents lets the change take effect before the colour is read.
            QApplication::setActiveWindow(&dlg);
            dlg.txtFOpt()->setFocus();
            QApplication::processEvents();
            focused = dlg.txtFOpt()->palette().color(QPalette::Base);
            dlg.sgGRC()->setFocus();
            QApplication::processEvents();
            unfocused = dlg.txtFOpt()->palette().color(QPalette::Base);
        });
        QCOMPARE(focused, QColor(245, 249, 176));
        QVERIFY(unfocused != QColor(245, 249, 176));
    }

    // Adds three conditions with Enter and takes them back with Escape, looking at label, rows and
    // focus after each step. The search runs again each time, so removing 상회 brings back the rows
    // it had excluded.
    void conditionsAddedAndRemovedOneByOne()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        dlg.setSearchMode(PickerMode::Persons);
        fillAsCaller(dlg, kThree);
        QStringList labels;
        std::vector<QStringList> codes;
        QList<bool> focusInGrid;
        auto observe = [&] {
            labels << dlg.lbSOpt()->text();
            codes.push_back(column(dlg.gridModel(), 0));
            // Asks the dialog for its focus widget, not the application, so the answer does not
            // depend on the window being active.
            focusInGrid << (dlg.focusWidget() == dlg.sgGRC());
        };
        const int result = execWith(dlg, [&] {
            // The blanks around 한 are cut off before it becomes a condition, as the label "빛+한"
            // shows.
            for (const QString& c : {QStringLiteral("빛"), QStringLiteral(" 한 "), QStringLiteral("상회")}) {
                // Enter moves the focus to the grid, so the box has to be focused again for the
                // next condition.
                dlg.txtFOpt()->setFocus();
                typeText(dlg.txtFOpt(), c);
                QTest::keyClick(dlg.txtFOpt(), Qt::Key_Return);
                observe();
            }
            // Escape takes the latest condition away from either widget. With three conditions,
            // two presses leave one, and the third press closes the dialog.
            QTest::keyClick(dlg.sgGRC(), Qt::Key_Escape); // from the grid
            observe();
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Escape); // from the box
            observe();
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Escape); // the last one closes
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(labels, (QStringList{"[검색조건:빛]", "[검색조건:빛+한]", "[검색조건:빛+한+상회]",
                                      "[검색조건:빛+한]", "[검색조건:빛]"}));
        const QStringList all{"M02", "A01", "M01", "C01"};
        QCOMPARE(codes.at(0), all);
        QCOMPARE(codes.at(1), all);
        // Of the four names with 빛 and 한, only 한빛상회 also contains 상회.
        QCOMPARE(codes.at(2), QStringList{"C01"});
        QCOMPARE(codes.at(3), all);
        QCOMPARE(codes.at(4), all);
        // Adding moves to the grid; removing stays in the box.
        QCOMPARE(focusInGrid, (QList<bool>{true, true, true, false, false}));
        QVERIFY(dlg.txtFOpt()->text().isEmpty());
        // Row 1 is member M02, so the hidden kind column is refilled by the search too and does
        // not keep the caller's MC.
        QCOMPARE(dlg.gridModel()->cell(6, 1), QStringLiteral("MR"));
        QCOMPARE(dlg.sgGRC()->selectionColour(false), QColor(191, 231, 188));
    }

    void seededConditionIsTheFirstToGo()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        // A condition set by the caller counts like a typed one. As it is the only one, a single
        // Escape removes it and closes the dialog.
        dlg.setLstFOpt({QStringLiteral("한빛")});
        dlg.lbSOpt()->setText(QStringLiteral("[검색조건: 한빛]"));
        fillAsCaller(dlg, kThree);
        const int result = execWith(dlg, [&] { QTest::keyClick(dlg.txtFOpt(), Qt::Key_Escape); });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(dlg.lstFOpt().isEmpty());
        // The caller's rows stay as they were: closing runs no search.
        QCOMPARE(column(dlg.gridModel(), 0), (QStringList{"C02", "A01", "C01"}));
    }

    void clickOnAnyColumnChoosesThatRow_data()
    {
        QTest::addColumn<int>("col");
        // Covers the six visible columns; the two hidden ones cannot be clicked.
        for (int c = 0; c < 6; ++c)
            QTest::addRow("column %d", c) << c;
    }

    void clickOnAnyColumnChoosesThatRow()
    {
        QFETCH(int, col);
        TSelGRCForm dlg(m_dm, backend::Firebird);
        fillAsCaller(dlg, kThree);
        const int result = execWith(dlg, [&] {
            StringGrid* grid = dlg.sgGRC();
            // The columns are 737 pixels wide together, so the cell is scrolled into view before
            // its position is taken. Model indexes leave out the header row: index row 2 is the
            // third partner, in grid row 3.
            grid->scrollTo(dlg.gridModel()->index(2, col));
            const QRect cell = grid->visualRect(dlg.gridModel()->index(2, col));
            // visualRect is given in viewport coordinates, so the click goes to the viewport. A
            // point near the left edge is hit even if the right part of a wide column is cut off.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 3, cell.center().y()));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dlg.chosenRow(), kThree.at(2));
    }

    void zeroWidthColumnsAreHidden()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        fillAsCaller(dlg, kThree);
        QVERIFY(dlg.sgGRC()->isColumnHidden(6));
        QVERIFY(dlg.sgGRC()->isColumnHidden(7));
        QVERIFY(!dlg.sgGRC()->isColumnHidden(5));
        QCOMPARE(dlg.sgGRC()->columnWidth(1), 130);
    }

    // Clicks name twice, then phone, then code. The second click on the same column reverses the
    // order; a click on another starts ascending again, whatever the direction before.
    void headerClickSortsAndAlternates()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        fillAsCaller(dlg, kThree);
        QStringList names, namesAgain, phones, codesAfterOtherColumn;
        execWith(dlg, [&] {
            QHeaderView* header = dlg.sgGRC()->horizontalHeader();
            auto clickHeader = [header](int section) {
                // The section position also counts from the viewport, so it stays right when the
                // header is scrolled.
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
            };
            clickHeader(1);
            names = column(dlg.gridModel(), 1);
            clickHeader(1);
            namesAgain = column(dlg.gridModel(), 1);
            clickHeader(3);
            phones = column(dlg.gridModel(), 3);
            clickHeader(0);
            codesAfterOtherColumn = column(dlg.gridModel(), 0);
        });
        QCOMPARE(names, (QStringList{"가람", "나라", "다온"}));
        QCOMPARE(namesAgain, (QStringList{"다온", "나라", "가람"}));
        // Grouped amounts sort as numbers, and a new column starts ascending.
        QCOMPARE(phones, (QStringList{"80", "900", "1,000"}));
        QCOMPARE(codesAfterOtherColumn, (QStringList{"A01", "C01", "C02"}));
        // Whole rows move together.
        QCOMPARE(dlg.gridModel()->rowTexts(1), kThree.at(1));
        // The header row keeps the caller's texts.
        QCOMPARE(dlg.gridModel()->cell(1, 0), QStringLiteral("회원/거래처"));
    }

    // Blanks alone count as an empty box: Enter then chooses a row instead of adding a condition
    // that would match each name containing a blank.
    void enterOnBlankBoxChoosesTheCurrentRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks only") << QStringLiteral("   ");
    }

    void enterOnBlankBoxChoosesTheCurrentRow()
    {
        QFETCH(QString, typed);
        TSelGRCForm dlg(m_dm, backend::Firebird);
        fillAsCaller(dlg, kThree);
        const int result = execWith(dlg, [&] {
            // Moves from the first row to the second, so the test cannot pass by the dialog always
            // returning the first.
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Down);
            QTest::keyClicks(dlg.txtFOpt(), typed);
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(dlg.lstFOpt().isEmpty());
        QCOMPARE(dlg.chosenRow(), kThree.at(1));
    }

    void arrowKeysMoveTheGridRowFromTheBox()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        fillAsCaller(dlg, kThree);
        QList<int> rows;
        bool boxFocusedAfterUpOnFirstRow = false;
        const int result = execWith(dlg, [&] {
            // From row 1 the three Down keys give 2, 3, 3 and the three Up keys 2, 1, 1: the
            // selection stops at both ends and never reaches the header row.
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}) {
                QTest::keyClick(dlg.txtFOpt(), key);
                rows << dlg.sgGRC()->row();
            }
            dlg.sgGRC()->setFocus();
            QTest::keyClick(dlg.sgGRC(), Qt::Key_Down);
            rows << dlg.sgGRC()->row();
            QTest::keyClick(dlg.sgGRC(), Qt::Key_Up);
            rows << dlg.sgGRC()->row();
            // Up on the first row of the grid returns the focus to the box, which makes the way
            // between the two work by keyboard alone.
            QTest::keyClick(dlg.sgGRC(), Qt::Key_Up);
            boxFocusedAfterUpOnFirstRow = dlg.focusWidget() == dlg.txtFOpt();
            dlg.sgGRC()->setFocus();
            QTest::keyClick(dlg.sgGRC(), Qt::Key_Down);
            // Key_Enter is the key on the number pad, a different code from Key_Return, and must
            // choose the row as well.
            QTest::keyClick(dlg.sgGRC(), Qt::Key_Enter);
        });
        QCOMPARE(rows, (QList<int>{2, 3, 3, 2, 1, 1, 2, 1}));
        QVERIFY(boxFocusedAfterUpOnFirstRow);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dlg.chosenRow(), kThree.at(1));
    }

    void buttons_data()
    {
        // The buttons are found by their object names, so renaming one in the dialog breaks this
        // test.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("선택") << QStringLiteral("btnSelect") << int(QDialog::Accepted);
        QTest::newRow("취소") << QStringLiteral("btnCancel") << int(QDialog::Rejected);
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        TSelGRCForm dlg(m_dm, backend::Firebird);
        fillAsCaller(dlg, kThree);
        QCOMPARE(execWith(dlg, [&] {
            QTest::mouseClick(dlg.findChild<QWidget*>(button), Qt::LeftButton);
        }), result);
    }

    void productPricesAreGroupedWithoutDecimals()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        dlg.setSearchMode(PickerMode::Products);
        // A product row has nine values, one more than a person row; the ninth is SEQNO, kept in a
        // hidden column.
        dlg.gridModel()->setColCount(9);
        dlg.setLstFOpt({QStringLiteral("깡")});
        // RunSearch works without the dialog being shown, so no modal loop is needed here.
        dlg.RunSearch();
        const GridModel* g = dlg.gridModel();
        QVERIFY2(dlg.lastError().isEmpty(), qPrintable(dlg.lastError()));
        QCOMPARE(g->rowCount(), 3);
        // Prices are rounded to whole numbers and grouped: 1100.50 becomes "1,101" and 1234567
        // becomes "1,234,567". Missing dates stay empty.
        QCOMPARE(g->rowTexts(2), (QStringList{"8801", "새우깡 대", "봉", "1,234", "1,101", "1,234,567", "", "", "3"}));
        // 감자깡 has no prices in the table, and its three price cells show "0" instead of staying
        // blank.
        QCOMPARE(g->rowTexts(1).mid(3, 3), (QStringList{"0", "0", "0"}));
        QCOMPARE(g->colWidth(8), 0);
        QVERIFY(dlg.sgGRC()->isColumnHidden(8));
        QCOMPARE(g->colAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The mask drops the vertical flags, so only left, centre or right is compared.
        for (int c : {3, 4, 5})
            QCOMPARE(g->colAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(g->colAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void personColumnsAlignment()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        // Setting the mode is enough to set the alignment; no rows or search are needed.
        dlg.setSearchMode(PickerMode::Persons);
        const GridModel* g = dlg.gridModel();
        for (int c : {0, 2, 3, 4})
            QCOMPARE(g->colAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        for (int c : {1, 5})
            QCOMPARE(g->colAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // The address heading is centred although the cells below it are left-aligned, so headings
        // do not take over the column's alignment.
        QCOMPARE(g->headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    void fillForPersonCallers_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("addressWidth");
        // With 21 rows the vertical scroll bar takes room, so the address column gives up 17
        // pixels, 257 to 240, and the others keep their width. These two cases sit on either side
        // of the limit.
        QTest::newRow("20 rows fit") << 20 << 257;
        QTest::newRow("21 rows need the scroll bar") << 21 << 240;
    }

    void fillForPersonCallers()
    {
        QFETCH(int, rows);
        QFETCH(int, addressWidth);
        QueryResult result;
        result.columns = QStringList{"CODE", "NAME", "OFFNM", "TELNO", "FAXNO", "ADDRESS", "GB", "GGB"};
        for (int r = 0; r < rows; ++r)
            result.rows.push_back({QStringLiteral("C%1").arg(r), QStringLiteral("거래처%1").arg(r), "", "", "", "주소", "MC", "01"});
        TSelGRCForm dlg(m_dm, backend::Firebird);
        dlg.fillPersonRows(result, {"코드", "회원/거래처", "직장/사업자번호", "전화", "핸드폰/팩스", "주소"});
        const GridModel* g = dlg.gridModel();
        QCOMPARE(g->rowCount(), rows + 1);
        QCOMPARE(g->colCount(), 8);
        QCOMPARE(g->rowTexts(0), (QStringList{"코드", "회원/거래처", "직장/사업자번호", "전화", "핸드폰/팩스", "주소", "", ""}));
        // The headers take row 0, so the last partner is found at the row numbered like the count.
        QCOMPARE(g->rowTexts(rows), result.rows.back());
        QList<int> widths;
        for (int c = 0; c < 8; ++c)
            widths << g->colWidth(c);
        QCOMPARE(widths, (QList<int>{70, 130, 100, 90, 90, addressWidth, 0, 0}));
        QVERIFY(dlg.sgGRC()->isColumnHidden(6));
        QVERIFY(dlg.sgGRC()->isColumnHidden(7));
        QCOMPARE(dlg.sgGRC()->selectionColour(true), QColor(191, 231, 188));
        // The first data row is current right after filling, so Enter can choose without an arrow
        // key.
        QCOMPARE(dlg.sgGRC()->row(), 1);
    }

    // After a failed search the grid keeps its headers and one blank row, and Enter on it still
    // accepts. A caller can therefore get Accepted with eight empty texts and has to check for
    // that.
    void databaseErrorLeavesOneEmptyRow()
    {
        TDM closed; // nothing opened: every statement fails
        TSelGRCForm dlg(closed, backend::Firebird);
        fillAsCaller(dlg, kThree);
        QStringList chosen{"not read"};
        const int result = execWith(dlg, [&] {
            typeText(dlg.txtFOpt(), QStringLiteral("한빛"));
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Return);
            QTest::keyClick(dlg.sgGRC(), Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dlg.gridModel()->rowCount(), 2);
        QCOMPARE(dlg.chosenRow(), QStringList(8));
        QVERIFY(!dlg.lastError().isEmpty());
        // The condition stays in the label although its search failed.
        QCOMPARE(dlg.lbSOpt()->text(), QStringLiteral("[검색조건:한빛]"));
    }

    void conditionTheDatabaseCannotTakeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The emoji takes two UTF-16 units, yet the message must be made from the whole code point
        // 0x1F600, not from one half.
        QTest::newRow("emoji") << QStringLiteral("😀") << cp949::unencodableMessage(0x1F600);
        QTest::newRow("accented latin") << QStringLiteral("café") << cp949::unencodableMessage(0xE9);
        QTest::newRow("rare han") << QStringLiteral("丂") << cp949::unencodableMessage(0x4E02);
        // Nothing is left once the invisible character is dropped, but this is refused and not
        // treated as a blank box, where Enter would choose a row. The empty message here means
        // that any non-empty text is accepted.
        QTest::newRow("only a zero-width space") << QStringLiteral("\u200B") << QString();
    }

    // A refused condition runs no search: the list and the conditions stay, the user is told why, and
    // the next condition that runs forgets the refusal.
    void conditionTheDatabaseCannotTakeIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QList<MessageBox::Request> boxes;
        // The handler records the request and answers Ok, so no real message box opens and waits
        // for a click.
        MessageBox::setHandler([&boxes](const MessageBox::Request& r) {
            boxes << r;
            return QMessageBox::Ok;
        });
        // The handler refers to the local list, so it must be reset before the list is gone. The
        // guard does this even when a failing comparison leaves the test early.
        const auto restore = qScopeGuard([] { MessageBox::setHandler({}); });

        TSelGRCForm dlg(m_dm, backend::Firebird);
        dlg.setLstFOpt({QStringLiteral("한빛")});
        dlg.lbSOpt()->setText(QStringLiteral("[검색조건: 한빛]"));
        fillAsCaller(dlg, kThree);
        QStringList codesAfterRefusal;
        QString errorAfterRefusal;
        QString boxTextAfterRefusal;
        QString labelAfterRefusal;
        QStringList codesAfterNext;
        const int result = execWith(dlg, [&] {
            dlg.txtFOpt()->setFocus();
            typeText(dlg.txtFOpt(), typed);
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Return);
            codesAfterRefusal = column(dlg.gridModel(), 0);
            errorAfterRefusal = dlg.lastError();
            boxTextAfterRefusal = dlg.txtFOpt()->text();
            labelAfterRefusal = dlg.lbSOpt()->text();
            // The refused text is still in the box, for the user to correct, and would otherwise
            // become part of the next condition.
            dlg.txtFOpt()->clear();
            typeText(dlg.txtFOpt(), QStringLiteral("상회"));
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Return);
            codesAfterNext = column(dlg.gridModel(), 0);
        });
        QCOMPARE(result, -1); // still open: a refusal neither chooses nor closes
        // Exactly one box: the refusal reports once, and the valid condition after it reports
        // nothing.
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!boxes.at(0).text.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(boxes.at(0).text, message);
        QCOMPARE(errorAfterRefusal, boxes.at(0).text);
        QCOMPARE(codesAfterRefusal, (QStringList{"C02", "A01", "C01"}));
        QCOMPARE(boxTextAfterRefusal, typed);
        QCOMPARE(labelAfterRefusal, QStringLiteral("[검색조건: 한빛]"));
        QCOMPARE(dlg.lstFOpt(), (QStringList{"한빛", "상회"}));
        // 한빛 and 상회 together leave C01. The seeded condition therefore survived the refusal and
        // took part in the next search.
        QCOMPARE(codesAfterNext, QStringList{"C01"});
        QVERIFY2(dlg.lastError().isEmpty(), qPrintable(dlg.lastError()));
    }

    void invisibleCharactersAreLeftOutOfACondition()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        QStringList codes;
        execWith(dlg, [&] {
            // The byte order mark, the zero-width space inside the word and the blank at the end
            // all go, leaving 한빛. Kept, the hidden characters would make the search miss names
            // that look the same.
            typeText(dlg.txtFOpt(), QStringLiteral("\uFEFF한\u200B빛 "));
            QTest::keyClick(dlg.txtFOpt(), Qt::Key_Return);
            codes = column(dlg.gridModel(), 0);
        });
        QCOMPARE(dlg.lstFOpt(), QStringList{"한빛"});
        QCOMPARE(dlg.lbSOpt()->text(), QStringLiteral("[검색조건:한빛]"));
        QCOMPARE(codes, (QStringList{"M02", "A01", "M01", "C01"}));
    }

    // A caller's seeded condition meets the same rules when the picker searches with it.
    void seededConditionTheDatabaseCannotTakeRunsNoSearch()
    {
        TSelGRCForm dlg(m_dm, backend::Firebird);
        fillAsCaller(dlg, kThree);
        // One character that cannot be encoded refuses the whole condition; the search does not go
        // on with the rest, 한빛.
        dlg.setLstFOpt({QStringLiteral("한빛😀")});
        dlg.RunSearch();
        QCOMPARE(dlg.lastError(), cp949::unencodableMessage(0x1F600));
        QCOMPARE(column(dlg.gridModel(), 0), (QStringList{"C02", "A01", "C01"}));

        dlg.setLstFOpt({QStringLiteral("\u200B상회")});
        // Only the zero-width space is dropped this time, so the search runs and clears the
        // earlier error. No mode was set, and the codes found show that the dialog searches
        // persons by default.
        dlg.RunSearch();
        QVERIFY2(dlg.lastError().isEmpty(), qPrintable(dlg.lastError()));
        QCOMPARE(column(dlg.gridModel(), 0), (QStringList{"A02", "C01"}));
    }

private:
    FirebirdTarget m_target;
    TDM m_dm;
};

// The dialog consists of widgets, which need the QApplication this macro creates.
QTEST_MAIN(SelGRCFormTest)
#include "SelGRCFormTest.moc"
