#pragma once

#include "core/AppSettings.h"
#include "core/AppState.h"
#include "core/LongRun.h"
#include "core/ServDbFile.h"
#include "core/SharedState.h"
#include "core/TabContext.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class AddressTab;
class ImportTab;
class LedgerTab;
class MemberTab;
class MarginTab;
class ProductTab;
class SalesDetailTab;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTcpServer;
class TDM;
class TGlobal;
class Tab;
class TabPart;

// The main window "KIVOII 보조": top bar, menu, the page control with one tab per feature, the hidden
// activity log and the two idle listeners. It assembles the tabs and gives each the same context
// (itself, seen only as a TabContext); it owns the shared state, the long-run runner and opens and
// closes the database through the data module. It runs no SQL of its own and touches no tab's
// widgets: it reaches a tab through the Tab calls (created, shown, busy, place), the ledger tab's
// partner search slot and the import tab's place for the SQL panel.
class TcontMIMC : public QMainWindow, private TabContext
{
    Q_OBJECT

public:
    explicit TcontMIMC(QWidget* parent = nullptr);
    ~TcontMIMC() override;

    // The shared values as they stand; changes go through sharedState().
    const AppState& state() const { return m_shared.values(); }
    SharedState& sharedState() { return m_shared; }
    LongRun& longRun() { return m_runner; }
    // The size the window opens at on a screen with this much room (before a size kept from the
    // last run is restored).
    static QSize defaultSize(const QSize& available);
    // The data module comes into being after the window (start-up order), so it is handed in.
    TDM* dm() const override { return m_dm; }
    // The window follows the data module's connection: a lost server closes it and enables "Open DB".
    void setDataModule(TDM* dm);
    // "KivoAdd.ini" as last read: at creation, and again by every database open.
    const AppSettings& settings() const override { return m_settings; }

    // The member and ledger pages are built with the window; the others when first shown, which keeps
    // the start short. Until then their tab pointers are null and their page is an empty stand-in with
    // the page's name. This builds every page now (a test reaching the widgets of a page never shown).
    void buildAllPages();

    LedgerTab* ledgerTab() const { return m_ledgerTab; }
    MemberTab* memberTab() const { return m_memberTab; }
    ProductTab* productTab() const { return m_productTab; }
    SalesDetailTab* salesDetailTab() const { return m_salesDetailTab; }
    AddressTab* addressTab() const { return m_addressTab; }
    MarginTab* marginTab() const { return m_marginTab; }
    ImportTab* importTab() const { return m_importTab; }

    // Appends "[yyyy mm dd hh:nn:ss] " + message to the activity log.
    void WriteLog(const QString& message);

    // Life cycle.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    // Asked to end from outside (SIGTERM, SIGINT, the console's Ctrl+C or close): as closing the
    // window, without the question about a running job, which stops between two steps; an open
    // question or dialog is cancelled first.
    void EndOnRequest();

    // Database and socket actions. They throw on failure (DbError and the like); the menu and button
    // wiring shows what escapes in the default error box.
    void ActionOpenDBExecute();
    void ActionCloseDBExecute();
    void UpdateDbActions();
    void NxButton1Click();
    void ActionOpenSocketExecute();
    void ActionCloseSocketExecute();
    void Button6Click();
    // 사업장 주소 변경: the business-site dialog.
    void N2Click();


    // Top bar.
    QLineEdit* txtIP = nullptr;
    QPushButton* NxButton1 = nullptr;
    QLabel* lbDatabase = nullptr;  // on the status line: the database open, or that none is
    QPushButton* Button6 = nullptr;
    QCheckBox* cbMiss = nullptr;
    // Menu.
    QAction* ActionOpenDB = nullptr;
    QAction* ActionCloseDB = nullptr;
    QAction* ActionOpenSocket = nullptr;
    QAction* ActionCloseSocket = nullptr;
    QAction* N2 = nullptr;  // 사업장 주소 변경
    // Pages.
    QTabWidget* pgGR = nullptr;
    QWidget* tsMBR = nullptr;
    QWidget* tsMIMC = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QWidget* pnSQL = nullptr;
    QListWidget* lstLog = nullptr;
    // Listeners: IdTCPServer1 idles on the listen port while the window is open; TcpServer1 runs
    // only after a reconnect.
    QTcpServer* IdTCPServer1 = nullptr;
    QTcpServer* TcpServer1 = nullptr;

signals:
    // The window agreed to close; the message loop ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // KivoAdd.ini and its protected secrets read anew; notes go to the log, an unreadable secret is
    // asked for again.
    void reloadSettings();
    void showSettingsNotes();

    // TabContext
    SharedState& shared() override { return m_shared; }
    void log(const QString& message) override { WriteLog(message); }
    void showStatus(const QString& text, int milliseconds) override;
    LongRun& runner() override { return m_runner; }
    TabContext& tabContext() { return *this; }

    void setBusy(bool busy);
    void buildUi();
    // A page built when first shown: the stand-in on the page control and how to make the tab.
    struct LazyPage
    {
        QWidget* standIn = nullptr;
        QWidget** field = nullptr;
        std::function<Tab*()> make;
    };
    void addLazyPage(QWidget*& field, const char* name, const QString& caption, std::function<Tab*()> make);
    void buildPage(QWidget* page);
    // A part made after the window: it gets what the window gave the others at its start.
    void adoptPart(TabPart* part);
    void wireActions();
    void wireHostBox();
    // Size and position as the user left them, kept between starts.
    void restoreWindowPlace();
    void saveWindowPlace();
    TGlobal& requireGlobal() const;

    SharedState m_shared;
    LongRun m_runner;
    bool m_endRequested = false;  // EndOnRequest: no question before stopping a run
    TDM* m_dm = nullptr;
    std::vector<Tab*> m_tabs;
    std::vector<TabPart*> m_parts;  // the tabs and the panels they place
    std::vector<LazyPage> m_lazyPages;  // not built yet
    bool m_tabsCreated = false;  // the start-up reached the tabs' created() and shown()
    bool m_tabsShown = false;
    AppSettings m_settings;
    LedgerTab* m_ledgerTab = nullptr;
    MemberTab* m_memberTab = nullptr;
    ProductTab* m_productTab = nullptr;
    SalesDetailTab* m_salesDetailTab = nullptr;
    AddressTab* m_addressTab = nullptr;
    MarginTab* m_marginTab = nullptr;
    ImportTab* m_importTab = nullptr;
    ServDbFile m_servDb;
    QString m_servDbPath;  // empty unless the table was loaded, so a file we could not read is never overwritten
};
