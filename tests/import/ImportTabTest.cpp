/*
 * Drives the import tab of the main window through its own widgets and checks the outcome in the
 * grid, the message boxes and the database. Before each test a new database and window are made,
 * and the import tab is brought to the front. Most tests then write a small workbook, load it by
 * path and button, and click an action that runs in the long-run runner, so they wait for the run
 * to end before comparing. Grid cells are addressed as column, then row: row 0 holds column
 * numbers, row 1 the sheet's headings, and products start at row 2.
 */
#include "TestDb.h"
#include "WindowFixture.h"
#include "XlsxBuilder.h"

#include "app/MainWindow.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/MessageBox.h"
#include "import/ImportTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The store's registration sheet in small: headings, then products with a text barcode in column 31.
std::vector<std::vector<QVariant>> sheet(const QStringList& codes)
{
    std::vector<std::vector<QVariant>> rows;
    std::vector<QVariant> heads;
    // Headings count from 1 while the vector counts from 0, so row[n] below lands in grid column n
    // + 1: row[10] is read back as column 11 and row[30] as column 31.
    for (int c = 1; c <= 31; ++c)
        heads.push_back(QStringLiteral("열%1").arg(c));
    rows.push_back(heads);
    for (int i = 0; i < codes.size(); ++i) {
        std::vector<QVariant> row(31);
        row[0] = codes[i];
        // The detail insert is expected to store only the part before the underscore, so "상품_0"
        // arrives in PRODNM as "상품".
        row[1] = QStringLiteral("상품_%1").arg(i);
        row[6] = QStringLiteral("EA");
        row[8] = 700.0;
        row[10] = 1550.0;
        row[11] = QStringLiteral("분류");
        // Kept as text so the leading zero survives. The index is padded to four digits: product 0
        // gets 0880000, product 2 gets 0880002, which lets a test tell which sheet row a record
        // came from.
        row[30] = QStringLiteral("088%1").arg(i, 4, 10, QLatin1Char('0'));
        rows.push_back(row);
    }
    return rows;
}

// Turns each result row into one string with its fields joined by a bar, such as "1|A001", so a
// whole table compares against a string list. A query that returns several rows needs an ORDER BY,
// because the comparison depends on order.
QStringList dump(TDM& dm, const QString& sql)
{
    QStringList out;
    for (const QStringList& row : dm.query(DbLink::IB_Connection1, sql).rows)
        out << row.join(QLatin1Char('|'));
    return out;
}

} // namespace

class ImportTabTest : public QObject
{
    Q_OBJECT

    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    TcontMIMC* m_window = nullptr;
    QTemporaryDir m_dir;
    // Shared by the database names and the workbook names. It is never reset between tests, so
    // files in the one temporary folder don't overwrite each other.
    int m_count = 0;

    ImportTab& tab() { return *m_window->importTab(); }

    QString workbook(const QStringList& codes)
    {
        const QString file = m_dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_count));
        if (!WriteXlsx(file, sheet(codes)))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // Goes the way a user does, by path and button. Callers inspect the grid or the message boxes
    // straight afterwards, so loading has to be finished when the click returns.
    void load(const QString& file)
    {
        tab().txtPath->setText(file);
        QTest::mouseClick(tab().btnLoadFile, Qt::LeftButton);
    }

    // The sheet carries no sales prices: those settings are emptied.
    void noPriceColumns()
    {
        for (int i = 1; i <= 10; ++i)
            tab().settingBoxes[static_cast<size_t>(PmdgField(i))]->clear();
    }

    // The wait keeps the event loop turning, so the run can progress and finish, for up to 60
    // seconds. The button that started the run must then be usable again. A failed check returns
    // from this helper only, not from the calling test.
    void waitForRun(QPushButton* button)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->longRun().running(), 60000);
        QVERIFY(button->isEnabled());
    }

