/*
 * Runs the real main window through its own widgets and actions and judges it by the log list, the
 * recorded message boxes, the data module's links and the files it leaves. One Firebird database
 * serves the whole class, while init() gives each test a new fixture, data module, listen port and
 * settings. A test may call configure() again with other values, but before makeWindow(), since
 * the window starts its listener while being built. Showing the window is what opens the database,
 * so tests that stop short of show() see an empty log. cleanup() takes things down in the reverse
 * order of their dependence.
 */
#include "TestDb.h"
#include "WindowFixture.h"

#include "core/AppSettings.h"
#include "core/DataModule.h"
#include "core/Global.h"
#include "core/GridModel.h"
#include "core/LongRun.h"
#include "core/SharedState.h"
#include "app/MainWindow.h"
#include "core/ProfileFile.h"
#include "core/RegistryKey.h"
#include "core/SecretStore.h"
#include "core/ServDbFile.h"
#include "core/StringGrid.h"
#include "import/ImportTab.h"
#include "ledger/LedgerTab.h"
#include "address/AddressTab.h"
#include "margins/MarginTab.h"
#include "members/MemberTab.h"
#include "sales/SalesDetailTab.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QHeaderView>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <initializer_list>
#include <memory>
#include <utility>

// The main window against the private Firebird server: its life cycle, the database and socket
// actions, and the error paths that must leave it usable.
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // Filled once by initTestCase() and then shared, so a test must leave the database fit for the
    // next one. Its path is also part of the expected log lines.
    FirebirdTarget m_db;
    std::unique_ptr<WindowFixture> m_fx;
    // The window gets this as a plain pointer, so the object has to outlive m_window.
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TcontMIMC> m_window;
    // Chosen in init() before configure() writes it to the settings; the window's idle listener
    // binds to it.
    int m_listenPort = 0;

    QString serverPort() const { return testdb::serverHost().section(QLatin1Char('/'), 1); }

    // Writes both settings sources, then replaces the global object. init() calls it with the
    // defaults; a test that calls it again overwrites those values, which must happen before the
    // window is built.
    void configure(const QString& appName = QStringLiteral("KIVOII.exe"), const QString& password = testdb::serverPassword(),
                   int reconnectPort = 3050)
    {
        m_fx->writeEnvironment(testdb::serverHost(), m_db.path, appName);
        m_fx->writeKivoAdd(password, m_listenPort, reconnectPort);
        // On the first call of a test there is nothing to delete, as cleanup() sets the pointer to
        // null and deleting null does nothing. On a second call this frees the object that init()
        // made.
        delete Global();
        SetGlobal(new TGlobal);
    }

    // Every page built, as the tests below reach widgets of pages never shown; false leaves the
    // pages to be built when shown, as the program does.
    TcontMIMC& makeWindow(bool allPages = true)
    {
        // On a repeated call the new window is built before the old one is destroyed, because the
        // assignment comes after the construction. The old window must therefore be closed first,
        // or it still holds the listen port. References from an earlier call are invalid
        // afterwards.
        m_window = std::make_unique<TcontMIMC>();
        if (allPages)
            m_window->buildAllPages();
        // Must come before show(), which opens the database through this module.
        m_window->setDataModule(m_dm.get());
        return *m_window;
    }

    // Reads the list from top to bottom, so index 0 is the oldest line. It needs a live m_window,
    // which is why cleanup() tests the pointer first.
    QStringList log() const
    {
        QStringList lines;
        for (int i = 0; i < m_window->lstLog->count(); ++i)
            lines << m_window->lstLog->item(i)->text();
        return lines;
    }

    // Checks the shape of the time stamp but not its value, then compares the rest exactly. A
    // failed check in a helper returns from the helper alone: the failure is recorded, but the
    // calling test runs on.
    static void verifyLogLine(const QString& line, const QString& message)
    {
        // Four digits, two, two and a clock time in brackets, then one space; group 1 is the
        // message. The dot does not match a line break, so a message of several lines fails here.
        static const QRegularExpression stamp(QStringLiteral("^\\[\\d{4} \\d{2} \\d{2} \\d{2}:\\d{2}:\\d{2}\\] (.*)$"));
        const QRegularExpressionMatch m = stamp.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QCOMPARE(m.captured(1), message);
    }

    QString openLine() const { return QStringLiteral("Open DB(%1) completed successfully").arg(m_db.path); }

    // What the grid's auto-fit promises: at least the design width, and the header text whole.
    static void verifyFitsAtLeast(const StringGrid& grid, int column, int design)
    {
        const int width = grid.columnWidth(column);
        QVERIFY2(width >= design, qPrintable(QStringLiteral("column %1: %2 px < %3").arg(column).arg(width).arg(design)));
        const QString header = grid.gridModel()->cell(column, 0);
        // Strictly less: a header 80 px wide in an 80 px column counts as cut, since the cell
        // needs some room around its text.
        QVERIFY2(grid.horizontalHeader()->fontMetrics().horizontalAdvance(header) < width,
                 qPrintable(QStringLiteral("column %1 '%2' cut in %3 px").arg(column).arg(header).arg(width)));
    }

