/*
 * Drives the main window with simulated clicks and key presses, then checks the grids, the status
 * line, the request the HTTP server received and the rows left in the database. The two databases
 * and the server are made once for the run, while the window is built anew before each test and
 * each data row. The server's mode and reply are also set back then, so a test may change them
 * freely. Rows in the shared Firebird database must stay as inserted, because later tests expect
 * them, so tests whose save succeeds there create a database of their own. Dialog tests queue
 * their actions first and then trigger the menu action, which returns only after the dialog has
 * closed.
 */
#include "LoopbackHttp.h"
#include "TSqlCheck.h"
#include "TestDb.h"
#include "WindowFixture.h"

#include "address/AddressSql.h"
#include "address/AddressTab.h"
#include "address/AddressTexts.h"
#include "address/SysSujForm.h"
#include "app/MainWindow.h"
#include "core/Cp949.h"
#include "core/FocusColour.h"
#include "core/GridModel.h"
#include "core/SharedState.h"
#include "core/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Holds a slash, a plus and equals signs, characters that must be percent-encoded in a query
// string. The request line expected in postalSearchFillsTheGrid depends on them.
const QString kKey = QStringLiteral("Zx9/Kq+Ab==");

// Builds the service's XML reply with the given number of addresses. 0 gives a well-formed reply
// without any address element, which is a successful search with no result, not a failure.
QByteArray addressReply(int addresses)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NewAddressListResponse>"
                                 "<cmmMsgHeader><successYN>Y</successYN></cmmMsgHeader>");
    // One arg() call fills every %1 in the text, so i = 2 gives postal code 48092 and a lot number
    // ending in 122. The tests rely on these numbers to tell the rows apart.
    for (int i = 1; i <= addresses; ++i)
        xml += QStringLiteral("<newAddressList><zipNo>4809%1</zipNo><lnmAdres>부산광역시 해운대구 해운대로 %1 (우동)</lnmAdres>"
                              "<rnAdres>부산광역시 해운대구 우동 12%1</rnAdres></newAddressList>")
                   .arg(i);
    // The bytes must be UTF-8, as the XML declaration at the start of the text says.
    return (xml + QStringLiteral("</NewAddressListResponse>")).toUtf8();
}

// The partners of both layouts: a member, a sales customer and a purchase supplier whose names hold
// "김", and one of each kind that does not.
const char* kFirebirdRows =
    "INSERT INTO MBR_MEMBER (MBRCD, MBRNM, ZIPCODE, ADDRUP, ADDRDN) VALUES ('M1', '김회원', '612-020', '부산 해운대구 우동', '123-4번지');\n"
    "INSERT INTO MBR_MEMBER (MBRCD, MBRNM, ADDRUP) VALUES ('M2', '박회원', '서울 중구');\n"
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, ZIPCODE, ADDRUP) VALUES ('C1', '김매출', '100-011', '서울 중구 명동 1번지');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, ADDRDN) VALUES ('S1', '김매입', '2층');\n"
    "INSERT INTO SYS_SUJ (SUJCD, SUJNM, ZIPCODE, ADDRUP, ADDRDN) VALUES ('A', '본점', '612-020', '부산 해운대구', '우동 1');\n"
    "INSERT INTO SYS_SUJ (SUJCD, SUJNM, ZIPCODE, ADDRUP, ADDRDN) VALUES ('B', '지점', '100-011', '서울 중구', '명동 2');\n";
// The same partners under the SQL Server layout's column names (MemberID, Name, ZipNo). M1's
// ADDRUP ends with a blank because this layout joins the two parts directly; without it the shown
// address would run together.
const char* kStandInRows =
    "INSERT INTO MBR_MEMBER (MemberID, Name, ZipNo, ADDRUP, ADDRDN) VALUES ('M1', '김회원', '612-020', '부산 해운대구 우동 ', '123-4번지');\n"
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, ZipNo, ADDRUP) VALUES ('C1', '김매출', '100-011', '서울 중구 명동');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, ADDRDN) VALUES ('S1', '김매입', '2층');\n"
    "INSERT INTO SYS_SUJ (SUJ, ZipNo, ADDRUP, ADDRDN) VALUES ('A', '612-020', '부산 해운대구', '우동 1');\n";

} // namespace

