#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "core/XlsxExport.h"

#include "WorkbookReadBack.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Hidden and system entries are listed too, so a leftover temporary file shows up even under a dot
// name. Sorting by name lets two listings be compared directly.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The order matters: tests address columns by index, and index 0 to 5 becomes sheet column A to F.
// The number is the width in pixels, where 0 hides the column, and the kind decides how a cell's
// value is written and formatted.
const GridColumns kColumns = {
    {QStringLiteral("바코드"), 100, CellKind::Code},
    {QStringLiteral("상품명"), 140, CellKind::Text},
    {QStringLiteral("금액"), 84, CellKind::Amount},
    {QStringLiteral("수량"), 50, CellKind::Number},
    {QStringLiteral("일자"), 70, CellKind::Date},
    {QStringLiteral("거래처코드"), 0, CellKind::Code},  // hidden, as the searches keep a partner's class
};

// Rows 1 and 4 are filled from typed values, rows 2 and 3 hold texts only, as a grid filled cell by
// cell does.
void fillSample(GridModel& grid)
{
    // Row 0 is the heading row, which header() compares with the first sheet row, so data starts
    // at row 1.
    ApplyColumns(grid, kColumns);
    FillRows(grid, kColumns,
             {{QStringLiteral("0880123456789"), QStringLiteral("가나다 문구(주)"), QVariant::fromValue<qint64>(1234567), 1.5,
               QDate(2024, 1, 31), QStringLiteral("00012")}},
             1);
    // Five rows are the heading plus data rows 1 to 4, hence the filter range A1:F5 expected in
    // header().
    grid.setRowCount(5);
    // Each text probes the kind of its column: a code with leading zeros, an amount with a comma,
    // a dash for no quantity, a leap day. Row 3 adds a code that looks like a formula and a
    // caption where an amount belongs.
    const QStringList row2 = {"0012", "", "-1,234", "-", "2024-02-29", ""};
    const QStringList row3 = {"=SUM(A1)", "잔금조정", "합계", "3", "1899-12-31", ""};
    // The loop runs over the length of row2 but indexes both lists, so they must stay equally
    // long. setCell takes the column before the row, the reverse of the order in the read-back
    // JSON.
    for (int c = 0; c < row2.size(); ++c) {
        grid.setCell(c, 2, row2[c]);
        grid.setCell(c, 3, row3[c]);
    }
    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value. The invalid QVariants
    // are typed values that are absent.
    FillRows(grid, kColumns,
             {{QStringLiteral("0000"), QString(), QVariant::fromValue<qint64>(3'000'000'000), QVariant(), QVariant(),
               QVariant()}},
             4);
}

} // namespace

class XlsxExportTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Shared by the tests and left unchanged once initTestCase has filled it. A test that needs a
    // different cell builds its own grid.
    GridModel m_grid;
    // Read-back form of the first export: "cells" is an array of rows of cell objects with "v"
    // (value), "t" (type), "date" (flag) and "f" (number format), while "widths" and "hidden" are
    // keyed by column letter.
    QJsonObject m_book;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        fillSample(m_grid);
        // A Korean file name on the way in: libxlsxwriter takes bytes.
        const QString path = m_dir.filePath(QStringLiteral("매출상세_가나다.xlsx"));
        const ExportResult result = ExportGridToXlsx(m_grid, kColumns, path, QStringLiteral("매출상세"));
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.error.isEmpty());
#ifdef Q_OS_WIN
        // Reading back runs python3-openpyxl, a tool of the Linux machine: under Wine the export
        // itself is checked (a Korean name through the C library's ANSI file functions).
        QVERIFY(QFileInfo(path).size() > 0);
        QSKIP("reading the workbook back needs python3-openpyxl, which the Linux suite runs");
