#ifdef _WIN32
#include <windows.h>
#endif
#include "XlsxBuilder.h"

#include "core/GridModel.h"
#include "import/CellText.h"
#include "import/ImportGrid.h"
#include "import/WorkbookReader.h"
#include "import/XlsChild.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

// Under AddressSanitizer the helper gets no address-space limit (its shadow memory needs terabytes).
#if defined(__SANITIZE_ADDRESS__)
#define KIVOADD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVOADD_ASAN 1
#endif
#endif

class WorkbookReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_hostile;  // the generated hostile workbooks

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString hostile(const QString& name) const { return QDir(m_hostile).filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_hostile = path(QStringLiteral("hostile"));
#ifdef Q_OS_WIN
        // python3 is the Linux machine's: the run under Wine makes the files beforehand.
        m_hostile = qEnvironmentVariable("KIVOADD_HOSTILE_DIR");
        if (m_hostile.isEmpty())
            QSKIP("KIVOADD_HOSTILE_DIR names no folder of hostile workbooks (scripts/windows test makes one)");
        return;
#endif
        QProcess make;
        make.start(QStringLiteral("python3"), {QStringLiteral(KIVOADD_HOSTILE_GENERATOR), m_hostile,
                                               QStringLiteral(KIVOADD_FIXTURES "/import_small.xls")});
        QVERIFY(make.waitForFinished(120000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    }

    // Cell texts as Excel shows them, from shared strings and from inline strings alike.
    void xlsxCellsReadAsExcelShowsThem_data()
    {
        // The test body runs once for each row here, so both ways of storing strings must give
        // identical texts.
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void xlsxCellsReadAsExcelShowsThem()
    {
        QFETCH(bool, constantMemory);
        // The flag becomes 0 or 1 in the name, so the two runs write separate files.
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
        // The width is that of the widest row, the second one with ten values. Shorter rows are
        // not padded to it: the heading row compares equal to a list of four.
        QCOMPARE(s.colCount, 10);
        QCOMPARE(int(s.rows.size()), 4);
        QCOMPARE(s.rows[0], (QStringList{QStringLiteral("PDCODE"), QStringLiteral("상품명"), QStringLiteral("BARCODE"), QStringLiteral("SBJAMT")}));
        // The trickier values: 1550.0 loses its decimals, the boolean reads TRUE, the date follows
        // its cell format, outer blanks survive, and 0.1 + 0.2, which is slightly more than 0.3 as
        // a double, reads 0.3.
        QCOMPARE(s.rows[1],
                 (QStringList{QStringLiteral("A001"), QStringLiteral("커피믹스_100T"), QStringLiteral("0880123"), QStringLiteral("1550"),
                              QStringLiteral("1.5"), QStringLiteral("TRUE"), QStringLiteral("2024-03-05"),
                              QStringLiteral("  blanks kept  "), QStringLiteral("-3"), QStringLiteral("0.3")}));
        // A row without cells keeps its place as an empty list; dropping it would move every later
        // row up and break the row numbers users see.
        QVERIFY(s.rows[2].isEmpty());
        QCOMPARE(s.rows[3].value(1), QStringLiteral("C2 after a blank row"));
        // An unset QVariant writes no cell, yet the text after it must stay at index 1.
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
        // Something from an earlier load that Fill() has to clear away. Row 4 lies below the three
        // rows of the new grid and must still read empty at the end.
        grid.setCell(2, 4, QStringLiteral("left from before"));
        import_grid::Fill(grid, read.sheet);
        // Column 0 plus 40 sheet columns, and the numbering row above the two sheet rows. Sheet
        // column c therefore sits at grid column c, and sheet row r at grid row r.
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
        // The build has to define the directory macro as a string literal, since it is joined to
        // the file name by literal concatenation.
        const WorkbookRead read = ReadWorkbook(QStringLiteral(KIVOADD_FIXTURES "/import_small.xls"));
        QVERIFY2(read.ok, qPrintable(read.error));
        const SheetCells& s = read.sheet;
        QCOMPARE(int(s.rows.size()), 3);
        QCOMPARE(s.colCount, 6);
        QCOMPARE(s.rows[1], (QStringList{QStringLiteral("A001"), QStringLiteral("커피믹스_100T"), QStringLiteral("0880123"),
                                         QStringLiteral("1550"), QStringLiteral("0.5"), QStringLiteral("2024-03-05")}));
        // Only the first five columns of this row are compared; the sixth is left out.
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
        // The empty text holds the place of the fourth column, so that the fifth value is not
        // shifted left.
        QCOMPARE(s.rows[1], (QStringList{QStringLiteral("<raw> & kept"), QStringLiteral("2024-03-05"), QStringLiteral("1234.5"),
                                         QString(), QStringLiteral("A&Bx")}));
        QVERIFY(s.rows[2].isEmpty());
        // Booleans and error values come through as the words a user sees in the cell.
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

    // Workbooks from anyone: each is read or refused with a Korean reason naming the file (and the
    // limit it passed), never a crash, an English library message or gigabytes of memory.
    void hostileWorkbooksAreRefusedByName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("says");
        const QString limit = QStringLiteral("20,000,000칸");
        // The only cell far out: the used range, not the cells, would size the grid.
        QTest::newRow("XFD5000") << "sparse_XFD5000.xlsx" << QStringList{QStringLiteral("5,000행 × 16,384열"), limit};
        QTest::newRow("XFD1048576") << "sparse_XFD1048576.xlsx" << QStringList{QStringLiteral("1,048,576행 × 16,384열"), limit};
        QTest::newRow("styles bomb") << "styles_bomb.xlsx" << QStringList{QStringLiteral("xl/styles.xml"), QStringLiteral("한도 16MB")};
        QTest::newRow("entity bomb") << "entity_bomb.xlsx"
                                     << QStringList{QStringLiteral("xl/workbook.xml의 XML이 올바르지 않습니다"), QStringLiteral("엔티티"),
                                                    QStringLiteral("\n(")};
        const QString broken = QStringLiteral(".xls 파일의 구조가 손상되었습니다");
        QTest::newRow("FAT loop") << "cfb_fat_loop.xls" << QStringList{broken, QStringLiteral("고리")};
        QTest::newRow("chain out of range") << "cfb_out_of_range.xls" << QStringList{broken, QStringLiteral("파일 밖")};
        QTest::newRow("stream beyond its chain") << "cfb_truncated.xls" << QStringList{broken, QStringLiteral("적힌 크기보다 짧습니다")};
        QTest::newRow("directory loop") << "cfb_dir_loop.xls" << QStringList{broken, QStringLiteral("디렉터리 나무")};
        QTest::newRow("FAT count") << "cfb_fat_count.xls" << QStringList{broken, QStringLiteral("FAT 섹터 수")};
        QTest::newRow("sector size") << "cfb_sector_size.xls" << QStringList{broken, QStringLiteral("섹터 크기")};
        QTest::newRow("cut off") << "cfb_cut.xls" << QStringList{broken};
    }
    void hostileWorkbooksAreRefusedByName()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, says);
        const WorkbookRead read = ReadWorkbook(hostile(file));
        QVERIFY(!read.ok);
        QVERIFY2(read.error.contains(QDir::toNativeSeparators(hostile(file))), qPrintable(read.error));
        for (const QString& part : says)
            QVERIFY2(read.error.contains(part), qPrintable(read.error + QStringLiteral(" / wants: ") + part));
        QVERIFY(read.sheet.rows.empty());
    }

    // A wide sparse sheet within the limit loads with its far cell where the sheet put it.
    void sparseSheetWithinTheLimitLoads()
    {
        const QString file = writeFile(QStringLiteral("sparse.xlsx"), {});
        QVERIFY(!file.isEmpty());
        std::vector<std::vector<QVariant>> rows(1000);
        rows[0] = {QStringLiteral("head")};
        rows[999].resize(16384);
        rows[999][16383] = 7.0;
        QVERIFY(WriteXlsx(file, rows));
        const WorkbookRead read = ReadWorkbook(file);
        QVERIFY2(read.ok, qPrintable(read.error));
        GridModel grid(2, 2);
        import_grid::Fill(grid, read.sheet);
        QCOMPARE(grid.colCount(), 16385);
        QCOMPARE(grid.rowCount(), 1001);
        QCOMPARE(grid.cell(16384, 1000), QStringLiteral("7"));
        QCOMPARE(grid.cell(16384, 0), QStringLiteral("16384"));
        QCOMPARE(grid.cell(1, 1), QStringLiteral("head"));
        QCOMPARE(grid.cell(2, 1), QString());
        QCOMPARE(grid.rowTexts(500).size(), 16385);
    }

    // Excel 2.1 to 4.0 wrote a bare worksheet stream, no compound file.
    void bareBiffWorksheetsRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("BIFF2") << "biff2.xls";
        QTest::newRow("BIFF3") << "biff3.xls";
        QTest::newRow("BIFF4") << "biff4.xls";
    }
    void bareBiffWorksheetsRead()
    {
        QFETCH(QString, file);
        const WorkbookRead read = ReadWorkbook(hostile(file));
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(int(read.sheet.rows.size()), 3);
        QCOMPARE(read.sheet.rows[0], (QStringList{QStringLiteral("PDCODE"), QStringLiteral("NAME")}));
        QCOMPARE(read.sheet.rows[1], (QStringList{QStringLiteral("A001"), QStringLiteral("1550")}));
        QCOMPARE(read.sheet.rows[2].value(2), QStringLiteral("7"));
    }

    // XML's own line-end rule: CR LF and a lone CR are LF in every kind of text; &#13; stays a CR.
    void lineBreaksInTextReadAsXmlSays()
    {
        const WorkbookRead read = ReadWorkbook(hostile(QStringLiteral("crlf_text.xlsx")));
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.sheet.rows[0],
                 (QStringList{QStringLiteral("two\nlines"), QStringLiteral("lone\ncr"), QStringLiteral("kept\r\nref"),
                              QStringLiteral("cdata\nline"), QStringLiteral("inline\ntext"), QStringLiteral("formula\nresult")}));
    }

    // The sheet streams through a window of a megabyte: cells and shared strings that straddle its
    // edges read whole, in order.
    void largeSheetStreamsWhole()
    {
        const QString file = path(QStringLiteral("large.xlsx"));
        std::vector<std::vector<QVariant>> rows;
        for (int r = 0; r < 40000; ++r)
            rows.push_back({QStringLiteral("code%1").arg(r), QString(r % 97, QLatin1Char('x')) + QString::number(r), double(r)});
        QVERIFY(WriteXlsx(file, rows));
        const WorkbookRead read = ReadWorkbook(file);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(int(read.sheet.rows.size()), 40000);
        for (int r = 0; r < 40000; ++r)
            if (read.sheet.rows[size_t(r)] != QStringList{QStringLiteral("code%1").arg(r), QString(r % 97, QLatin1Char('x')) + QString::number(r),
                                                          QString::number(r)})
                QFAIL(qPrintable(QStringLiteral("row %1: ").arg(r) + read.sheet.rows[size_t(r)].join(QLatin1Char('|'))));
    }

    // Whatever the .xls reader's process does becomes a reason in Korean: a crash, a hang, a spin,
    // unbounded memory, garbage, cells outside any sheet, endless output, output cut short.
    void helperMisbehaviourIsAReason_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("wallSeconds");
        QTest::addColumn<int>("cpuSeconds");
        QTest::addColumn<int>("outputMB");
        QTest::addColumn<QString>("says");
        QTest::newRow("crash") << QByteArray("crash") << 30 << 1 << 8 << QStringLiteral("비정상으로 끝났습니다");
        QTest::newRow("hang") << QByteArray("hang") << 2 << 1 << 8 << QStringLiteral("2초를 넘겨");
        QTest::newRow("spin") << QByteArray("spin") << 30 << 1 << 8 << QStringLiteral("1초를 넘겨");
        QTest::newRow("allocate") << QByteArray("allocate") << 60 << 1 << 8 << QStringLiteral("메모리 한도 512MB");
        QTest::newRow("garbage") << QByteArray("garbage") << 30 << 1 << 8 << QStringLiteral("출력이 올바르지 않습니다");
        QTest::newRow("outside") << QByteArray("outside") << 30 << 1 << 8 << QStringLiteral("범위 밖의 칸");
        QTest::newRow("endless") << QByteArray("endless") << 30 << 1 << 8 << QStringLiteral("출력이 한도 8MB");
        // Output that keeps coming still meets the wall clock: Windows reads the pipe in the
        // background, so a reader slower than its helper may never find it empty.
        QTest::newRow("flood") << QByteArray("flood") << 2 << 30 << 4096 << QStringLiteral("2초를 넘겨");
        QTest::newRow("cut") << QByteArray("cut") << 30 << 1 << 8 << QStringLiteral("중간에 끝났습니다");
    }
    void helperMisbehaviourIsAReason()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, wallSeconds);
        QFETCH(int, cpuSeconds);
        QFETCH(int, outputMB);
        QFETCH(QString, says);
