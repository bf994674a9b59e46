/*
 * Clicks the PDF buttons of the sales detail and ledger tabs in a real main window and checks the
 * files that come out. One database serves the whole run, while every test gets a new fixture and
 * window. A test fills in a tab, clicks its button, looks at the save request the fixture
 * recorded, and reads the PDF back through pdftotext and pdftoppm, which must be installed. Rows
 * that a test inserts stay in the database for the tests after it.
 */
#include "TestDb.h"
#include "WindowFixture.h"
#include "sales/SalesFixture.h"

#include "app/MainWindow.h"
#include "core/SharedState.h"
#include "core/Statement.h"
#include "core/StatementPrinter.h"
#include "ledger/LedgerTab.h"
#include "sales/SalesDetailTab.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The text of a PDF as pdftotext lays it out (poppler-utils).
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A program that cannot start, takes over 30 seconds or ends with an error gives a message
    // instead of the text. The caller's search then fails and prints that message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    // A blank inside a drawn run may come back as another kind of space.
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Characters are replaced one for one in place, so the columns of the layout keep their
    // positions. Line breaks stay; the form feed between pages becomes a blank.
    for (QChar& c : text)
        if ((c.isSpace() || c.unicode() < 0x20 || c == QChar(QChar::ReplacementCharacter)) && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

// The first page as a picture (pdftoppm), and how much of it is ink.
double inkOfFirstPage(const QString& path, QSize* size)
{
    // pdftoppm adds a page number and ".png" to this prefix, so the exact name is looked up
    // afterwards by wildcard.
    const QString prefix = QFileInfo(path).dir().filePath(QStringLiteral("page"));
    QProcess p;
    // At 40 dots per inch an A4 page is only about 468 by 331 pixels, which is enough to tell ink
    // from paper and keeps the pixel loop short.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), path, prefix});
    // -1 lies below any real share of ink, so the caller's lower bound rejects it. The size is not
    // set in that case.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    const QStringList made = QFileInfo(path).dir().entryList({QStringLiteral("page*.png")});
    if (made.isEmpty())
        return -1;
    const QImage image(QFileInfo(path).dir().filePath(made.first()));
    *size = image.size();
    // A pixel counts as ink when its gray value, from 0 for black to 255 for white, is under 160;
    // pale shading is left out.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    // An image that could not be loaded is 0 by 0; the divisor of at least 1 turns that into a
    // share of 0.
    return double(ink) / std::max(1, image.width() * image.height());
}

} // namespace

// "인쇄" and "PDF로 저장" on the sales detail and ledger tabs: the statement carries the store, the
// partner, the period, the rows as on screen with the opening and closing balance, the totals, the
// print date and page numbers, in Korean on A4 landscape; read back from the PDF as text and as a
// picture.
class StatementWindowTest : public QObject
{
    Q_OBJECT

private:
    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    // Borrowed from the fixture and set again by each init(); not to be used once cleanup() has
    // run.
    TcontMIMC* m_window = nullptr;
    QString m_exportDir;

    QString status() const { return m_window->statusBar()->currentMessage(); }

private slots:
    void initTestCase()
    {
        m_db = testdb::create(QStringLiteral("statementwindow"));
        testdb::run(m_db, QString::fromUtf8(sales_fixture::kFirebird));
        // The statement prints this row as one address line: the postal code in brackets, then the
        // two address parts with a blank between them.
        testdb::run(m_db, QStringLiteral("INSERT INTO SYS_SUJ (SUJCD, SUJNM, ZIPCODE, ADDRUP, ADDRDN) "
                                         "VALUES ('1', '한빛문구', '04524', '서울특별시 중구 세종대로 110', '1층');\n"));
    }

    void init()
    {
        // A new fixture starts with an empty list of saves, which the checks on the number of save
        // requests rely on.
        m_fx = std::make_unique<WindowFixture>();
        m_exportDir = m_fx->path(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(m_exportDir));
        // The statement settings name the store and give its number and telephone; the address is the
        // business site's.
        m_window = &m_fx->openWindow(m_db.path, QStringLiteral("KIVOII.exe"),
                                     QStringLiteral("[Export]\nFolder=%1\n[Statement]\nStoreName=한빛문구 본점\n"
                                                    "BusinessNumber=123-45-67890\nTelephone=02-123-4567\n")
                                         .arg(m_exportDir));
    }

    // Also drops the saveAnswer a test may have set, so it cannot reach the next test. It captures
    // the test object and would otherwise redirect a later save.
    void cleanup() { m_fx.reset(); }