#endif
        m_book = readWorkbookBack(path);
        QVERIFY2(!m_book.isEmpty(), "the workbook could not be read back (is python3-openpyxl installed?)");
    }

    void cells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("type");  // s text, n number, date, blank
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        // Values must follow the order of the columns added above. Row and col count from 0 with
        // the heading as row 0, so 1 and 0 mean sheet cell A2.
        QTest::newRow("barcode keeps its leading zero") << 1 << 0 << "s" << QVariant("0880123456789") << "@";
        QTest::newRow("Korean text") << 1 << 1 << "s" << QVariant("가나다 문구(주)") << "General";
        QTest::newRow("typed amount") << 1 << 2 << "n" << QVariant(1234567.0) << "#,##0";
        QTest::newRow("typed quantity") << 1 << 3 << "n" << QVariant(1.5) << "General";
        QTest::newRow("typed date") << 1 << 4 << "date" << QVariant("2024-01-31T00:00:00") << "yyyy-mm-dd";
        QTest::newRow("code as text") << 2 << 0 << "s" << QVariant("0012") << "@";
        QTest::newRow("empty text") << 2 << 1 << "blank" << QVariant() << "";
        // The grid text is "-1,234": the comma has to go and the sign has to stay, giving the
        // number -1234 in the amount format.
        QTest::newRow("amount text with commas") << 2 << 2 << "n" << QVariant(-1234.0) << "#,##0";
        QTest::newRow("dash is blank") << 2 << 3 << "blank" << QVariant() << "";
        QTest::newRow("date text") << 2 << 4 << "date" << QVariant("2024-02-29T00:00:00") << "yyyy-mm-dd";
        QTest::newRow("formula-like code stays text") << 3 << 0 << "s" << QVariant("=SUM(A1)") << "@";
        QTest::newRow("Korean caption") << 3 << 1 << "s" << QVariant("잔금조정") << "General";
        // Text that is no number is kept as text, and then takes General instead of the amount
        // format of its column.
        QTest::newRow("caption in an amount column") << 3 << 2 << "s" << QVariant("합계") << "General";
        QTest::newRow("quantity text") << 3 << 3 << "n" << QVariant(3.0) << "General";
        QTest::newRow("day before Excel's calendar") << 3 << 4 << "s" << QVariant("1899-12-31") << "General";
        QTest::newRow("typed zeros code") << 4 << 0 << "s" << QVariant("0000") << "@";
        QTest::newRow("amount past 32 bits") << 4 << 2 << "n" << QVariant(3e9) << "#,##0";
        QTest::newRow("absent typed value") << 4 << 3 << "blank" << QVariant() << "";
        QTest::newRow("hidden column keeps its data") << 1 << 5 << "s" << QVariant("00012") << "@";
    }

    void cells()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        // Indexed by row, then column: row 1, col 5 is sheet cell F2, in the hidden column.
        const QJsonObject cell = m_book["cells"].toArray()[row].toArray()[col].toObject();
        if (type == QLatin1String("blank")) {
            // A missing key would read as undefined, for which isNull() is false, so this passes
            // only when the reader reported the cell with an explicit null. The format of a blank
            // cell is not compared.
            QVERIFY2(cell["v"].isNull(), qPrintable(QJsonDocument(cell).toJson(QJsonDocument::Compact)));
            return;
        }
        // A sheet stores a date as a number with a date format, so dates are recognised by the
        // reader's flag and compared as ISO text.
        if (type == QLatin1String("date")) {
            QVERIFY(cell["date"].toBool());
            QCOMPARE(cell["v"].toString(), value.toString());
        } else {
            QCOMPARE(cell["t"].toString(), type);
            // A plain number or text must not be taken for a date because of its format.
            QVERIFY(!cell["date"].toBool());
            if (type == QLatin1String("n"))
                QCOMPARE(cell["v"].toDouble(), value.toDouble());
            else
                QCOMPARE(cell["v"].toString(), value.toString());
        }
        QCOMPARE(cell["f"].toString(), format);
    }

    void header()
    {
        // Comparing the whole array also proves that the workbook has no second sheet.
        QCOMPARE(m_book["sheets"].toArray(), QJsonArray({QStringLiteral("매출상세")}));
        const QJsonArray header = m_book["cells"].toArray()[0].toArray();
        QCOMPARE(header.size(), m_grid.colCount());
        for (int c = 0; c < m_grid.colCount(); ++c) {
            QCOMPARE(header[c].toObject()["t"].toString(), QStringLiteral("s"));
            QCOMPARE(header[c].toObject()["v"].toString(), m_grid.cell(c, 0));
        }
        // Freezing at A2 keeps row 1, the headings, in view while the data scrolls. The filter
        // range runs to F and so takes in the hidden column as well.
        QCOMPARE(m_book["freeze"].toString(), QStringLiteral("A2"));
        QCOMPARE(m_book["filter"].toString(), QStringLiteral("A1:F5"));
    }

    void widths()
    {
        const QJsonObject widths = m_book["widths"].toObject();
        const QJsonObject hidden = m_book["hidden"].toObject();
        const QString letters = QStringLiteral("ABCDEF");
        for (int c = 0; c < m_grid.colCount(); ++c) {
            // The letters cover six columns. Past the end mid() gives an empty string, so the list
            // has to grow together with kColumns.
            const QString letter = letters.mid(c, 1);
            const int px = m_grid.colWidth(c);
            QCOMPARE(hidden[letter].toBool(), px == 0);
            if (px > 0) {
                const double width = widths[letter].toDouble();
                // A sheet measures width in characters, taken here as 7 pixels each: 140 px is 20
                // characters. The tolerance of one character leaves room for cell padding, so
                // anything between 19 and 21 passes.
                QVERIFY2(std::abs(width - px / 7.0) < 1.0,
                         qPrintable(QStringLiteral("%1: %2 characters for %3 px").arg(letter).arg(width).arg(px)));
            }
        }
    }

    void sheetName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("expected");
        // Each of the four characters / : [ ] becomes one underscore, so the length of the name
        // does not change.
        QTest::newRow("characters a sheet cannot hold") << "매출/상세:2024[1]" << "매출_상세_2024_1_";
        // The limit of 31 counts characters, not bytes: 31 of these syllables take 93 bytes in
        // UTF-8.
        QTest::newRow("longer than 31") << QString(40, QChar(u'가')) << QString(31, QChar(u'가'));
        QTest::newRow("empty") << "" << "Sheet1";
        QTest::newRow("apostrophes around") << "'거래처'" << "거래처";
    }

    void sheetName()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, expected);
        // The data rows share this path, so each later export replaces the workbook of the row
        // before it. m_book is not affected, as it was read from another file.
        const QString path = m_dir.filePath(QStringLiteral("sheet.xlsx"));
        const ExportResult result = ExportGridToXlsx(m_grid, kColumns, path, wanted);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(readWorkbookBack(path)["sheets"].toArray(), QJsonArray({expected}));
    }

    // A failure names the file, gives a reason and leaves nothing behind.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing" << "폴더가 없습니다";
        QTest::newRow("folder is a file") << "file" << "폴더가 없습니다";
        QTest::newRow("target is a folder") << "folder" << "";