// The road-name address tab and the business-site dialog end to end: the partner search by kind, the
// base address, the postal search against an HTTP server on loopback, saving on both back ends.
class AddressWindowTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests that only read or whose save is refused or never made.
    FirebirdTarget m_db;
    // A Firebird database with the SQL Server table layout. Only sqlServerForms opens it, and it
    // changes M1 there.
    FirebirdTarget m_standIn;
    std::unique_ptr<LoopbackHttp> m_http;
    std::unique_ptr<WindowFixture> m_fx;
    // Owned by m_fx and valid only until the fixture is reset; openWindow() sets it again.
    TcontMIMC* m_window = nullptr;

    // Goes through m_window at each call, so it follows a reopened window. A reference kept across
    // openWindow() would dangle.
    AddressTab& tab() { return *m_window->addressTab(); }
    GridModel& partners() { return *tab().sgCustomModel; }
    GridModel& zips() { return *tab().sgZipModel; }
    QString status() const { return m_window->statusBar()->currentMessage(); }

    // Replaces the current window with one on the given database, its postal search pointed at the
    // loopback server. The time-out is in seconds. Tests call it again when they need another
    // database or time-out than init() gave them.
    void openWindow(const FirebirdTarget& db, int postalTimeout = 10)
    {
        // The old fixture must be gone before the new one is built. With the assignment alone,
        // make_unique would construct the second fixture while the first still lived.
        m_fx.reset();
        m_fx = std::make_unique<WindowFixture>();
        m_window = &m_fx->openWindow(db.path, QStringLiteral("KIVOII.exe"),
                                     QStringLiteral("[Postal]\r\nHost=127.0.0.1\r\nPort=%1\r\nServiceKey=%2\r\nTimeout=%3\r\n")
                                         .arg(m_http->port())
                                         .arg(kKey)
                                         .arg(postalTimeout));
        // The address tab must be the current page, or the simulated clicks would go to widgets
        // that are not shown.
        m_window->pgGR->setCurrentWidget(m_window->TabSheet3);
    }

    // Opens the connection and then switches the back end. Both are needed:
    // businessSiteFailuresAreShown sets the kind alone to get a back end without a connection.
    void useStandIn()
    {
        m_fx->dm().OpenSqlServerStandIn(m_standIn);
        m_window->sharedState().setBackendKind(backend::SqlServer);
    }

    // Kind is the index in the combo box: 0 all, 1 sales customers, 2 purchase suppliers, 3
    // members. Return starts the search, and callers read the grid straight afterwards without
    // waiting.
    void findPartners(int kind, const QString& text)
    {
        tab().cbCustom->setCurrentIndex(kind);
        tab().txtCustom->clear();
        WindowFixture::commitText(tab().txtCustom, text);
        QTest::keyClick(tab().txtCustom, Qt::Key_Return);
    }

    // Codes in grid order. The loop starts at 1 because row 0 holds the captions, so position n in
    // the list is grid row n + 1.
    QStringList partnerCodes()
    {
        QStringList codes;
        for (int r = 1; r < partners().rowCount(); ++r)
            codes << partners().cell(0, r);
        return codes;
    }

    // Chooses a partner by a real click on its row, so the tab's own click handling runs and fills
    // the base address.
    void choosePartner(const QString& code)
    {
        for (int r = 1; r < partners().rowCount(); ++r) {
            if (partners().cell(0, r) == code) {
                // The view's model does not count the caption row: grid row 1 is model row 0,
                // hence r - 1.
                const QRect cell = tab().sgCustom->visualRect(partners().index(r - 1, 1));
                QTest::mouseClick(tab().sgCustom->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
        // QFAIL marks the test as failed but returns only from this helper; the calling test runs
        // on to its next check.
        QFAIL("partner not listed");
    }

    // Clicks 조회 of the postal search and waits for its end.
    bool findZip()
    {
        // wait() counts only signals that arrive while it waits, so true means the search ended
        // after the click had returned. It gives false after 20 seconds without an end.
        QSignalSpy done(&tab(), &AddressTab::postalSearchFinished);
        QTest::mouseClick(tab().btnFindZip, Qt::LeftButton);
        return done.wait(20000);
    }

    QStringList row(GridModel& grid, int r) { return grid.rowTexts(r); }

    // First row of a query on the Firebird connection; the query must return at least one row.
    QStringList stored(const QString& sql) { return m_fx->dm().query(DbLink::IB_Connection1, sql).rows.at(0); }

    // Runs `act` once the dialog is up, from inside its own event loop.
    template <typename Act>
    void whenDialogOpens(Act act)
    {
        // Call this before triggering the menu action, which blocks while the dialog is open; the
        // zero timer then fires inside the dialog's loop. `act` has to end the dialog, or the
        // trigger never returns. Locals it captures by reference stay valid because the test
        // function is still waiting in the trigger.
        QTimer::singleShot(0, m_window, [act] {
            auto* dialog = qobject_cast<TSYS_SUJ*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(*dialog);
        });
    }

private slots:
    void initTestCase()
    {
        m_http = std::make_unique<LoopbackHttp>();
        m_db = testdb::create(QStringLiteral("addresswindow"));
        testdb::run(m_db, QString::fromUtf8(kFirebirdRows));
        // A different script creates this schema, with the table and column names the SQL Server
        // statements use.
        m_standIn = testdb::create(QStringLiteral("addressstandin"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(m_standIn, QString::fromUtf8(kStandInRows));
    }

    void init()
    {
        // A test before this one may have left the server closing connections or staying silent.
        m_http->setMode(LoopbackHttp::Mode::Reply);
        m_http->setReply(200, addressReply(2));
        openWindow(m_db);
    }

    // Destroys the window before the next test, and before databases that a test body declared are
    // used again by name.
    void cleanup() { m_fx.reset(); }

    void partnerSearchByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        // The expected order is that of the names, not of the codes: 김매입, 김매출, 김회원 gives S1, C1,
        // M1, while sorting by code would put C1 first.
        QTest::newRow("전체, by name") << 0 << QStringList{"S1", "C1", "M1"};
        QTest::newRow("매출처") << 1 << QStringList{"C1"};
        QTest::newRow("매입처") << 2 << QStringList{"S1"};
        QTest::newRow("회원") << 3 << QStringList{"M1"};
    }

    void partnerSearchByKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        // The stored names have no blanks around 김, so the rows are found only if the typed text
        // is trimmed first.
        findPartners(kind, QStringLiteral(" 김 "));
        QCOMPARE(partnerCodes(), codes);
        QCOMPARE(row(partners(), 0), (QStringList{"코드", "회원/거래처", "구분", "우편번호", "주소"}));
        QVERIFY(tab().btnFind->isEnabled());
    }

    // Checks how the two address parts are joined for display and what a click puts into the
    // postal search box. The box gets the address without a closing 번지: "123-4번지" becomes "123-4".
    void partnerRowsAndBaseAddress()
    {
        findPartners(0, QStringLiteral("김"));
        // Firebird: the parts with a blank between, a missing part empty.
        QCOMPARE(row(partners(), 1), (QStringList{"S1", "김매입", "매입처", "", " 2층"}));
        // The joining blank stays even where ADDRDN is missing, so this address ends with one. The
        // base address below must therefore lose both that blank and the 번지 before it.
        QCOMPARE(row(partners(), 2), (QStringList{"C1", "김매출", "매출처", "100-011", "서울 중구 명동 1번지 "}));
        QCOMPARE(row(partners(), 3), (QStringList{"M1", "김회원", "회원", "612-020", "부산 해운대구 우동 123-4번지"}));
        choosePartner(QStringLiteral("M1"));
        QCOMPARE(tab().txtAdd->text(), QStringLiteral("부산 해운대구 우동 123-4"));
        choosePartner(QStringLiteral("C1"));
        QCOMPARE(tab().txtAdd->text(), QStringLiteral("서울 중구 명동 1"));

        // The boxes that take Korean ask for Hangul when clicked.
        for (QLineEdit* box : {tab().txtCustom, tab().txtAdd, tab().txtAddAddr}) {
            // Set back to another value for each box, so that "hangul" can only come from the
            // click on that very box.
            m_window->setProperty("imeMode", QStringLiteral("alpha"));
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(m_window->property("imeMode").toString(), QStringLiteral("hangul"));
        }

        // A search that finds nothing leaves the list as it was.
        findPartners(0, QStringLiteral("없는이름"));
        QCOMPARE(partnerCodes(), (QStringList{"S1", "C1", "M1"}));
        QCOMPARE(status(), QStringLiteral("찾는 자료가 없습니다"));
    }

    void postalSearchFillsTheGrid()
    {
        tab().txtAdd->setText(QStringLiteral("우동 123"));
        tab().rbRoad->setChecked(true);
        QVERIFY(findZip());
        // Pins the encoding of the query: the text as UTF-8 percent bytes, its blank as +, and the
        // key's slash, plus and equals signs as %2F, %2B and %3D. A plus sent bare would be read
        // as a blank and spoil the key.
        QCOMPARE(m_http->lastRequestLine(),
                 QByteArray("GET /postal/retrieveNewAdressService/retrieveNewAdressService/getNewAddressList"
                            "?ServiceKey=Zx9%2FKq%2BAb%3D%3D&srchwrd=%EC%9A%B0%EB%8F%99+123&searchSe=road HTTP/1.1"));
        QCOMPARE(m_http->lastHeader("Content-Type"), QByteArray("application/json"));
        // The caption row and two addresses.
        QCOMPARE(zips().rowCount(), 3);
        QCOMPARE(row(zips(), 0), (QStringList{"우편번호", "도로명주소", "지번주소"}));
        QCOMPARE(row(zips(), 1), (QStringList{"48091", "부산광역시 해운대구 해운대로 1 (우동)", "부산광역시 해운대구 우동 121"}));
        QCOMPARE(row(zips(), 2), (QStringList{"48092", "부산광역시 해운대구 해운대로 2 (우동)", "부산광역시 해운대구 우동 122"}));
        // The first address is selected and the grid has the focus, so 변경 can follow without
        // another click in the list.
        QCOMPARE(tab().sgZip->row(), 1);
        QCOMPARE(QApplication::focusWidget(), tab().sgZip);
        QVERIFY(tab().btnFindZip->isEnabled());

        // A reply without addresses leaves the caption row alone.
        m_http->setReply(200, addressReply(0));
        tab().rbDistrict->setChecked(true);
        QVERIFY(findZip());
        // The blank after "dong" is the one before HTTP/1.1, so the check covers the whole value
        // and its place as the last parameter.
        QVERIFY(m_http->lastRequestLine().contains("&searchSe=dong "));
        // The two addresses of the first search must be gone, unlike the partner search, which
        // keeps its old list when nothing is found.
        QCOMPARE(zips().rowCount(), 1);
        QCOMPARE(row(zips(), 0), (QStringList{"우편번호", "도로명주소", "지번주소"}));
        QVERIFY(m_fx->boxes.isEmpty());
    }

    // Three ways to fail: an HTTP error status, a 200 whose body is not XML, and a connection
    // closed without a reply.
    void postalFailuresKeepTheGridAndTheKey_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << int(LoopbackHttp::Mode::Reply) << 500 << QByteArray("<fault/>");
        QTest::newRow("not xml") << int(LoopbackHttp::Mode::Reply) << 200 << QByteArray("SERVICE ERROR");
        QTest::newRow("closed") << int(LoopbackHttp::Mode::Close) << 0 << QByteArray();
    }

    void postalFailuresKeepTheGridAndTheKey()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        tab().txtAdd->setText(QStringLiteral("우동"));
        // A successful search comes first, so there are rows that the failing one could wrongly
        // clear.
        QVERIFY(findZip());
        const QStringList before = row(zips(), 2);
        m_http->setMode(LoopbackHttp::Mode(mode));
        m_http->setReply(status, body);
        QVERIFY(findZip());
        QCOMPARE(m_fx->boxes.size(), 1);
        // Box text, caption and status line are joined so that one search covers every place where
        // the failure is shown.
        const QString shown = m_fx->boxes.at(0).text + m_fx->boxes.at(0).caption + this->status();
        QVERIFY2(shown.startsWith(QStringLiteral("우편번호 검색 실패: ")), qPrintable(shown));
        // Both pieces of the key consist of letters and digits only, which percent-encoding leaves
        // as they are. The check thus finds the key in raw and in encoded form.
        for (const char* trace : {"Zx9", "Kq"})
            QVERIFY2(!shown.contains(QLatin1String(trace)), qPrintable(shown));
        QCOMPARE(zips().rowCount(), 3);
        QCOMPARE(row(zips(), 2), before);
        QVERIFY(tab().btnFindZip->isEnabled());
    }

    // A server that never answers: "조회" waits disabled, the window goes on working, and the search
    // ends with the time-out.
    void silentServerTimesOutWithoutFreezing()
    {
        // Reopens the window with a time-out of 1 second in place of the usual 10.
        openWindow(m_db, 1);
        m_http->setMode(LoopbackHttp::Mode::Silent);
        tab().txtAdd->setText(QStringLiteral("우동"));
        QSignalSpy done(&tab(), &AddressTab::postalSearchFinished);
        const qsizetype requestsBefore = m_http->requests.size();
        QTest::mouseClick(tab().btnFindZip, Qt::LeftButton);
        QVERIFY(!tab().btnFindZip->isEnabled());
        QVERIFY(done.isEmpty());
        // Runs the event loop until the request has reached the server, so the search is known to
        // be under way before the partner search starts.
        QTRY_COMPARE(m_http->requests.size(), requestsBefore + 1);
        // The partner search still runs while the postal search waits.
        findPartners(3, QStringLiteral("김"));
        QCOMPARE(partnerCodes(), QStringList{"M1"});
        // Still no end signal: the partner search finished during the wait for the server, not
        // after the time-out.
        QVERIFY(done.isEmpty());
        QVERIFY(done.wait(20000));
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(m_fx->boxes.at(0).text, QStringLiteral("우편번호 검색 실패: 우편번호 검색 서버가 1초 안에 응답하지 않았습니다"));
        QVERIFY(tab().btnFindZip->isEnabled());
    }

    // The road address is split at its first bracket. What stands before it goes to ADDRUP; the
    // bracket and the extra text, joined by one blank, go to ADDRDN.
    void savingSplitsAndChoosesTheTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        QTest::addColumn<QString>("shown");
        // No part begins or ends with a blank: the address reads with single blanks when shown.
        QTest::newRow("member, with (") << "M1" << "MBR_MEMBER" << "MBRCD" << "부산광역시 해운대구 해운대로 1 (우동)" << " 101호 "
                                        << "부산광역시 해운대구 해운대로 1" << "(우동) 101호"
                                        << "부산광역시 해운대구 해운대로 1 (우동) 101호";
        QTest::newRow("member, with ( and no extra") << "M1" << "MBR_MEMBER" << "MBRCD" << "부산광역시 해운대구 해운대로 1 (우동)" << ""
                                                     << "부산광역시 해운대구 해운대로 1" << "(우동)" << "부산광역시 해운대구 해운대로 1 (우동)";
        // With neither a bracket nor extra text the second part is empty, and the shown address
        // must not gain a blank at its end.
        QTest::newRow("customer, without ( and extra") << "C1" << "BAS_MCBUYER" << "BUYERCD" << "서울특별시 중구 명동길 14" << ""
                                                       << "서울특별시 중구 명동길 14" << "" << "서울특별시 중구 명동길 14";
        // Brackets inside brackets: the split is at the first one, so "(동성로2가(가))" stays whole and
        // "2층" follows it after one blank.
        QTest::newRow("supplier, ( twice") << "S1" << "BAS_MIBUYER" << "BUYERCD" << "대구 중구 동성로 2 (동성로2가(가))" << "2층"
                                           << "대구 중구 동성로 2" << "(동성로2가(가)) 2층" << "대구 중구 동성로 2 (동성로2가(가)) 2층";
    }

    void savingSplitsAndChoosesTheTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, road);
        QFETCH(QString, extra);
        QFETCH(QString, up);
        QFETCH(QString, down);
        QFETCH(QString, shown);
        // Each data row saves, so each gets a fresh database and finds the original partners in
        // it.
        const FirebirdTarget db = testdb::create(QStringLiteral("addresssave"));
        testdb::run(db, QString::fromUtf8(kFirebirdRows));
        openWindow(db);
        // Every member, customer and supplier in one list. The order by code is fixed and a save
        // leaves codes alone, so the lists before and after can be compared by position.
        const QString everyone = QStringLiteral(
            "SELECT MBRCD, ZIPCODE, ADDRUP, ADDRDN FROM MBR_MEMBER UNION ALL SELECT BUYERCD, ZIPCODE, ADDRUP, ADDRDN FROM BAS_MCBUYER "
            "UNION ALL SELECT BUYERCD, ZIPCODE, ADDRUP, ADDRDN FROM BAS_MIBUYER ORDER BY 1");
        const auto before = m_fx->dm().query(DbLink::IB_Connection1, everyone).rows;

        findPartners(0, QStringLiteral("김"));
        choosePartner(code);
        // The address is put into the grid by hand, without a search: row 0 is the caption and row
        // 1 the address to save.
        zips().setRowCount(2);
        zips().setCell(0, 1, QStringLiteral("48094"));
        zips().setCell(1, 1, road);
        tab().sgZip->setRow(1);
        WindowFixture::commitText(tab().txtAddAddr, extra);
        QTest::mouseClick(tab().btnChange, Qt::LeftButton);

        const QString where = QStringLiteral(" FROM %1 WHERE %2 = '%3'").arg(table, key, code);
        QCOMPARE(stored(QStringLiteral("SELECT ZIPCODE, ADDRUP, ADDRDN") + where), (QStringList{"48094", up, down}));
        // The bytes as the store product reads them: code page 949.
        const QByteArray raw = testdb::rawOutput(db, QStringLiteral("SELECT ADDRUP") + where + QLatin1Char(';'));
        QVERIFY2(raw.contains(QByteArray::fromStdString(cp949::encode(up.trimmed()))), raw.constData());
        // Nobody else changed.
        const auto after = m_fx->dm().query(DbLink::IB_Connection1, everyone).rows;
        // The list has four partners, M1, M2, C1 and S1. Exactly one may differ; a save with too
        // wide a condition would raise the count.
        int changed = 0;
        for (size_t i = 0; i < after.size(); ++i)
            changed += after.at(i) == before.at(i) ? 0 : 1;
        QCOMPARE(changed, 1);
        // The grid shows the saved address and postal code, and the status line says it was saved.
        QCOMPARE(partners().cell(3, tab().sgCustom->row()), QStringLiteral("48094"));
        QCOMPARE(partners().cell(4, tab().sgCustom->row()), shown);
        QCOMPARE(status(), QStringLiteral("저장했습니다"));
        // Searched again, the address reads as the grid showed it.
        findPartners(0, QStringLiteral("김"));
        // A new search joins the parts with a blank even when the second is empty, so the end is
        // trimmed before comparing. The + 1 skips the caption row, which partnerCodes() leaves
        // out.
        QCOMPARE(partners().cell(4, partnerCodes().indexOf(code) + 1).trimmed(), shown);
    }

    // A save the database turns down must leave both the grid and the stored row at the old
    // address; the grid may not show what was never written.
    void refusedSaveIsReported()
    {
        findPartners(3, QStringLiteral("김"));
        choosePartner(QStringLiteral("M1"));
        zips().setRowCount(2);
        zips().setCell(0, 1, QStringLiteral("123456789012345678901234"));  // longer than the column
        zips().setCell(1, 1, QStringLiteral("부산광역시 해운대구 해운대로 1"));
        tab().sgZip->setRow(1);
        QTest::mouseClick(tab().btnChange, Qt::LeftButton);
        QVERIFY2(status().startsWith(QStringLiteral("주소 저장 실패: ")), qPrintable(status()));
        QCOMPARE(partners().cell(4, 1), QStringLiteral("부산 해운대구 우동 123-4번지"));
        QCOMPARE(stored(QStringLiteral("SELECT ADDRUP FROM MBR_MEMBER WHERE MBRCD = 'M1'")), QStringList{"부산 해운대구 우동"});
    }

    // The caption row is no address: with nothing found, 변경 writes nothing.
    void captionRowIsNotSaved()
    {
        findPartners(3, QStringLiteral("김"));
        choosePartner(QStringLiteral("M1"));
        // An empty reply leaves only the caption row, so there is no address row that 변경 could
        // take.
        m_http->setReply(200, addressReply(0));
        QVERIFY(findZip());
        QTest::mouseClick(tab().btnChange, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("SELECT ZIPCODE, ADDRUP FROM MBR_MEMBER WHERE MBRCD = 'M1'")),
                 (QStringList{"612-020", "부산 해운대구 우동"}));
        QCOMPARE(status(), QStringLiteral("저장할 도로명 주소를 아래 목록에서 먼저 고르십시오 (우편번호 조회 후)"));
    }

    // "변경" before a partner is chosen says so and writes nothing.
    void changeWithoutAPartnerSaysWhy()
    {
        openWindow(m_db);
        // A complete address is ready and selected, so the missing partner is the only thing that
        // can stop the save.
        zips().setRowCount(2);
        zips().setCell(0, 1, QStringLiteral("48094"));
        zips().setCell(1, 1, QStringLiteral("부산광역시 해운대구 해운대로 1 (우동)"));
        tab().sgZip->setRow(1);
        QTest::mouseClick(tab().btnChange, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("변경할 거래처를 위 목록에서 먼저 고르십시오"));
        QCOMPARE(stored(QStringLiteral("SELECT ZIPCODE FROM MBR_MEMBER WHERE MBRCD = 'M1'")), QStringList{"612-020"});
    }

    // Without a postal host the tab says so, and where it is set, whenever it is shown; the search
    // then sends nothing.
    void missingPostalHostIsSaidOnTheTab()
    {
        m_fx.reset();
        m_fx = std::make_unique<WindowFixture>();
        // Opened by hand because openWindow() always writes a Host line, and this test needs the
        // setting to be absent.
        m_window = &m_fx->openWindow(m_db.path, QStringLiteral("KIVOII.exe"), QStringLiteral("[Postal]\r\nServiceKey=%1\r\n").arg(kKey));
        // Leaving the tab and coming back makes it be shown anew, which is when the note has to
        // appear.
        m_window->pgGR->setCurrentWidget(m_window->TabSheet1);
        m_window->pgGR->setCurrentWidget(m_window->TabSheet3);
        QTRY_VERIFY(tab().lbPostalHost->isVisible());
        QVERIFY(tab().lbPostalHost->text().contains(QStringLiteral("환경설정")));
        QVERIFY(tab().lbPostalHost->text().contains(QStringLiteral("KivoAdd.ini의 [Postal] Host")));
        // The server counts requests over the whole run, so the check compares with the count
        // taken just before the click.
        const qsizetype requests = m_http->requests.size();
        tab().txtAdd->setText(QStringLiteral("우동 123"));
        QTest::mouseClick(tab().btnFindZip, Qt::LeftButton);
        QCOMPARE(status(), address_text::noPostalHost());
        QCOMPARE(m_http->requests.size(), requests);
        QVERIFY(tab().btnFindZip->isEnabled());

        // With a host the note is gone.
        openWindow(m_db);
        QVERIFY(!tab().lbPostalHost->isVisible());
    }

    void sqlServerForms()
    {
        const QStringList problems = tsqlSyntaxErrors(address_sql::sqlServerStatements());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        useStandIn();
        findPartners(0, QStringLiteral("김"));
        // SQL Server: the parts joined directly, a missing part empty.
        QCOMPARE(row(partners(), 1), (QStringList{"S1", "김매입", "매입처", "", "2층"}));
        QCOMPARE(row(partners(), 2), (QStringList{"C1", "김매출", "매출처", "100-011", "서울 중구 명동"}));
        QCOMPARE(row(partners(), 3), (QStringList{"M1", "김회원", "회원", "612-020", "부산 해운대구 우동 123-4번지"}));
        findPartners(3, QStringLiteral("김"));
        QCOMPARE(partnerCodes(), QStringList{"M1"});
        choosePartner(QStringLiteral("M1"));
        QCOMPARE(tab().txtAdd->text(), QStringLiteral("부산 해운대구 우동 123-4"));

        QVERIFY(findZip());
        // The second address, 48092, rather than the one selected after the search, so the save
        // must follow the chosen row.
        tab().sgZip->setRow(2);
        WindowFixture::commitText(tab().txtAddAddr, QStringLiteral("3층"));
        QTest::mouseClick(tab().btnChange, Qt::LeftButton);
        // SQL Server's programs join the parts directly: the first keeps one blank at its end.
        QCOMPARE(m_fx->dm().query(DbLink::ZCon, QStringLiteral("SELECT ZipNo, ADDRUP, ADDRDN FROM MBR_MEMBER WHERE MemberID = 'M1'")).rows.at(0),
                 (QStringList{"48092", "부산광역시 해운대구 해운대로 2 ", "(우동) 3층"}));
        QCOMPARE(partners().cell(4, 1), QStringLiteral("부산광역시 해운대구 해운대로 2 (우동) 3층"));
        QCOMPARE(partners().cell(3, 1), QStringLiteral("48092"));
        findPartners(3, QStringLiteral("김"));
        QCOMPARE(partners().cell(4, 1), QStringLiteral("부산광역시 해운대구 해운대로 2 (우동) 3층"));
    }

    // The business-site dialog: the first row only, trimmed boxes, an emptied box writes an empty text.
    void businessSiteApply()
    {
        const FirebirdTarget db = testdb::create(QStringLiteral("addresssite"));
        testdb::run(db, QString::fromUtf8(kFirebirdRows));
        openWindow(db);
        QStringList shown;
        QString caption;
        QColor focusedBase;
        QVariant ime;
        whenDialogOpens([&](TSYS_SUJ& d) {
            caption = d.windowTitle();
            ime = d.property("imeMode");
            // The window is activated and pending events are processed before the palette is read,
            // because the focus colour is set only once the focus has really arrived.
            d.activateWindow();
            d.txtAddrup->setFocus();
            QApplication::processEvents();
            focusedBase = d.txtAddrup->palette().color(QPalette::Base);
            shown = {d.txtZipcode->text(), d.txtAddrup->text(), d.txtAddrdn->text()};
            d.txtZipcode->setText(QStringLiteral(" 48094 "));
            d.txtAddrup->setText(QStringLiteral("부산광역시 해운대구 해운대로 1  "));
            d.txtAddrdn->clear();
            QTest::mouseClick(d.btnSearchMB, Qt::LeftButton);
        });
        // Returns after the dialog has closed, so the captured values are filled in by now. They
        // are compared here because a failed check inside the lambda would leave it before the
        // closing click, and this call would not return.
        m_window->N2->trigger();
        QCOMPARE(caption, QStringLiteral("사업장 주소 변경"));
        QCOMPARE(ime.toString(), QStringLiteral("hangul"));
        QCOMPARE(focusedBase, FocusBackground);
        QCOMPARE(shown, (QStringList{"612-020", "부산 해운대구", "우동 1"}));
        // The CASE column tells an empty text from NULL, which the address column alone may not
        // show. Site B is read as well, to prove that only the first row was written.
        QCOMPARE(m_fx->dm().query(DbLink::IB_Connection1, QStringLiteral("SELECT SUJCD, ZIPCODE, ADDRUP, ADDRDN, CASE WHEN ADDRDN IS NULL THEN 'null' ELSE 'text' END FROM SYS_SUJ ORDER BY 1")).rows,
                 (std::vector<QStringList>{{"A", "48094", "부산광역시 해운대구 해운대로 1", "", "text"},
                                           {"B", "100-011", "서울 중구", "명동 2", "text"}}));
        QVERIFY(m_fx->boxes.isEmpty());
    }

    void businessSiteCancelWritesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("취 소") << false;
        QTest::newRow("close box") << true;
    }

    void businessSiteCancelWritesNothing()
    {
        QFETCH(bool, closeBox);
        const QString site = QStringLiteral("SELECT SUJCD, ZIPCODE, ADDRUP, ADDRDN FROM SYS_SUJ ORDER BY 1");
        const auto before = m_fx->dm().query(DbLink::IB_Connection1, site).rows;
        // Without this flag the test would also pass if the dialog never opened, since unchanged
        // rows are all it checks otherwise.
        bool seen = false;
        whenDialogOpens([&](TSYS_SUJ& d) {
            seen = true;
            d.txtAddrup->setText(QStringLiteral("바뀐 주소"));
            if (closeBox)
                d.close();
            else
                QTest::mouseClick(d.NxButton1, Qt::LeftButton);
        });
        m_window->N2->trigger();
        QVERIFY(seen);
        QCOMPARE(m_fx->dm().query(DbLink::IB_Connection1, site).rows, before);
    }

    // A write the database refuses, or a read without a connection, reaches the error box; nothing
    // is written.
    void businessSiteFailuresAreShown()
    {
        const QString site = QStringLiteral("SELECT SUJCD, ZIPCODE, ADDRUP, ADDRDN FROM SYS_SUJ ORDER BY 1");
        const auto before = m_fx->dm().query(DbLink::IB_Connection1, site).rows;
        whenDialogOpens([](TSYS_SUJ& d) {
            d.txtZipcode->setText(QStringLiteral("123456789012345678901234"));  // longer than the column
            d.txtAddrup->setText(QStringLiteral("바뀐 주소"));
            QTest::mouseClick(d.btnSearchMB, Qt::LeftButton);
        });
        m_window->N2->trigger();
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(m_fx->boxes.at(0).caption, QStringLiteral("KIVOII-ADD"));
        QCOMPARE(m_fx->dm().query(DbLink::IB_Connection1, site).rows, before);

        // SQL Server chosen but not connected: no dialog, the failure shown.
        m_window->sharedState().setBackendKind(backend::SqlServer);
        bool dialogSeen = false;
        // Context object of the timer: should it not have fired when the test ends, it is dropped
        // with the guard and never touches the dead dialogSeen. whenDialogOpens() does not fit
        // here, as it fails when no dialog is up.
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogSeen = true;
                // Closed at once, so that a dialog opened by mistake fails the check below and
                // does not block the trigger.
                modal->close();
            }
        });
        m_window->N2->trigger();
        QVERIFY(!dialogSeen);
        QCOMPARE(m_fx->boxes.size(), 2);
    }

    void businessSiteOnTheStandIn()
    {
        const FirebirdTarget db = testdb::create(QStringLiteral("addresssite_mssql"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(db, QString::fromUtf8(kStandInRows));
        m_fx->dm().OpenSqlServerStandIn(db);
        m_window->sharedState().setBackendKind(backend::SqlServer);
        QStringList shown;
        whenDialogOpens([&](TSYS_SUJ& d) {
            shown = {d.txtZipcode->text(), d.txtAddrup->text(), d.txtAddrdn->text()};
            // Only the last box is edited; the postal code and first part must come back from the
            // save as they were.
            d.txtAddrdn->setText(QStringLiteral("우동 2"));
            QTest::mouseClick(d.btnSearchMB, Qt::LeftButton);
        });
        m_window->N2->trigger();
        QCOMPARE(shown, (QStringList{"612-020", "부산 해운대구", "우동 1"}));
        QCOMPARE(m_fx->dm().query(DbLink::ZCon, QStringLiteral("SELECT ZipNo, ADDRUP, ADDRDN FROM SYS_SUJ")).rows.at(0),
                 (QStringList{"612-020", "부산 해운대구", "우동 2"}));
    }
};

// Provides main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in this source file, so its moc output has to be included after it.
QTEST_MAIN(AddressWindowTest)
#include "AddressWindowTest.moc"