private slots:
    // Runs once, before the first init(), so m_db.path is set by the time configure() uses it.
    void initTestCase() { m_db = testdb::create(QStringLiteral("mainwindow")); }

    // Qt Test calls this before each test function and again for each data row, so rows do not
    // share a window or settings. The port has to be picked before configure(), which writes it
    // out.
    void init()
    {
        m_fx = std::make_unique<WindowFixture>();
        m_dm = std::make_unique<TDM>();
        m_listenPort = WindowFixture::freePort();
        configure();
    }

    // Runs after failed tests too, so it cannot count on a window being there.
    void cleanup()
    {
        // Whatever a test did, no password reached the log or a message.
        if (m_window) {
            for (const QString& line : log())
                QVERIFY2(!line.contains(testdb::serverPassword()), "a log line holds the password");
        }
        // Looks for the real password and for the wrong one that
        // wrongPasswordLeavesTheWindowUsable() configures, as an error text could quote either.
        for (const MessageBox::Request& box : m_fx->boxes)
            QVERIFY2(!box.text.contains(testdb::serverPassword()) && !box.text.contains(QStringLiteral("WrongPw-7731")),
                     "a message holds a password");
        // The window goes first because it points to the data module. The fixture goes last
        // because its files and recorded boxes serve the other objects until they are gone.
        m_window.reset();
        m_dm.reset();
        delete Global();
        SetGlobal(nullptr);
        m_fx.reset();
    }

    void shellBeforeShow()
    {
        TcontMIMC& w = makeWindow();
        QCOMPARE(w.windowTitle(), QStringLiteral("KIVOII 보조"));
        QCOMPARE(w.size(), QSize(1090, 773));

        // The two lists pair up by index, and the order is part of the check. The object names do
        // not run in number order: index 4 is TabSheet4 and index 5 is TabSheet3.
        const QStringList names{"tsMBR", "tsMIMC", "TabSheet1", "TabSheet2", "TabSheet4", "TabSheet3", "TabSheet5", "TabSheet6"};
        const QStringList captions{"회원 거래 내역", "매출/매입내역 및 정리", "상품입출고 내역", "매출상세내역",
                                   "상품자료 넣기", "도로명주소로 변경", "일괄변경", "판매이익"};
        QCOMPARE(w.pgGR->count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(w.pgGR->widget(i)->objectName(), names.at(i));
            QCOMPARE(w.pgGR->tabText(i), captions.at(i));
        }
        QCOMPARE(w.pgGR->currentWidget(), w.ledgerTab());
        QCOMPARE(w.memberTab()->objectName(), QStringLiteral("tsMBR"));

        const QList<QAction*> menus = w.menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus.at(0)->text(), QStringLiteral("&Action"));
        QVERIFY(menus.at(0)->menu());
        QStringList items;
        for (QAction* a : menus.at(0)->menu()->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"Open DB", "Close DB", "Open Socket", "Close Socket"}));
        QCOMPARE(menus.at(1)->text(), QStringLiteral("사업장 주소 변경"));
        QVERIFY(!menus.at(1)->menu());
        QCOMPARE(menus.at(2)->text(), QStringLiteral("환경설정"));

        QVERIFY(w.cbMiss->isChecked());
        // isHidden() and not isVisible(): before the window is shown isVisible() is false for each
        // child, whereas isHidden() tells whether the widget itself is set to stay hidden.
        QVERIFY(w.lstLog->isHidden());
        QCOMPARE(w.lstLog->count(), 0);  // creation writes nothing
        QVERIFY(w.pnSQL->isHidden());
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QVERIFY(!w.pnSQL->isHidden());
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QVERIFY(w.pnSQL->isHidden());

        // Creation widened the member grid; the ledger tab's grid keeps its design.
        QCOMPARE(w.memberTab()->sgMB->columnWidth(1), 200);
        QCOMPARE(w.ledgerTab()->sgMIModel->colCount(), 31);
        QCOMPARE(w.ledgerTab()->sgMI->fixedCols(), 2);

        // The local table file lies in the working directory and is a readable table after the end.
        const QString servDb = m_fx->path(QStringLiteral("ServDb.cds"));
        QVERIFY(QFile::exists(servDb));
        // The window is destroyed before the table is loaded, so the check sees the file as the
        // program leaves it. The reference w must not be used from here on.
        m_window.reset();
        ServDbFile table;
        QVERIFY2(table.load(servDb), qPrintable(table.error()));
        QVERIFY(m_fx->boxes.isEmpty());
    }

    void showOpensTheConfiguredDatabase()
    {
        const QString key = QStringLiteral("Software\\CoolTrayIcon\\KivoAdd");
        // Planted before the window exists, so that its absence after show() proves the removal
        // and not merely that the value was never there.
        registry::SetCurrentUserValue(key, QStringLiteral("Minimized"), QStringLiteral("1"));

        TcontMIMC& w = makeWindow();
        w.show();
        QVERIFY(m_fx->boxes.isEmpty());
        QCOMPARE(log().size(), 1);
        verifyLogLine(log().at(0), openLine());
        QCOMPARE(w.state().BackendKind, backend::Firebird);
        QCOMPARE(w.txtIP->text(), testdb::serverHost());
        // The two actions mirror the link: open means Open DB is off and Close DB is on, and
        // closed means the reverse. The steps below go through closing and reopening to check both
        // directions.
        QVERIFY(!w.ActionOpenDB->isEnabled());
        QVERIFY(w.ActionCloseDB->isEnabled());
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));

        // The show wrote the ledger header and widths and removed the tray key.
        GridModel* mi = w.ledgerTab()->sgMIModel;
        // cell() takes the column first and the row second, so this is column 0 of the header row.
        QCOMPARE(mi->cell(0, 0), QStringLiteral("일자"));
        QCOMPARE(mi->cell(14, 0), QStringLiteral("현잔금"));
        // The design widths are the least; a header wider than its column in this font widens it.
        for (const auto& [column, design] : std::initializer_list<std::pair<int, int>>{{0, 80}, {1, 120}, {11, 40}, {13, 70}})
            verifyFitsAtLeast(*w.ledgerTab()->sgMI, column, design);
        QCOMPARE(registry::CurrentUserValue(key, QStringLiteral("Minimized")), QString());

        w.ActionCloseDB->trigger();
        QCOMPARE(log().size(), 2);
        verifyLogLine(log().at(1), QStringLiteral("Close DB(%1) completed successfully").arg(m_db.path));
        QVERIFY(!m_dm->isOpen(DbLink::IB_Connection1));
        QVERIFY(w.ActionOpenDB->isEnabled());
        QVERIFY(!w.ActionCloseDB->isEnabled());

        w.ActionOpenDB->trigger();
        QCOMPARE(log().size(), 3);
        verifyLogLine(log().at(2), openLine());
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        QVERIFY(!w.ActionOpenDB->isEnabled());
        QVERIFY(m_fx->boxes.isEmpty());
    }

    // Both names differ from the accepted "KIVOII.exe" in letter case alone, which pins the
    // comparison as case-sensitive.
    void otherAppNameOpensNothing_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::newRow("lower case") << QStringLiteral("kivoii.exe");
        QTest::newRow("upper-case extension") << QStringLiteral("KIVOII.EXE");
    }

    void otherAppNameOpensNothing()
    {
        QFETCH(QString, appName);
        // Replaces what init() configured; the new name has to be in place before the window is
        // built.
        configure(appName);
        TcontMIMC& w = makeWindow();
        w.show();
        QVERIFY(m_fx->boxes.isEmpty());
        QVERIFY(log().isEmpty());
        QCOMPARE(w.state().BackendKind, backend::None);
        QVERIFY(!m_dm->isOpen(DbLink::IB_Connection1));
        QVERIFY(w.txtIP->text().isEmpty());
        QVERIFY(w.ActionOpenDB->isEnabled());
        QVERIFY(!w.ActionCloseDB->isEnabled());
    }

    void wrongPasswordLeavesTheWindowUsable()
    {
        configure(QStringLiteral("KIVOII.exe"), QStringLiteral("WrongPw-7731"));
        TcontMIMC& w = makeWindow();
        w.show();
        QVERIFY(w.isVisible());
        // Exactly one box: the failure is reported once and show() still completes, leaving the
        // backend at None and Open DB enabled for another try.
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(m_fx->boxes.at(0).caption, ErrorBoxCaption);
        QCOMPARE(m_fx->boxes.at(0).icon, QMessageBox::Critical);
        QVERIFY(!m_fx->boxes.at(0).text.isEmpty());
        QVERIFY(log().isEmpty());
        QCOMPARE(w.state().BackendKind, backend::None);
        QVERIFY(w.ActionOpenDB->isEnabled());

        // With the password put right, "Open DB" works without a restart.
        m_fx->writeKivoAdd(testdb::serverPassword(), m_listenPort);
        // The settings file changed while the window was running, so this succeeds only if the
        // action reads the password anew. The box count staying at 1 shows that no second error
        // came up.
        w.ActionOpenDB->trigger();
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(log().size(), 1);
        verifyLogLine(log().at(0), openLine());
        QCOMPARE(w.state().BackendKind, backend::Firebird);
    }

    // A kept password that does not read back here (another account, a damaged store) is reported
    // without its value and asked for again in a masked field; the answer opens the database and is
    // kept protected.
    void anUnreadablePasswordIsAskedForAgain()
    {
        TcontMIMC& w = makeWindow();  // moves the password out of KivoAdd.ini
        QFile ini(m_fx->path(QStringLiteral("KivoAdd.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray left = ini.readAll();
        // Finding ReconnectPort proves that the file was read and still has its other settings, so
        // the missing password is a real removal and not an empty file.
        QVERIFY(left.contains("ReconnectPort") && !left.contains("Password"));
        ProfileDocument store = ProfileFile(SecretStore::defaultPath()).load().value();
        QString sealed = store.value(QStringLiteral("Firebird"), QStringLiteral("Password"), QString());
        QVERIFY(!sealed.isEmpty());
        // Swaps the last four characters for four others, so a 64-character text stays 64 long
        // with a changed tail. This is done after the window was built, which stored the password,
        // and before show(), which needs it.
        sealed.chop(4);
        QVERIFY(store.setValue(QStringLiteral("Firebird"), QStringLiteral("Password"), sealed + QStringLiteral("AAA=")));
        QVERIFY(ProfileFile(SecretStore::defaultPath()).save(store, nullptr, ProfileFile::Access::OwnerOnly));

        QString asked;
        bool masked = false;
        QTimer answer;
        // show() does not return while the modal prompt is open, so the answer has to come from a
        // timer that runs inside the prompt's own event loop. It polls every 20 ms until the
        // active modal widget has the expected name; other dialogs are left alone.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("SecretPrompt"))
                return;
            // Stopped before answering, so that a later tick cannot answer a second time.
            answer.stop();
            asked = dialog->findChild<QLabel*>()->text();
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtSecret"));
            masked = field->echoMode() == QLineEdit::Password;
            field->setText(testdb::serverPassword());
            // Ends the modal loop, which lets w.show() below return.
            dialog->accept();
        });
        answer.start(20);
        w.show();
        QVERIFY2(!asked.isEmpty(), "no question for the password");
        QVERIFY(masked);
        QVERIFY(asked.contains(QStringLiteral("Firebird 암호")));
        QVERIFY(!asked.contains(testdb::serverPassword()));
        QVERIFY(m_fx->boxes.isEmpty());
        QCOMPARE(w.state().BackendKind, backend::Firebird);
        QCOMPARE(log().size(), 1);
        verifyLogLine(log().at(0), openLine());
        // Kept again, readable.
        QCOMPARE(AppSettings::load().firebirdPassword, testdb::serverPassword());
    }

    // "환경설정" opens the settings window; what it saves is what the window uses from then on.
    void theSettingsEntryOpensTheSettingsWindow()
    {
        TcontMIMC& w = makeWindow();
        // The starting value comes from the default of configure(); the dialog then changes it to
        // 3051, so the two checks cannot pass on the same number.
        QCOMPARE(w.settings().reconnectPort, 3050);
        bool opened = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("SettingsDialog"))
                return;
            answer.stop();
            opened = true;
            dialog->findChild<QLineEdit*>(QStringLiteral("edFirebirdReconnectPort"))->setText(QStringLiteral("3051"));
            dialog->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        });
        answer.start(20);
        // trigger() blocks until the dialog closes, so the timer set up above must already be
        // running. Afterwards both results can be checked without waiting.
        w.menuBar()->findChild<QAction*>(QStringLiteral("ActionSettings"))->trigger();
        QVERIFY(opened);
        QCOMPARE(w.settings().reconnectPort, 3051);
    }

    // The pages off the start are built when first shown, in the place of a stand-in of the same name
    // and caption, and get then what the start-up gave the others.
    void pagesAreBuiltWhenFirstShown()
    {
        TcontMIMC& w = makeWindow(false);
        w.show();
        QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
        QVERIFY(w.memberTab());
        QVERIFY(w.ledgerTab());
        // A page not yet built is a null pointer, and so is pnSQL, which lives on the import page.
        // Code that reaches for such widgets has to build the page first.
        QVERIFY(!w.addressTab());
        QVERIFY(!w.importTab());
        QVERIFY(!w.pnSQL);
        QCOMPARE(w.pgGR->currentWidget(), w.ledgerTab());
        QCOMPARE(w.sharedState().pageOnTop(), LedgerPage::Ledger);

        // A partner chosen before the member page is ever shown is on it when it is.
        w.sharedState().setPartner(QStringLiteral("M0001"), QStringLiteral("김가나"));
        w.pgGR->setCurrentWidget(w.tsMBR);
        QCOMPARE(w.memberTab()->txtMBRCD->text(), QStringLiteral("M0001"));
        QCOMPARE(w.memberTab()->txtMBRNm->text(), QStringLiteral("김가나"));
        QCOMPARE(w.sharedState().pageOnTop(), LedgerPage::Member);

        // Taken before the swap, to compare with the position of the real page afterwards.
        const int index = w.pgGR->indexOf(w.TabSheet3);
        QCOMPARE(w.pgGR->tabText(index), QStringLiteral("도로명주소로 변경"));
        QSignalSpy pages(w.pgGR, &QTabWidget::currentChanged);
        w.pgGR->setCurrentIndex(index);
        QVERIFY(w.addressTab());
        QCOMPARE(w.TabSheet3, static_cast<QWidget*>(w.addressTab()));
        QCOMPARE(w.pgGR->currentWidget(), w.addressTab());
        QCOMPARE(w.pgGR->indexOf(w.addressTab()), index);
        QCOMPARE(w.pgGR->tabText(index), QStringLiteral("도로명주소로 변경"));
        QCOMPARE(w.pgGR->count(), 8);
        QCOMPARE(pages.count(), 1);  // the swap is not a page change of its own
        QVERIFY(w.addressTab()->isVisible());
        QCOMPARE(w.sharedState().pageOnTop(), LedgerPage::Other);
        QCOMPARE(w.findChildren<QWidget*>(QStringLiteral("TabSheet3")).size(), 1);

        // The SQL tidier's button builds the import page it lives on without bringing it to the top.
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QVERIFY(w.importTab());
        QVERIFY(w.pnSQL);
        QCOMPARE(w.pnSQL->parentWidget(), static_cast<QWidget*>(w.importTab()));
        QVERIFY(!w.pnSQL->isHidden());
        QCOMPARE(w.pgGR->currentWidget(), w.addressTab());
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QVERIFY(w.pnSQL->isHidden());

        // A page built while a long run goes idles with the others.
        int steps = 0;
        // The step count is far higher than the checks need, so the run is still going when the
        // sales detail page is built. The lambda holds steps by reference, so the run has to end
        // before this function does.
        QVERIFY(w.longRun().start({1000000, [&steps](int) { return ++steps < 1000000; }, {}}));
        QVERIFY(!w.salesDetailTab());
        w.pgGR->setCurrentWidget(w.TabSheet2);
        QVERIFY(w.salesDetailTab());
        QVERIFY(!w.salesDetailTab()->btnMCMIDetail->isEnabled());
        QSignalSpy idle(&w.longRun(), &LongRun::runningChanged);
        w.longRun().stop();
        // wait() counts signals that arrive during the wait and not earlier ones, so this relies
        // on the run ending from the event loop and not inside stop().
        QVERIFY(idle.wait(5000));
        QVERIFY(w.salesDetailTab()->btnMCMIDetail->isEnabled());
    }

    // What the user arranged on a page is kept whether or not the page was opened in a run.
    void aPageNeverShownKeepsItsPlace()
    {
        // The first run arranges the splitter, the second never opens its page, and the third must
        // find the arrangement again. Each window is closed before the next is built, which frees
        // the listen port.
        const QString placeFile = m_fx->path(QStringLiteral("KivoAdd-window.ini"));
        QByteArray arranged;
        {
            TcontMIMC& w = makeWindow();
            w.show();
            QSplitter* splitter = w.marginTab()->spMargin;
            const QList<int> sizes = splitter->sizes();
            QCOMPARE(sizes.size(), 2);
            // Keeps the total and moves the divider: sizes of 600 and 400 become 960 and 40.
            splitter->setSizes({sizes.at(0) + sizes.at(1) - 40, 40});
            // Read back after setSizes(), because the splitter may adjust the requested sizes to
            // the minimum sizes of its widgets.
            arranged = splitter->saveState();
            QVERIFY(w.close());
        }
        {
            TcontMIMC& w = makeWindow(false);
            w.show();
            QVERIFY(w.close());
            // Checked after close(), so it also shows that saving the places did not build the
            // page.
            QVERIFY(!w.marginTab());
        }
        QCOMPARE(QSettings(placeFile, QSettings::IniFormat).value(QStringLiteral("TabSheet6/Splitter")).toByteArray(), arranged);
        TcontMIMC& w = makeWindow(false);
        w.show();
        w.pgGR->setCurrentWidget(w.TabSheet6);
        QCOMPARE(w.marginTab()->spMargin->saveState(), arranged);
    }

    void idleListenerLifeCycle()
    {
        TcontMIMC& w = makeWindow();
        QVERIFY(w.IdTCPServer1->isListening());
        QCOMPARE(int(w.IdTCPServer1->serverPort()), m_listenPort);

        // A client is accepted and let go; nothing is exchanged.
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(m_listenPort));
        // This can succeed before the window has accepted anything, as the system completes the
        // connection for a listening socket. The wait below runs the event loop, which lets the
        // window take the client and drop it.
        QVERIFY(client.waitForConnected(5000));
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(client.bytesAvailable(), 0);

        QSignalSpy closed(&w, &TcontMIMC::closed);
        w.show();
        QVERIFY(w.close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w.IdTCPServer1->isListening());
    }

    void takenListenPortIsReportedAndTheWindowStillOpens()
    {
        QTcpServer other;  // a second running copy
        // Takes the port before the window is built, so the window's own listen fails during its
        // construction.
        QVERIFY(other.listen(QHostAddress::Any, quint16(m_listenPort)));

        TcontMIMC& w = makeWindow();
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(m_fx->boxes.at(0).caption, ErrorBoxCaption);
        QVERIFY2(m_fx->boxes.at(0).text.contains(QString::number(m_listenPort)), qPrintable(m_fx->boxes.at(0).text));
        QVERIFY(!w.IdTCPServer1->isListening());
        // The rest of creation was skipped.
        QVERIFY(!QFile::exists(m_fx->path(QStringLiteral("ServDb.cds"))));
        verifyFitsAtLeast(*w.memberTab()->sgMB, 1, 54);
        // A completed creation sets this column to 200, as shellBeforeShow() checks; a smaller
        // width shows that the step was not reached.
        QVERIFY(w.memberTab()->sgMB->columnWidth(1) < 200);

        w.show();
        QCOMPARE(m_fx->boxes.size(), 1);
        QCOMPARE(log().size(), 1);
        verifyLogLine(log().at(0), openLine());
    }

    void socketActionsOnlyLog()
    {
        TcontMIMC& w = makeWindow();
        w.ActionOpenSocket->trigger();
        QCOMPARE(log().size(), 1);
        verifyLogLine(log().at(0), QStringLiteral("Open Socket(58085) completed successfully"));
        // The log reports success although this server does not listen; the menu action writes the
        // line and nothing more. The listening starts with NxButton1, as reconnectUsesTheHostBox()
        // shows.
        QVERIFY(!w.TcpServer1->isListening());
        QVERIFY(w.ActionOpenDB->isEnabled());  // nothing opened yet

        w.ActionCloseSocket->trigger();
        QCOMPARE(log().size(), 2);
        verifyLogLine(log().at(1), QStringLiteral("Close Socket(58085) completed successfully"));
        QVERIFY(m_fx->boxes.isEmpty());
    }

    void reconnectUsesTheHostBox_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server's port") << true;
        QTest::newRow("closed port") << false;
    }

    void reconnectUsesTheHostBox()
    {
        QFETCH(bool, reachable);
        // The failing row takes a port that was just found free, so nothing should answer there.
        const int reconnectPort = reachable ? serverPort().toInt() : WindowFixture::freePort();
        configure(QStringLiteral("KIVOII.exe"), testdb::serverPassword(), reconnectPort);
        TcontMIMC& w = makeWindow();
        w.show();
        QCOMPARE(log().size(), 1);
        const int networkPort = WindowFixture::freePort();
        // Set on the current global object, so it has to follow configure(), which would replace
        // that object, and come before the click that starts the server.
        Global()->NetworkPort = networkPort;  // the fixed 58085 may be taken on a shared machine

        // The blanks around the address are deliberate: the reconnect has to work with the text as
        // a user might leave it.
        w.txtIP->setText(QStringLiteral("  127.0.0.1 "));
        QTest::mouseClick(w.NxButton1, Qt::LeftButton);

        QCOMPARE(log().size(), 1);  // the reconnect writes no line
        // Holds for both rows: the server starts listening whether or not the database can be
        // reached. The backend kind also stays Firebird after a failed reconnect.
        QVERIFY(w.TcpServer1->isListening());
        QCOMPARE(int(w.TcpServer1->serverPort()), networkPort);
        QCOMPARE(w.state().BackendKind, backend::Firebird);
        if (reachable) {
            QVERIFY(m_fx->boxes.isEmpty());
            QVERIFY(m_dm->isOpen(DbLink::IB_Connection1));
            // A real query, as an open flag alone would not prove that the link works.
            // RDB$DATABASE is Firebird's system table with a single row, so the result is one "1".
            QCOMPARE(m_dm->query(DbLink::IB_Connection1, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).value(0, 0),
                     QStringLiteral("1"));
            QVERIFY(!w.ActionOpenDB->isEnabled());
        } else {
            // The configured open worked; the box's host with the closed port did not.
            QCOMPARE(m_fx->boxes.size(), 1);
            QCOMPARE(m_fx->boxes.at(0).caption, ErrorBoxCaption);
            // The link opened by show() is gone too: a failed reconnect does not fall back to the
            // earlier connection, but Open DB is enabled to restore it.
            QVERIFY(!m_dm->isOpen(DbLink::IB_Connection1));
            QVERIFY(w.ActionOpenDB->isEnabled());
        }

        w.ActionCloseSocket->trigger();
        QVERIFY(!w.TcpServer1->isListening());
        verifyLogLine(log().last(), QStringLiteral("Close Socket(%1) completed successfully").arg(networkPort));
    }

    void koreanBoxHandlers()
    {
        TcontMIMC& w = makeWindow();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLineEdit* buyer = w.ledgerTab()->txtBuyerNm;

        QVERIFY(!w.property("imeMode").isValid());
        QTest::mouseClick(buyer, Qt::LeftButton);
        QCOMPARE(w.property("imeMode").toString(), QStringLiteral("hangul"));
        // Setting an invalid QVariant removes a dynamic property, so the next check proves that
        // the second click set it again.
        w.setProperty("imeMode", QVariant());
        QTest::mouseClick(w.txtIP, Qt::LeftButton);
        QCOMPARE(w.property("imeMode").toString(), QStringLiteral("hangul"));

        // A double-click takes the whole partner text, not one word of it.
        buyer->setText(QStringLiteral("(M001)홍길동 상사 본점"));
        // Clicks near the left edge, inside the first word. Qt's own double-click would select
        // that word alone, so a full selection must come from the window's handler.
        QTest::mouseDClick(buyer, Qt::LeftButton, {}, QPoint(5, buyer->height() / 2));
        QCOMPARE(buyer->selectedText(), buyer->text());
        // The host box is not one of them: its double-click stays the box's own.
        w.txtIP->setText(QStringLiteral("127.0.0.1 spare"));
        // The text has two words, so the box's usual word selection cannot equal the whole text.
        QTest::mouseDClick(w.txtIP, Qt::LeftButton, {}, QPoint(w.txtIP->width() - 5, w.txtIP->height() / 2));
        QVERIFY(w.txtIP->selectedText() != w.txtIP->text());

        // Focused boxes turn pale yellow and back.
        w.activateWindow();
        // Focus takes effect in an active window, so the colour checks must wait for activation.
        // They retry because the palette may change a moment after setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QColor yellow(245, 249, 176);
        buyer->setFocus();
        QTRY_COMPARE(buyer->palette().color(QPalette::Base), yellow);
        w.txtIP->setFocus();
        QTRY_VERIFY(buyer->palette().color(QPalette::Base) != yellow);
        QVERIFY(w.txtIP->palette().color(QPalette::Base) != yellow);  // the host box has no focus colour
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