#ifdef Q_OS_LINUX
        // No one, root included, may make files in /proc: the read-only folder a root test can use.
        QTest::newRow("read-only folder") << "proc" << "만들 수 없습니다";
#endif
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path;
        if (kind == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("없는폴더/out.xlsx"));
        } else if (kind == QLatin1String("file")) {
            // Creates an ordinary file named "plain", so the target path uses a file where a
            // folder is needed.
            QFile file(dir.filePath(QStringLiteral("plain")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            path = dir.filePath(QStringLiteral("plain/out.xlsx"));
        } else if (kind == QLatin1String("folder")) {
            // A folder already holds the target's name, so the finished workbook cannot take its
            // place.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.xlsx")));
            path = dir.filePath(QStringLiteral("out.xlsx"));
        } else {
            path = QStringLiteral("/proc/kivoadd-export-test.xlsx");
        }
        // Taken after the set-up above, so the file or folder made for the case counts as already
        // there.
        const QStringList before = folderEntries(dir.path());

        const ExportResult result = ExportGridToXlsx(m_grid, kColumns, path);
        QVERIFY(!result.ok);
        // The message shows the path with the platform's separators, so the expected path is
        // converted the same way.
        QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        // section() with index 1 returns everything after the first line break. A message of one
        // line gives an empty string and fails here.
        QVERIFY2(!result.error.section(QLatin1Char('\n'), 1).trimmed().isEmpty(), qPrintable(result.error));  // a reason follows

        QCOMPARE(folderEntries(dir.path()), before);
        // The export must report the missing folder, not create it.
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("없는폴더"))));
        if (kind == QLatin1String("folder"))
            QVERIFY(QFileInfo(path).isDir());
        if (kind == QLatin1String("proc"))
            QVERIFY(!QFileInfo::exists(path));
    }

    // A cell Excel cannot hold fails the export after the workbook was begun: the older file stays.
    void failedExportKeepsOlderFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("원장.xlsx"));
        const QByteArray older = "the export of yesterday";
        {
            // The block ends the life of the QFile, which flushes and closes it before the export
            // looks at the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        // Uses a grid of its own, because the oversized cell would make the later exports of
        // m_grid fail.
        GridModel grid;
        fillSample(grid);
        // 40,000 characters exceed the 32,767 that an Excel cell can hold. The cell is in column
        // 1, so the message has to give that limit and the heading 상품명.
        grid.setCell(1, 3, QString(40000, QChar(u'가')));

        const ExportResult result = ExportGridToXlsx(grid, kColumns, path);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(QStringLiteral("32,767")) && result.error.contains(QStringLiteral("상품명")),
                 qPrintable(result.error.left(300)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), older);
        QCOMPARE(folderEntries(dir.path()), QStringList({QStringLiteral("원장.xlsx")}));
    }