    void salesDetailStatementAsPdf()
    {
        SalesDetailTab& sales = *m_window->salesDetailTab();
        m_window->pgGR->setCurrentWidget(&sales);
        sales.dtFDate->setDate(QDate(2024, 3, 1));
        sales.dtTDate->setDate(QDate(2024, 3, 31));
        // Only the start of the name is typed. Return makes the tab find 가나상회, whose full name the
        // proposed file name must then carry.
        WindowFixture::commitText(sales.txtBuyerNm3, QStringLiteral("가나상"));
        QTest::keyClick(sales.txtBuyerNm3, Qt::Key_Return);
        QTest::mouseClick(sales.btnPdfDetail, Qt::LeftButton);

        // No saveAnswer is set here, so the file is expected at the very path the window proposed.
        QCOMPARE(m_fx->saves.size(), 1);
        const QString path = QDir(m_exportDir).filePath(QStringLiteral("매출상세 가나상회 2024-03-01~2024-03-31.pdf"));
        QCOMPARE(m_fx->saves.first().proposedPath, path);
        QVERIFY2(QFileInfo::exists(path), qPrintable(status()));
        QVERIFY2(status().contains(QStringLiteral("PDF로 저장했습니다")), qPrintable(status()));

        // The expected amounts belong together: 150,000 opening, plus 50,000 sales, less 5,000
        // returned, 17,000 cash, 3,000 by bank and a 1,000 coupon, leaves 174,000.
        const QString text = pdfText(path);
        for (const QString& expected : {QStringLiteral("한빛문구 본점"), QStringLiteral("(04524) 서울특별시 중구 세종대로 110 1층"),
                                        QStringLiteral("사업자등록번호 123-45-67890"), QStringLiteral("전화 02-123-4567"),
                                        QStringLiteral("매출상세"), QStringLiteral("가나상회"),
                                        QStringLiteral("2024-03-01 ~ 2024-03-31"), QStringLiteral("전잔금: 150,000"),
                                        QStringLiteral("지우개"), QStringLiteral("(계좌정리)"), QStringLiteral("현미수금: 174,000"),
                                        QStringLiteral("합계"), QStringLiteral("50,000"),
                                        QStringLiteral("출력일 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text.right(1200)));

        // The page number's blanks do not come back from the PDF; its digits do.
        QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("1/1")));

        QSize size;
        const double ink = inkOfFirstPage(path, &size);
        // Between 0.2 and 30 percent of the page must be dark, so an empty page, a blackened one
        // and the -1 of a failed conversion are all refused.
        QVERIFY2(ink > 0.002 && ink < 0.3, qPrintable(QString::number(ink)));
        QVERIFY2(size.width() > size.height(), "A4 landscape");
    }

    void ledgerStatementOverPages()
    {
        // Enough dates for more than one page.
        QString sql;
        // Sixty days from 2024-05-01 end on 2024-06-29. Each adds one sale of 1,000 with nothing
        // collected, so 60,000 of the closing 69,000 comes from here. The day within the voucher
        // number keeps the numbers distinct.
        for (int d = 0; d < 60; ++d) {
            const QDate day = QDate(2024, 5, 1).addDays(d);
            const QString jpno = day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-00077-00001");
            sql += QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, ILJA, MCGB, JPGB, BUYERCD, BUYERNM, SALEAMT, BPAMT, TOTALAMT, "
                                  "IGCASH, IGCARD, IGCP1, IGCP2, JPNY) VALUES ('%1', '%2', 'SM', 'MJMC', 'C200', '다라상회', 1000, 0, "
                                  "1000, 0, 0, 0, 0, '소매');\n")
                       .arg(jpno, day.toString(QStringLiteral("yyyy-MM-dd")));
        }
        testdb::run(m_db, sql);
        LedgerTab& ledger = *m_window->ledgerTab();
        WindowFixture::commitText(ledger.txtBuyerNm, QStringLiteral("다라상"));
        QTest::keyClick(ledger.txtBuyerNm, Qt::Key_Return);
        QCOMPARE(ledger.txtBuyerNm->text(), QStringLiteral("(C200)다라상회"));
        // The answer has no extension, yet the file is looked for as 원장.pdf: saving has to add it.
        m_fx->saveAnswer = [this](const SaveDialog::Request&) { return QDir(m_exportDir).filePath(QStringLiteral("원장")); };
        QTest::mouseClick(ledger.btnPdfMIMC, Qt::LeftButton);
        const QString path = QDir(m_exportDir).filePath(QStringLiteral("원장.pdf"));
        QVERIFY2(QFileInfo::exists(path), qPrintable(status()));
        // The proposal is recorded even though the answer names another file. No dates are entered
        // in this test, so the period in the name is the tab's own.
        QVERIFY2(m_fx->saves.first().proposedPath.endsWith(QStringLiteral("거래처 원장 (C200)다라상회 2024-02-01~2024-06-29.pdf")),
                 qPrintable(m_fx->saves.first().proposedPath));

        const QString text = pdfText(path);
        for (const QString& expected : {QStringLiteral("거래처 원장"), QStringLiteral("(C200)다라상회"), QStringLiteral("현미수금: 69,000"),
                                        QStringLiteral("2024-06-29"), QStringLiteral("69,000")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text.right(1200)));
        const QString packed = QString(text).remove(QLatin1Char(' '));
        // The sixty rows must fill exactly two pages. The count below depends on that: the heading
        // once on each page, and once more in the closing balance.
        QVERIFY(packed.contains(QStringLiteral("1/2")) && packed.contains(QStringLiteral("2/2")));
        // The headers again on the second page.
        QCOMPARE(text.count(QStringLiteral("현미수금")), 2 + 1);
    }

    void withoutALedgerNothingIsPrinted()
    {
        // No partner has been chosen in this new window, so the click must end in a message before
        // any save request is made.
        QTest::mouseClick(m_window->ledgerTab()->btnPdfMIMC, Qt::LeftButton);
        QVERIFY(m_fx->saves.isEmpty());
        QCOMPARE(status(), QStringLiteral("인쇄할 원장이 없습니다."));
    }
};

// The windows need the QApplication that QTEST_MAIN creates. The .moc include follows because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(StatementWindowTest)
#include "StatementWindowTest.moc"