#ifdef KIVOADD_ASAN
        if (mode == "allocate")
            QSKIP("no address-space limit under AddressSanitizer");
#endif
#ifdef Q_OS_WIN
        // Wine keeps no processor-time or memory limit of a job object (Windows does).
        if ((mode == "spin" || mode == "allocate") && GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("Wine does not enforce a job object's processor-time and memory limits");
#endif
        const QString file = writeFile(QStringLiteral("mode_%1.xls").arg(QString::fromLatin1(mode)), mode);
        XlsChildLimits limits;
        limits.helper = QStringLiteral(KIVOADD_FAKE_XLS_HELPER);
        limits.memoryBytes = qint64(512) << 20;
        limits.cpuSeconds = cpuSeconds;
        limits.wallSeconds = wallSeconds;
        limits.maxOutput = qint64(outputMB) << 20;
        QString error;
        try {
            ReadXlsInChild(file, limits);
        } catch (const std::runtime_error& e) {
            error = QString::fromStdString(e.what());
        }
        QVERIFY2(error.contains(says), qPrintable(error));
    }

    // Through the reader the user calls, the helper's failure names the file.
    void helperCrashNamesTheFile()
    {
        const QByteArray previous = qgetenv("KIVOADD_XLSREAD");
        qputenv("KIVOADD_XLSREAD", KIVOADD_FAKE_XLS_HELPER);
        // A bare BIFF start record, so the reader hands it to the helper.
        const QString file = writeFile(QStringLiteral("crash.xls"), QByteArray("\x09\x00\x04\x00\x02\x00\x10\x00 crash", 14));
        const WorkbookRead read = ReadWorkbook(file);
        qputenv("KIVOADD_XLSREAD", previous);
        QVERIFY(!read.ok);
        QVERIFY2(read.error.contains(QDir::toNativeSeparators(file)), qPrintable(read.error));
        QVERIFY2(read.error.contains(QStringLiteral("비정상으로 끝났습니다")), qPrintable(read.error));
    }

    void numbersAndDatesAsExcelShowsThem()
    {
        QCOMPARE(cell_text::number(1550.0), QStringLiteral("1550"));
        QCOMPARE(cell_text::number(-0.5), QStringLiteral("-0.5"));
        // A 13-digit barcode stored as a number must come out in full, not in exponent form.
        QCOMPARE(cell_text::number(8801234567890.0), QStringLiteral("8801234567890"));
        QCOMPARE(cell_text::dateFromSerial(45356), QStringLiteral("2024-03-05"));
        // Excel's 1900 system counts a 29 February 1900 that never existed, as serial 60. So 59 is
        // 28 February and 61 is 1 March, and later serials are shifted by that one day.
        QCOMPARE(cell_text::dateFromSerial(59), QStringLiteral("1900-02-28"));
        QCOMPARE(cell_text::dateFromSerial(61), QStringLiteral("1900-03-01"));
        // The second argument selects the 1904 date system, where day 0 is 1 January 1904.
        QCOMPARE(cell_text::dateFromSerial(0, true), QStringLiteral("1904-01-01"));
        // Format 14 is a built-in date and needs no format text; 164 is where custom formats
        // begin, so there the text decides.
        QVERIFY(cell_text::isDateFormat(14, {}));
        QVERIFY(cell_text::isDateFormat(164, QStringLiteral("yyyy\\-mm\\-dd")));
        QVERIFY(!cell_text::isDateFormat(164, QStringLiteral("h:mm:ss")));
        QVERIFY(!cell_text::isDateFormat(164, QStringLiteral("#,##0\"원\"")));
        // The "d" in the colour name must not be taken for a day code, just as the quoted text
        // above must not count.
        QVERIFY(!cell_text::isDateFormat(164, QStringLiteral("[Red]0.00")));
    }
};

QTEST_GUILESS_MAIN(WorkbookReaderTest)
#include "WorkbookReaderTest.moc"
