#include "app/MainWindow.h"

#include "app/WindowTexts.h"
#include "address/AddressTab.h"
#include "address/SysSujForm.h"
#include "bulk/BulkTab.h"
#include "core/BackendChoice.h"
#include "core/ButtonTexts.h"
#include "core/DataModule.h"
#include "core/DbErrorText.h"
#include "core/Global.h"
#include "core/KoreanBox.h"
#include "core/LogLine.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/QuitSignals.h"
#include "core/RegistryKey.h"
#include "core/SecretPrompt.h"
#include "core/SettingKeys.h"
#include "core/SettingsDialog.h"
#include "core/Settings.h"
#include "core/SqlServerTarget.h"
#include "import/ImportTab.h"
#include "ledger/LedgerTab.h"
#include "members/MemberTab.h"
#include "margins/MarginTab.h"
#include "products/ProductTab.h"
#include "sales/SalesDetailTab.h"
#include "sqlpanel/SqlPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// Deleted under the current user's registry hive each time FormShow gets that far.
const QString RegistryKeyPath = QStringLiteral("Software\\CoolTrayIcon\\KivoAdd");

// Accepted connections of the idle listeners: nothing is exchanged, so they are closed at once.
void dropPendingConnections(QTcpServer* server)
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied
    // until it returns null.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        socket->close();
        // The server is the socket's parent, so without this closed sockets would pile up until
        // the server itself is destroyed.
        socket->deleteLater();
    }
}

} // namespace

TcontMIMC::TcontMIMC(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("contMIMC"));
    m_settings = AppSettings::load();
    buildUi();
    wireActions();
    wireHostBox();
    // The tabs follow the shared partner by listening; a long run makes every tab idle.
    connect(&m_runner, &LongRun::runningChanged, this, &TcontMIMC::setBusy);
    restoreWindowPlace();
    quit_signals::SetHandler([this] { EndOnRequest(); });
    FormCreate();
    showSettingsNotes();
}

// The activity log keeps the database and socket actions only; what loading the settings did (a
// secret that could not be moved out of KivoAdd.ini, a file's permissions tightened) goes to the status line.
void TcontMIMC::showSettingsNotes()
{
    if (!m_settings.notes.isEmpty())
        showStatus(m_settings.notes.join(window_text::settingsNoteSeparator()), 15000);
}

void TcontMIMC::reloadSettings()
{
    m_settings = AppSettings::load();
    showSettingsNotes();
    // A secret kept where this account cannot read it back is asked for again, never shown.
    for (const AppSettings::SecretProblem& p : m_settings.unreadableSecrets) {
        const std::optional<QString> typed = AskForSecret(this, p.caption, p.problem);
        if (!typed)
            continue;
        for (const SettingKey* key : SecretSettingKeys())
            if (key->path() == p.name)
                m_settings.*(key->text) = *typed;
        QString why;
        if (!AppSettings::storeSecret(p.name, *typed, &why))
            MessageBox::warning(this, p.caption, window_text::secretNotStored(p.caption, why));
    }
}

namespace {

// Where the window stood when it was last closed: a file of our own beside the program, apart from
// the store product's settings.
QSettings windowPlaceFile()
{
    // Built directly in the caller's variable. QSettings cannot be copied, so a named local
    // returned from here would not compile.
    return QSettings(QDir(ProgramDir()).filePath(QStringLiteral("KivoAdd-window.ini")), QSettings::IniFormat);
}

} // namespace