private slots:
    void init()
    {
        m_db = testdb::create(QStringLiteral("import/tab%1").arg(++m_count));
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(m_db.path);
        m_window->pgGR->setCurrentWidget(m_window->TabSheet4);
    }
    void cleanup()
    {
        // m_window was handed out by the fixture, so the pointer is cleared together with it.
        m_fx.reset();
        m_window = nullptr;
    }

    void tabTakesItsPlaceAndTheSqlPanel()
    {
        QCOMPARE(m_window->TabSheet4, static_cast<QWidget*>(&tab()));
        QCOMPARE(tab().objectName(), QStringLiteral("TabSheet4"));
        QCOMPARE(m_window->pgGR->tabText(m_window->pgGR->indexOf(&tab())), QStringLiteral("상품자료 넣기"));
        QCOMPARE(m_window->pnSQL->parentWidget(), static_cast<QWidget*>(&tab()));
        QCOMPARE(tab().findChild<QLineEdit*>(QStringLiteral("txt25"))->text(), QStringLiteral("21"));
        // Row 2 is the first product row, below the column numbers and the headings.
        QCOMPARE(tab().SpinEdit2->value(), 2);
        QCOMPARE(tab().Label9->text(), QStringLiteral("진행상태"));
    }

    void loadFillsTheGridAndABadFileKeepsIt()
    {
        load(workbook({"A001", "A002"}));
        const GridModel& g = *tab().grdSModel;
        // 31 sheet columns plus the numbering column 0 make 32. The four rows are the column
        // numbers, the headings and two products.
        QCOMPARE(g.colCount(), 32);
        QCOMPARE(g.rowCount(), 4);
        QCOMPARE(g.cell(31, 0), QStringLiteral("31"));
        QCOMPARE(g.cell(31, 2), QStringLiteral("0880000"));
        QCOMPARE(g.cell(11, 2), QStringLiteral("1550"));
        QVERIFY(m_fx->boxes.isEmpty());

        const QString bad = m_dir.filePath(QStringLiteral("notes.xlsx"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just text");
        f.close();
        load(bad);
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY2(m_fx->boxes.first().text.contains(bad), qPrintable(m_fx->boxes.first().text));
        // The failed load must leave the earlier four rows in place, not a cleared or half-filled
        // grid.
        QCOMPARE(g.rowCount(), 4);
        QCOMPARE(g.cell(1, 3), QStringLiteral("A002"));
    }

    // A sheet beyond the reader's size (one value at XFD5000) is refused by name and limit; the grid
    // keeps what it had and takes the next workbook.
    void tooLargeSheetIsRefusedAndTheGridStaysWhole()
    {
        load(workbook({"A001", "A002"}));
        // Only the last row has cells, and only its last one a value, yet the used range is 5,000
        // × 16,384 = 81,920,000 cells, well over the limit of 20,000,000.
        std::vector<std::vector<QVariant>> far(5000);
        far[4999].resize(16384);
        far[4999][16383] = 1.0;
        const QString wide = m_dir.filePath(QStringLiteral("far.xlsx"));
        QVERIFY(WriteXlsx(wide, far));
        load(wide);
        QCOMPARE(m_fx->boxes.size(), 1);
        QVERIFY2(m_fx->boxes.first().text.contains(wide) && m_fx->boxes.first().text.contains(QStringLiteral("20,000,000칸")),
                 qPrintable(m_fx->boxes.first().text));
        const GridModel& g = *tab().grdSModel;
        QCOMPARE(g.rowCount(), 4);
        QCOMPARE(g.colCount(), 32);
        QCOMPARE(g.cell(1, 3), QStringLiteral("A002"));
        load(workbook({"B001"}));
        // Still the one box from the refused sheet: the good workbook adds none.
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(g.rowCount(), 3);
        QCOMPARE(g.cell(1, 2), QStringLiteral("B001"));
    }

    // The detail insert runs through the long-run runner: progress, the start row advanced, rows written.
    void detailInsertRunsAndAdvancesTheStartRow()
    {
        load(workbook({"A001", "A001", "A002"}));
        noPriceColumns();
        QTest::mouseClick(tab().Button125, Qt::LeftButton);
        // The click only starts the run, so it must still be going here, with the other action
        // button locked meanwhile.
        QVERIFY(m_window->longRun().running());
        QVERIFY(!tab().Button5->isEnabled());
        waitForRun(tab().Button125);
        QVERIFY2(m_fx->boxes.isEmpty(), m_fx->boxes.isEmpty() ? "" : qPrintable(m_fx->boxes.first().text));
        // Three products in rows 2 to 4 move the start row to 5, the next unread row, while the
        // label stays on 4, the last row handled.
        QCOMPARE(tab().SpinEdit2->value(), 5);
        QCOMPARE(tab().Label9->text(), QStringLiteral("4"));
        // SEQNO counts within a product code: the two A001 rows get 1 and 2, and A002 starts at 1
        // again.
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT SEQNO, PDCODE, BARCODE, PRODNM FROM BAS_PRODDETAIL ORDER BY PDCODE, SEQNO")),
                 (QStringList{"1|A001|0880000|상품", "2|A001|0880001|상품", "1|A002|0880002|상품"}));
        QCOMPARE(tab().grdResultModel->rowCount(), 4);
        QCOMPARE(tab().grdResultModel->cell(1, 1), QStringLiteral("새로 넣음"));
        QVERIFY(tab().lblResultCounts->text().contains(QStringLiteral("새로 넣음 3")));
    }

    // A bad column setting is named and nothing is written.
    void badSettingIsNamedAndNothingWritten()
    {
        load(workbook({"A001"}));
        noPriceColumns();
        // A column letter is not accepted where a column number is expected. The check comes
        // before the run starts, so the start row also stays at 2.
        tab().findChild<QLineEdit*>(QStringLiteral("txt11"))->setText(QStringLiteral("L"));
        QTest::mouseClick(tab().Button125, Qt::LeftButton);
        QVERIFY(!m_window->longRun().running());
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(m_fx->boxes.first().text, QStringLiteral("설정 PUMBUN1 이(가) 열 번호가 아닙니다"));
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL")), QStringList{"0"});
        QCOMPARE(tab().SpinEdit2->value(), 2);
    }

    // "중지" between batches; "상세넣기" again from the start row shown ends as one run would.
    void stopAndResumeFromTheShownStartRow()
    {
        load(workbook({"A001", "A001", "A001", "A002", "A002", "A003"}));
        noPriceColumns();
        tab().setBatchRows(2);
        // Stops from inside the progress signal, so the stop arrives at a fixed point of the run
        // and not after some delay.
        QMetaObject::Connection stopper = connect(&m_window->longRun(), &LongRun::progressed, this, [this](int done, int) {
            if (done == 1)
                QTest::mouseClick(tab().btnStopImport, Qt::LeftButton);
        });
        QTest::mouseClick(tab().Button125, Qt::LeftButton);
        waitForRun(tab().Button125);
        // Without this the second run would be stopped at its first progress report as well.
        disconnect(stopper);
        // One batch of two rows was completed: the start row moves from 2 to 4 and two records are
        // stored.
        QCOMPARE(tab().SpinEdit2->value(), 4);
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL")), QStringList{"2"});
        QTest::mouseClick(tab().Button125, Qt::LeftButton);
        waitForRun(tab().Button125);
        QCOMPARE(tab().SpinEdit2->value(), 8);
        // The third A001 row belongs to the second run and still gets SEQNO 3, so numbering
        // continues from what the first run stored.
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT SEQNO, PDCODE FROM BAS_PRODDETAIL ORDER BY PDCODE, SEQNO")),
                 (QStringList{"1|A001", "2|A001", "3|A001", "1|A002", "2|A002", "1|A003"}));
    }

    // The dry run lists without writing; its refused rows go to a workbook.
    void dryRunListsAndExportsRefusedRows()
    {
        load(workbook({"A001", "A002"}));
        noPriceColumns();
        // Column 9 held 700 for A002 in grid row 3. Words in place of the number make exactly this
        // row refused.
        tab().grdSModel->setCell(9, 3, QStringLiteral("칠백"));
        QTest::mouseClick(tab().btnPreviewDetail, Qt::LeftButton);
        waitForRun(tab().btnPreviewDetail);
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL")), QStringList{"0"});
        QCOMPARE(tab().SpinEdit2->value(), 2);
        QVERIFY(tab().lblResultCounts->text().contains(QStringLiteral("거부 1")));
        QCOMPARE(tab().lstErrRow->count(), 0);
        QVERIFY(tab().btnExportRefused->isEnabled());
        const QString out = m_dir.filePath(QStringLiteral("refused.xlsx"));
        QVERIFY(tab().exportRefused(out));
        // Loaded again, the export reads as the workbook it came from, with its reason column.
        load(out);
        // Column numbers, headings and the single refused row. A002 has moved up from row 3 to row
        // 2.
        QCOMPARE(tab().grdSModel->rowCount(), 3);
        QCOMPARE(tab().grdSModel->cell(1, 2), QStringLiteral("A002"));
        QCOMPARE(tab().grdSModel->cell(31, 2), QStringLiteral("0880001"));
        // The reason is appended after the 31 original columns, so those keep their positions and
        // the same column settings still fit.
        QCOMPARE(tab().grdSModel->cell(32, 1), QStringLiteral("사유"));
        QVERIFY(!tab().grdSModel->cell(32, 2).isEmpty());
    }

    // The mapping used is kept for workbooks with the same headings.
    void mappingComesBackForTheSameHeadings()
    {
        const QString file = workbook({"A001"});
        load(file);
        noPriceColumns();
        tab().findChild<QLineEdit*>(QStringLiteral("txt7"))->setText(QStringLiteral("777"));
        tab().cbOrder->setCurrentIndex(2);
        tab().settingBoxes[static_cast<size_t>(MapField::BARCODE2)]->setText(QStringLiteral("30"));
        // Running an action, here a dry run, is what stores the mapping; editing the boxes alone
        // is not what this test relies on.
        QTest::mouseClick(tab().btnPreviewBasic, Qt::LeftButton);
        waitForRun(tab().btnPreviewBasic);
        // Back to the defaults first, so that the 777 found later can only come from the stored
        // mapping and not from leftover box contents.
        tab().setMapping(ImportMapping::defaults());
        QCOMPARE(tab().findChild<QLineEdit*>(QStringLiteral("txt7"))->text(), QStringLiteral("101"));
        load(file);
        QCOMPARE(tab().findChild<QLineEdit*>(QStringLiteral("txt7"))->text(), QStringLiteral("777"));
        QCOMPARE(tab().findChild<QLineEdit*>(QStringLiteral("txt21"))->text(), QString());
        QCOMPARE(tab().cbOrder->currentText(), QStringLiteral("3"));
        QVERIFY(m_window->statusBar()->currentMessage().contains(QStringLiteral("저장된 열 설정")));
    }

    // Both deletes ask first, naming the table in words and by name with its rows; "아니오" is the
    // default and keeps everything.
    void deletesAskFirst()
    {
        testdb::run(m_db, QStringLiteral("INSERT INTO BAS_PRODUCT (PDCODE) VALUES ('P1'); INSERT INTO BAS_PRODUCT (PDCODE) VALUES ('P2'); "
                                         "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE) VALUES (1, 'P1'); COMMIT;"));
        QList<MessageBox::Request> asked;
        QMessageBox::StandardButton answer = QMessageBox::No;
        // The answer is captured by reference, so changing the variable before the next click
        // changes what the handler replies.
        MessageBox::setHandler([&](const MessageBox::Request& r) {
            asked << r;
            return answer;
        });
        QTest::mouseClick(tab().Button14, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("상품 기본 BAS_PRODUCT 2행을 모두 지웁니다. 계속할까요?"));
        QCOMPARE(asked.first().defaultButton, QMessageBox::No);
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")), QStringList{"2"});
        answer = QMessageBox::Yes;
        QTest::mouseClick(tab().Button13, Qt::LeftButton);
        QCOMPARE(asked.last().text, QStringLiteral("상품 상세(바코드·가격) BAS_PRODDETAIL 1행을 모두 지웁니다. 계속할까요?"));
        QCOMPARE(asked.last().defaultButton, QMessageBox::No);
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODDETAIL")), QStringList{"0"});
        // Confirming the detail delete must leave the two product records alone.
        QCOMPARE(dump(m_fx->dm(), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")), QStringList{"2"});
    }
};

// Supplies a main with a widget application, which the window needs. The moc file is included
// after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ImportTabTest)
#include "ImportTabTest.moc"