#ifdef Q_OS_UNIX
    // libxlsxwriter opens its output before it zips the workbook's XML files into it: a write that
    // fails there (here a file size limit, as a full disk would) leaves a half workbook, and only the
    // temporary file may hold it.
    void failedCloseKeepsOlderFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("원장.xlsx"));
        const QByteArray older = "the export of yesterday";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Copies both limits and lowers only the soft one. The hard limit stays as it was, so the
        // process may raise the soft limit again without special rights.
        rlimit small = saved;
        small.rlim_cur = 2048;
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing us
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // No check stands between setting and restoring the limit: a failing one would return from
        // the function and leave the limit of 2048 bytes in force for later tests.
        const ExportResult result = ExportGridToXlsx(m_grid, kColumns, path);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);

        QVERIFY(!result.ok);
        QVERIFY2(!result.error.section(QLatin1Char('\n'), 1).trimmed().isEmpty(), qPrintable(result.error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), older);
        // The half-written temporary file has to be removed as well, leaving only the older file.
        QCOMPARE(folderEntries(dir.path()), QStringList({QStringLiteral("원장.xlsx")}));
    }
#endif

    void successReplacesOlderFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("원장.xlsx"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the export of yesterday");
        }
        // The replaced file's permissions carry over (not the temporary file's owner-only ones).
        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
            | QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(path, shared));
        const ExportResult result = ExportGridToXlsx(m_grid, kColumns, path);
        QVERIFY2(result.ok, qPrintable(result.error));
#ifdef Q_OS_UNIX
        // On Unix, Qt reports the owner's rights under the User flags too, which is why the
        // expected set names both.
        QCOMPARE(QFile::permissions(path), shared);
#endif
        const QJsonObject book = readWorkbookBack(path);
        // Reads the product name of data row 1 to show that the new workbook took the place of the
        // old bytes.
        QCOMPARE(book["cells"].toArray()[1].toArray()[1].toObject()["v"].toString(), m_grid.cell(1, 1));
        QCOMPARE(folderEntries(dir.path()), QStringList({QStringLiteral("원장.xlsx")}));
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Korean name unchanged") << "가나다 문구(주)" << "가나다 문구(주)";
        QTest::newRow("slash and colon") << "(주)가나/다:라" << "(주)가나_다_라";
        // Nine forbidden characters give nine underscores: each is replaced singly, not dropped or
        // merged with a neighbour.
        QTest::newRow("every forbidden character") << "a/b\\c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("control characters") << "가\t나\x01다" << "가_나_다";
        // Trimming has to come before control characters are replaced, or the final line break
        // would turn into an underscore.
        QTest::newRow("surrounding blanks") << "  가나 \n" << "가나";
        QTest::newRow("empty") << "" << "_";
        QTest::newRow("blanks only") << "   " << "_";
        QTest::newRow("dot") << "." << "_";
        QTest::newRow("two dots") << ".." << "_";
        // Windows drops a dot at the end of a file name, so it is removed here. Leading dots are
        // kept.
        QTest::newRow("trailing dot") << "가나상사." << "가나상사";
        QTest::newRow("leading dots kept") << "..가나" << "..가나";
        QTest::newRow("device name") << "CON" << "CON_";
        // Windows reserves device names in either case and with an extension too. The underscore
        // therefore goes after the stem: nul.xlsx becomes nul_.xlsx.
        QTest::newRow("device name with extension") << "nul.xlsx" << "nul_.xlsx";
        QTest::newRow("numbered device") << "com1" << "com1_";
        // The whole stem must equal a device name; merely beginning with CON is not enough.
        QTest::newRow("not a device") << "CONSOLE" << "CONSOLE";
        QTest::newRow("COM0 is a name") << "COM0" << "COM0";
    }

    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(SafeFileName(name), expected);
    }
};

// Runs the tests without a GUI, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(XlsxExportTest)
#include "XlsxExportTest.moc"