void TcontMIMC::restoreWindowPlace()
{
    const QSettings file = windowPlaceFile();
    const QByteArray geometry = file.value(QStringLiteral("Window/Geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    for (TabPart* part : m_parts)
        part->restorePlace(file);
}

void TcontMIMC::saveWindowPlace()
{
    QSettings file = windowPlaceFile();
    file.setValue(QStringLiteral("Window/Geometry"), saveGeometry());
    for (TabPart* part : m_parts)
        part->savePlace(file);
}

void TcontMIMC::addLazyPage(QWidget*& field, const char* name, const QString& caption, std::function<Tab*()> make)
{
    auto* standIn = new QWidget;
    standIn->setObjectName(QLatin1String(name));
    field = standIn;
    pgGR->addTab(standIn, caption);
    m_lazyPages.push_back({standIn, &field, std::move(make)});
}

void TcontMIMC::adoptPart(TabPart* part)
{
    m_parts.push_back(part);
    part->restorePlace(windowPlaceFile());
    if (m_runner.running())
        part->setBusy(true);
}

void TcontMIMC::buildPage(QWidget* page)
{
    const auto it = std::find_if(m_lazyPages.begin(), m_lazyPages.end(), [page](const LazyPage& p) { return p.standIn == page; });
    if (it == m_lazyPages.end())
        return;
    const LazyPage lazy = std::move(*it);
    m_lazyPages.erase(it);

    Tab* tab = lazy.make();
    *lazy.field = tab;
    m_tabs.push_back(tab);
    adoptPart(tab);
    // The tab takes the stand-in's place; the page control says nothing of it, the page on top stays.
    const int index = pgGR->indexOf(lazy.standIn);
    {
        const QSignalBlocker quiet(pgGR);
        const bool onTop = pgGR->currentIndex() == index;
        pgGR->insertTab(index + 1, tab, pgGR->tabText(index));
        if (onTop)
            pgGR->setCurrentIndex(index + 1);
        pgGR->removeTab(index);
    }
    lazy.standIn->setParent(nullptr);
    lazy.standIn->deleteLater();
    // What the start-up did for the tabs it had.
    if (m_tabsCreated)
        RunReportingErrors(this, [tab] { tab->created(); });
    if (m_tabsShown)
        RunReportingErrors(this, [tab] { tab->shown(); });
}

void TcontMIMC::buildAllPages()
{
    while (!m_lazyPages.empty())
        buildPage(m_lazyPages.front().standIn);
}

TcontMIMC::~TcontMIMC()
{
    quit_signals::SetHandler({});
    if (m_dm)
        m_dm->setConnectionLostHandler({});
    if (!m_servDbPath.isEmpty() && !m_servDb.save(m_servDbPath))
        qWarning("%s", qPrintable(m_servDb.error()));
}

QSize TcontMIMC::defaultSize(const QSize& available)
{
    // The designed 1090 x 773 cut the ledger off before its last columns (지불총액, 현잔금) once the
    // amounts reach millions: where the screen has room the window starts wide enough for the whole
    // ledger; it never starts smaller than designed.
    const QSize designed(1090, 773);
    const QSize wanted(1360, 820);
    const QSize room = available - QSize(20, 20);
    return room.width() >= wanted.width() && room.height() >= wanted.height() ? wanted : designed;
}

void TcontMIMC::buildUi()
{
    setWindowTitle(window_text::title());
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(defaultSize(screen ? screen->availableGeometry().size() : QSize()));
    if (screen) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // Top bar.
    auto* topBar = new QWidget;
    topBar->setObjectName(QStringLiteral("pnTop"));
    topBar->setFixedHeight(33);
    txtIP = new QLineEdit;
    txtIP->setObjectName(QStringLiteral("txtIP"));
    NxButton1 = new QPushButton(window_text::reconnect());
    NxButton1->setObjectName(QStringLiteral("NxButton1"));
    Button6 = new QPushButton(window_text::sqlEditor());
    Button6->setObjectName(QStringLiteral("Button6"));
    cbMiss = new QCheckBox(window_text::showWrittenRows());
    cbMiss->setObjectName(QStringLiteral("cbMiss"));
    cbMiss->setChecked(true);
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(new QLabel(window_text::hostLabel()));
    top->addWidget(txtIP);
    top->addWidget(NxButton1);
    top->addWidget(Button6);
    top->addWidget(cbMiss);
    top->addStretch();

    // Menu.
    QMenu* actionMenu = menuBar()->addMenu(window_text::actionMenu());
    ActionOpenDB = actionMenu->addAction(window_text::openDb());
    ActionOpenDB->setObjectName(QStringLiteral("ActionOpenDB"));
    ActionCloseDB = actionMenu->addAction(window_text::closeDb());
    ActionCloseDB->setObjectName(QStringLiteral("ActionCloseDB"));
    ActionOpenSocket = actionMenu->addAction(window_text::openSocket());
    ActionOpenSocket->setObjectName(QStringLiteral("ActionOpenSocket"));
    ActionCloseSocket = actionMenu->addAction(window_text::closeSocket());
    ActionCloseSocket->setObjectName(QStringLiteral("ActionCloseSocket"));
    N2 = menuBar()->addAction(window_text::businessSite());
    N2->setObjectName(QStringLiteral("N2"));
    QAction* settings = menuBar()->addAction(window_text::settings());
    settings->setObjectName(QStringLiteral("ActionSettings"));
    connect(settings, &QAction::triggered, this, [this] {
        if (SettingsDialog(this).exec() == QDialog::Accepted)
            m_settings = AppSettings::load();
    });

    // Pages, in the store product's order. The two the shared partner moves between are built now
    // (the ledger is on top, the member tab follows the partner and shows a member's ledger); the
    // others when first shown.
    TabContext& context = *this;
    pgGR = new QTabWidget;
    pgGR->setObjectName(QStringLiteral("pgGR"));
    tsMBR = m_memberTab = named<MemberTab>(nullptr, "tsMBR", context);
    tsMIMC = m_ledgerTab = named<LedgerTab>(nullptr, "tsMIMC", context);
    m_tabs = {m_memberTab, m_ledgerTab};
    m_parts.assign(m_tabs.begin(), m_tabs.end());
    pgGR->addTab(tsMBR, window_text::memberPage());
    pgGR->addTab(tsMIMC, window_text::ledgerPage());
    addLazyPage(TabSheet1, "TabSheet1", window_text::productPage(), [this] {
        return m_productTab = named<ProductTab>(nullptr, "TabSheet1", tabContext());
    });
    addLazyPage(TabSheet2, "TabSheet2", window_text::salesDetailPage(), [this] {
        return m_salesDetailTab = named<SalesDetailTab>(nullptr, "TabSheet2", tabContext());
    });
    addLazyPage(TabSheet4, "TabSheet4", window_text::importPage(), [this] {
        m_importTab = named<ImportTab>(nullptr, "TabSheet4", tabContext());
        // The SQL tidier's panel lives on the import tab and starts hidden.
        auto* sqlPanel = named<SqlPanel>(nullptr, "pnSQL", tabContext());
        pnSQL = sqlPanel;
        m_importTab->placeSqlPanel(pnSQL);
        pnSQL->hide();
        adoptPart(sqlPanel);
        return m_importTab;
    });
    addLazyPage(TabSheet3, "TabSheet3", window_text::addressPage(), [this] {
        return m_addressTab = named<AddressTab>(nullptr, "TabSheet3", tabContext());
    });
    addLazyPage(TabSheet5, "TabSheet5", window_text::bulkPage(), [this] { return named<BulkTab>(nullptr, "TabSheet5", tabContext()); });
    addLazyPage(TabSheet6, "TabSheet6", window_text::marginPage(), [this] {
        return m_marginTab = named<MarginTab>(nullptr, "TabSheet6", tabContext());
    });
    pgGR->setCurrentWidget(tsMIMC);
    // The tabs read the page on top and the top bar's switch from the shared state.
    const auto pageOnTop = [this] {
        const QWidget* page = pgGR->currentWidget();
        m_shared.setPageOnTop(page == tsMIMC ? LedgerPage::Ledger : page == tsMBR ? LedgerPage::Member : LedgerPage::Other);
    };
    pageOnTop();
    connect(pgGR, &QTabWidget::currentChanged, this, [this, pageOnTop] {
        buildPage(pgGR->currentWidget());
        pageOnTop();
    });
    m_shared.setShowWrittenRows(cbMiss->isChecked());
    connect(cbMiss, &QCheckBox::toggled, this, [this](bool on) { m_shared.setShowWrittenRows(on); });

    lstLog = new QListWidget;
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->hide();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(pgGR, 1);
    layout->addWidget(lstLog);
    setCentralWidget(central);
    lbDatabase = new QLabel(window_text::noDatabase());
    lbDatabase->setObjectName(QStringLiteral("lbDatabase"));
    statusBar()->addPermanentWidget(lbDatabase);

    IdTCPServer1 = new QTcpServer(this);
    IdTCPServer1->setObjectName(QStringLiteral("IdTCPServer1"));
    TcpServer1 = new QTcpServer(this);
    TcpServer1->setObjectName(QStringLiteral("TcpServer1"));
}

void TcontMIMC::wireActions()
{
    // What escapes a handler goes to the default error box, as the message loop would show it.
    auto guarded = [this](void (TcontMIMC::*handler)()) { return [this, handler] { RunReportingErrors(this, [&] { (this->*handler)(); }); }; };
    // Opening says in Korean what failed; the server's own words follow as the detail.
    auto opening = [this](void (TcontMIMC::*handler)()) {
        return [this, handler] {
            RunReportingErrors(this, [&] {
                try {
                    (this->*handler)();
                } catch (const DbError& e) {
                    UpdateDbActions();
                    throw DbError(window_text::openFailed(e.message()), e.kind());
                }
            });
        };
    };
    connect(ActionOpenDB, &QAction::triggered, this, opening(&TcontMIMC::ActionOpenDBExecute));
    connect(ActionCloseDB, &QAction::triggered, this, guarded(&TcontMIMC::ActionCloseDBExecute));
    connect(ActionOpenSocket, &QAction::triggered, this, guarded(&TcontMIMC::ActionOpenSocketExecute));
    connect(ActionCloseSocket, &QAction::triggered, this, guarded(&TcontMIMC::ActionCloseSocketExecute));
    connect(NxButton1, &QPushButton::clicked, this, opening(&TcontMIMC::NxButton1Click));
    connect(Button6, &QPushButton::clicked, this, guarded(&TcontMIMC::Button6Click));
    connect(N2, &QAction::triggered, this, guarded(&TcontMIMC::N2Click));
    connect(IdTCPServer1, &QTcpServer::newConnection, this, [this] { dropPendingConnections(IdTCPServer1); });
    connect(TcpServer1, &QTcpServer::newConnection, this, [this] { dropPendingConnections(TcpServer1); });
}

// The host box is the window's own: Enter searches the ledger tab's partner, a click wants Hangul.
void TcontMIMC::wireHostBox()
{
    MakeKoreanBox(txtIP, {true, false, false});
    connect(txtIP, &QLineEdit::returnPressed, m_ledgerTab, &LedgerTab::searchPartner);
}

void TcontMIMC::setDataModule(TDM* dm)
{
    if (m_dm)
        m_dm->setConnectionLostHandler({});
    m_dm = dm;
    if (!m_dm)
        return;
    m_dm->setConnectionLostHandler([this](DbLink) {
        WriteLog(window_text::serverLost());
        UpdateDbActions();
    });
}

void TcontMIMC::N2Click()
{
    ChangeBusinessSite(this, openDm(), state().BackendKind);
}

TGlobal& TcontMIMC::requireGlobal() const
{
    TGlobal* global = Global();
    if (!global)
        throw std::runtime_error(window_text::noSettings().toStdString());
    return *global;
}

// Needs lstLog, so it may be called only after buildUi. The stamp is the time of the call.
void TcontMIMC::WriteLog(const QString& message)
{
    lstLog->addItem(FormatLogLine(QDateTime::currentDateTime(), message));
}

void TcontMIMC::FormCreate()
{
    // A pending-options file that cannot be merged is reported and kept; the rest of the start-up
    // does not depend on it.
    RunReportingErrors(this, [] {
        if (QFile::exists(ResolveSettingsPath(QStringLiteral("Kivo.da0"))))
            MergePendingOptions();
    });
    RunReportingErrors(this, [this] {

        if (!IdTCPServer1->listen(QHostAddress::Any, static_cast<quint16>(m_settings.listenPort)))
            throw std::runtime_error(window_text::socketNotBound(m_settings.listenPort, IdTCPServer1->errorString()).toStdString());

        // The client table file is relative, so it lies in the working directory of the start.
        const QString servDbPath = QDir::current().absoluteFilePath(ServDbFile::defaultFileName());
        QString error;
        if (!ServDbFile::createIfMissing(servDbPath, &error))
            throw std::runtime_error(error.toStdString());
        if (!m_servDb.load(servDbPath))
            throw std::runtime_error(m_servDb.error().toStdString());
        m_servDbPath = servDbPath;

        m_tabsCreated = true;
        for (Tab* tab : m_tabs)
            tab->created();
    });
}

void TcontMIMC::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Runs when the window is made visible, not when the system merely restores it.
    if (!event->spontaneous())
        FormShow();
}

void TcontMIMC::FormShow()
{
    RunReportingErrors(this, [this] {
        requireGlobal().Load();

        m_tabsShown = true;
        for (Tab* tab : m_tabs)
            tab->shown();

        registry::DeleteCurrentUserKey(RegistryKeyPath);

        ActionOpenDBExecute();
    });
}

bool TcontMIMC::FormCloseQuery()
{
    // Frees the listen port. TcpServer1 is left alone and ends with the window, its parent.
    IdTCPServer1->close();
    return true;
}

void TcontMIMC::closeEvent(QCloseEvent* event)
{
    // A long run (the all-partner repair) is stopped between two steps before the window goes, so
    // that no partner is left half done.
    if (m_runner.running()) {
        event->ignore();
        if (!m_endRequested
            && MessageBox::question(this, button_text::close(), window_text::closeWhileRunning())
                   != QMessageBox::Yes)
            return;
        connect(&m_runner, &LongRun::runningChanged, this, [this](bool running) {
            if (!running)
                QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }, Qt::SingleShotConnection);
        m_runner.stop();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    saveWindowPlace();
    event->accept();
    emit closed();
}

void TcontMIMC::EndOnRequest()
{
    m_endRequested = true;
    // Cancelled, a question writes nothing on the way out; its own event loop ends when this returns.
    for (int i = 0; i < 8; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TcontMIMC::ActionOpenDBExecute()
{
    // Read anew like APPName, so that a corrected "KivoAdd.ini" counts at the next try.
    reloadSettings();
    TGlobal& global = requireGlobal();
    switch (OpenConfiguredDatabase(openDm(), global, m_settings)) {
    case backend::Firebird:
        txtIP->setText(global.ServerHost);
        WriteLog(window_text::dbOpened(global.DatabasePath));
        m_shared.setBackendKind(backend::Firebird);
        break;
    case backend::SqlServer:
        WriteLog(window_text::dbOpened(window_text::sqlServerDatabase()));
        m_shared.setBackendKind(backend::SqlServer);
        break;
    default:
        break;
    }
    UpdateDbActions();
}

void TcontMIMC::ActionCloseDBExecute()
{
    const QString appName = ReadIniValue(QStringLiteral("Environment.ini"), QStringLiteral("SYSTEM"), QStringLiteral("APPName"));
    TDM& dm = openDm();
    if (appName == app_name::Firebird)
        dm.CloseFirebird();
    else
        dm.CloseSqlServer();
    // The Firebird path is named whatever the back end, as the store product's log reads.
    WriteLog(window_text::dbClosed(requireGlobal().DatabasePath));
    UpdateDbActions();
}

void TcontMIMC::UpdateDbActions()
{
    bool open = false;
    if (m_dm) {
        if (m_shared.values().BackendKind == backend::Firebird)
            open = m_dm->isOpen(DbLink::IB_Connection1);
        else if (m_shared.values().BackendKind == backend::SqlServer)
            open = m_dm->isOpen(DbLink::ZCon);
    }
    ActionOpenDB->setEnabled(!open);
    ActionCloseDB->setEnabled(open);
    lbDatabase->setText(open && m_dm ? m_dm->placeOf(ReadLink(m_shared.values().BackendKind))
                                     : window_text::noDatabase());
}

void TcontMIMC::NxButton1Click()
{
    if (txtIP->text().trimmed().isEmpty()) {
        MessageBox::information(this, window_text::reconnect(), window_text::hostNeeded(m_settings.reconnectPort));
        return;
    }
    TDM& dm = openDm();
    TGlobal& global = requireGlobal();

    TcpServer1->close();
    UpdateDbActions();
    dm.CloseFirebird();
    UpdateDbActions();

    if (!TcpServer1->listen(QHostAddress::Any, static_cast<quint16>(global.NetworkPort)))
        throw std::runtime_error(window_text::socketNotBound(global.NetworkPort, TcpServer1->errorString()).toStdString());

    reloadSettings();
    dm.OpenFirebird(FirebirdTargetFromSettings(global, m_settings));
    dm.CloseFirebird();
    dm.OpenFirebird(ReconnectTarget(txtIP->text(), global, m_settings));
    UpdateDbActions();
}

void TcontMIMC::ActionOpenSocketExecute()
{
    const int port = requireGlobal().NetworkPort;
    WriteLog(window_text::socketOpened(port));
    UpdateDbActions();
}

void TcontMIMC::ActionCloseSocketExecute()
{
    const int port = requireGlobal().NetworkPort;
    TcpServer1->close();
    WriteLog(window_text::socketClosed(port));
    UpdateDbActions();
}

void TcontMIMC::Button6Click()
{
    buildPage(TabSheet4);  // the panel lives on the import tab
    pnSQL->setHidden(!pnSQL->isHidden());
}

// A database refusal that reaches the status line unexplained gets its Korean sentence here.
void TcontMIMC::showStatus(const QString& text, int milliseconds)
{
    statusBar()->showMessage(db_error_text::ForLine(text), milliseconds);
}

// While a long run goes nothing else may reach the database: every tab idles (the run's stop button
// stays), and so do the top bar and the database actions.
void TcontMIMC::setBusy(bool busy)
{
    for (TabPart* part : m_parts)
        part->setBusy(busy);
    for (QWidget* w : {static_cast<QWidget*>(txtIP), static_cast<QWidget*>(NxButton1)})
        w->setEnabled(!busy);
    if (busy) {
        ActionOpenDB->setEnabled(false);
        ActionCloseDB->setEnabled(false);
    } else {
        UpdateDbActions();
    }
}
