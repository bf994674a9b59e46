#include "XlsxBuilder.h"

#include "core/GridModel.h"
#include "import/CellText.h"
#include "import/ImportGrid.h"
#include "import/WorkbookReader.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

class WorkbookReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Cell texts as Excel shows them, from shared strings and from inline strings alike.
    void xlsxCellsReadAsExcelShowsThem_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void xlsxCellsReadAsExcelShowsThem()
    {
        QFETCH(bool, constantMemory);
        const QString file = path(QStringLiteral("cells%1.xlsx").arg(constantMemory));
        QVERIFY(WriteXlsx(file,
                          {{QStringLiteral("PDCODE"), QStringLiteral("상품명"), QStringLiteral("BARCODE"), QStringLiteral("SBJAMT")},
                           {QStringLiteral("A001"), QStringLiteral("커피믹스_100T"), QStringLiteral("0880123"), 1550.0,
                            1.5, true, QDate(2024, 3, 5), QStringLiteral("  blanks kept  "), -3.0, 0.1 + 0.2},
                           {},
                           {QVariant(), QStringLiteral("C2 after a blank row")}},
                          constantMemory, QStringLiteral("상품목록")));
        const WorkbookRead read = ReadWorkbook(file);
        QVERIFY2(read.ok, qPrintable(read.error));
        const SheetCells& s = read.sheet;
        QCOMPARE(s.colCount, 10);
        QCOMPARE(int(s.rows.size()), 4);
        QCOMPARE(s.rows[0], (QStringList{QStringLiteral("PDCODE"), QStringLiteral("상품명"), QStringLiteral("BARCODE"), QStringLiteral("SBJAMT")}));
        QCOMPARE(s.rows[1],
                 (QStringList{QStringLiteral("A001"), QStringLiteral("커피믹스_100T"), QStringLiteral("0880123"), QStringLiteral("1550"),
                              QStringLiteral("1.5"), QStringLiteral("TRUE"), QStringLiteral("2024-03-05"),
                              QStringLiteral("  blanks kept  "), QStringLiteral("-3"), QStringLiteral("0.3")}));
        QVERIFY(s.rows[2].isEmpty());
        QCOMPARE(s.rows[3].value(1), QStringLiteral("C2 after a blank row"));
        QCOMPARE(s.rows[3].value(0), QString());
    }

    // 40 columns: the header row numbers them and column AN (40) is where the sheet put it.
    void loadedGridNumbersItsColumns()
    {
        std::vector<QVariant> heads, values;
        for (int c = 1; c <= 40; ++c) {
            heads.push_back(QStringLiteral("H%1").arg(c));
            values.push_back(QStringLiteral("v%1").arg(c));
        }
        const QString file = path(QStringLiteral("wide.xlsx"));
        QVERIFY(WriteXlsx(file, {heads, values}));
        const WorkbookRead read = ReadWorkbook(file);
        QVERIFY2(read.ok, qPrintable(read.error));
        GridModel grid(5, 3);
        grid.setCell(2, 4, QStringLiteral("left from before"));
        import_grid::Fill(grid, read.sheet);
        QCOMPARE(grid.colCount(), 41);
        QCOMPARE(grid.rowCount(), 3);
        for (int c = 1; c <= 40; ++c)
            QCOMPARE(grid.cell(c, 0), QString::number(c));
        QCOMPARE(grid.cell(0, 0), QString());
        QCOMPARE(grid.cell(1, 1), QStringLiteral("H1"));
        QCOMPARE(grid.cell(40, 2), QStringLiteral("v40"));
        QCOMPARE(grid.cell(2, 4), QString());
    }

    // The legacy format through FreeXL: the fixture was written by python3-xlwt.
    void xlsReadsTheFirstSheet()
    {
        const WorkbookRead read = ReadWorkbook(QStringLiteral(KIVOADD_FIXTURES "/import_small.xls"));
        QVERIFY2(read.ok, qPrintable(read.error));
        const SheetCells& s = read.sheet;
        QCOMPARE(int(s.rows.size()), 3);
        QCOMPARE(s.colCount, 6);
        QCOMPARE(s.rows[1], (QStringList{QStringLiteral("A001"), QStringLiteral("커피믹스_100T"), QStringLiteral("0880123"),
                                         QStringLiteral("1550"), QStringLiteral("0.5"), QStringLiteral("2024-03-05")}));
        QCOMPARE(s.rows[2].mid(0, 5), (QStringList{QStringLiteral("[B02]"), QStringLiteral("똠양꿍"), QStringLiteral("8801234567890"),
                                                   QStringLiteral("1000"), QStringLiteral("12.25")}));
    }

    // A workbook as other producers write it: the first sheet found through its relation under a
    // prefix, entities, CDATA, rich text without its phonetic guide, escapes, formula strings.
    void handWrittenWorkbookReadsAsExcelShowsIt()
    {
        const WorkbookRead read = ReadWorkbook(QStringLiteral(KIVOADD_FIXTURES "/import_handmade.xlsx"));
        QVERIFY2(read.ok, qPrintable(read.error));
        const SheetCells& s = read.sheet;
        QCOMPARE(int(s.rows.size()), 4);
        QCOMPARE(s.colCount, 5);
        QCOMPARE(s.rows[0], (QStringList{QStringLiteral("A&B <1>"), QStringLiteral("한글 "), QStringLiteral("line\rbreak")}));
        QCOMPARE(s.rows[1], (QStringList{QStringLiteral("<raw> & kept"), QStringLiteral("2024-03-05"), QStringLiteral("1234.5"),
                                         QString(), QStringLiteral("A&Bx")}));
        QVERIFY(s.rows[2].isEmpty());
        QCOMPARE(s.rows[3], (QStringList{QStringLiteral("FALSE"), QStringLiteral("#N/A"), QStringLiteral("한글")}));
    }

    // What is not a workbook is refused with the file's name and why.
    void unreadableFilesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("text") << QByteArray("PDCODE,PRODNM\nA001,x\n") << QStringLiteral(".xlsx도 .xls도 아닌 파일입니다");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("빈 파일입니다");
        // Byte strings with NULs or high bytes: their length is the literal's, less its closing NUL.
        static const char zip[] = "PK\x03\x04 this is no zip at all";
        static const char xls[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and then nothing";
        QTest::newRow("broken zip") << QByteArray(zip, sizeof zip - 1) << QStringLiteral("zip");
        QTest::newRow("broken xls") << QByteArray(xls, sizeof xls - 1) << QStringLiteral(".xls");
        QTest::newRow("missing") << QByteArray("-") << QStringLiteral("파일이 없습니다");
    }
    void unreadableFilesAreNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const QString file = path(QStringLiteral("bad_%1.xlsx").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (bytes != "-") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const WorkbookRead read = ReadWorkbook(file);
        QVERIFY(!read.ok);
        QVERIFY2(read.error.contains(QDir::toNativeSeparators(file)), qPrintable(read.error));
        QVERIFY2(read.error.contains(why), qPrintable(read.error));
    }

    // A zip that is not a workbook, and a workbook whose sheet XML is cut off.
    void brokenPackagesAreRefused()
    {
        const QString file = path(QStringLiteral("cut.xlsx"));
        QVERIFY(WriteXlsx(file, {{QStringLiteral("a"), 1.0}}));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        f.close();
        const QString cut = path(QStringLiteral("cut2.xlsx"));
        QFile g(cut);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(whole.left(whole.size() / 2));
        g.close();
        const WorkbookRead read = ReadWorkbook(cut);
        QVERIFY(!read.ok);
        QVERIFY2(read.error.contains(QDir::toNativeSeparators(cut)), qPrintable(read.error));
    }

    void numbersAndDatesAsExcelShowsThem()
    {
        QCOMPARE(cell_text::number(1550.0), QStringLiteral("1550"));
        QCOMPARE(cell_text::number(-0.5), QStringLiteral("-0.5"));
        QCOMPARE(cell_text::number(8801234567890.0), QStringLiteral("8801234567890"));
        QCOMPARE(cell_text::dateFromSerial(45356), QStringLiteral("2024-03-05"));
        QCOMPARE(cell_text::dateFromSerial(59), QStringLiteral("1900-02-28"));
        QCOMPARE(cell_text::dateFromSerial(61), QStringLiteral("1900-03-01"));
        QCOMPARE(cell_text::dateFromSerial(0, true), QStringLiteral("1904-01-01"));
        QVERIFY(cell_text::isDateFormat(14, {}));
        QVERIFY(cell_text::isDateFormat(164, QStringLiteral("yyyy\\-mm\\-dd")));
        QVERIFY(!cell_text::isDateFormat(164, QStringLiteral("h:mm:ss")));
        QVERIFY(!cell_text::isDateFormat(164, QStringLiteral("#,##0\"원\"")));
        QVERIFY(!cell_text::isDateFormat(164, QStringLiteral("[Red]0.00")));
    }
};

QTEST_GUILESS_MAIN(WorkbookReaderTest)
#include "WorkbookReaderTest.moc"
