#pragma once

#include "core/AppState.h"
#include "core/Statement.h"
#include "core/Tab.h"
#include "ledger/AllPartnerRepair.h"
#include "ledger/LedgerStamp.h"
#include "ledger/PartnerLedgerRows.h"
#include "ledger/RepairRecording.h"
#include "partners/PartnerSearch.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GridModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QPushButton;
class StringGrid;
class LedgerBalanceChart;
class RepairResultDialog;
class UndoJournal;
struct BalanceComparison;

// The partner ledger tab ("매출/매입내역 및 정리"): partner search, the ledger grid with its running
// balance, the balance record buttons and the all-partner repair. The controls keep the names the
// handlers use.
class LedgerTab : public Tab
{
    Q_OBJECT

public:
    explicit LedgerTab(TabContext& context, QWidget* parent = nullptr);
    ~LedgerTab() override;

    void created() override;
    void shown() override;
    void setBusy(bool busy) override;
    void savePlace(QSettings& file) const override;
    void restorePlace(const QSettings& file) override;

public slots:
    // The search of the partner box, for a box elsewhere in the window whose Enter searches too.
    void searchPartner();

public:
    // Handlers.
    void btnSearchMIMCClick();
    // Enter in the partner box (and in the window's host box) runs the search.
    bool txtBuyerNmKeyPress(int key);
    void txtBuyerNmPropertiesChange();
    void SearchPartner(PartnerFilter filter, const QString& fragment);
    // Builds the ledger of the current subject. Throws what the database throws.
    void BuildLedger();
    void btnZanClick();
    void txtZanClick();
    void btnInsertMIMCClick();
    void btnUndoClick();
    void btnAllRepairClick();
    void btnStopRepairClick();

    // What the ledger on screen was built for ("기록" writes it only for that partner).
    const LedgerStamp& ledgerStamp() const { return m_stamp; }
    // Asked before "기록" writes, with what writing would change; true writes. By default the
    // comparison dialog; tests may answer instead.
    std::function<bool(const QString& partner, const BalanceComparison&)> confirmRecord;

    // The statement of the Firebird ledger on screen (what "인쇄" and "PDF로 저장" put on paper); none
    // without such a ledger.
    std::optional<Statement> statement() const;

    // The result list of the last all-partner repair (shown when it ends); null before one.
    RepairResultDialog* repairResult() const { return m_repairResult; }

    // The message of the last search that failed; searches fail silently in the grid.
    const QString& lastSearchError() const { return m_lastSearchError; }

    QComboBox* cbBuyerGB = nullptr;       // 전체 / 매출처 / 매입처
    QLineEdit* txtBuyerNm = nullptr;      // partner name typed, later "(code)name"
    QPushButton* btnSearchMIMC = nullptr; // 조회
    QPushButton* btnInsertMIMC = nullptr; // 기록
    QPushButton* btnUndo = nullptr;       // 되돌리기: the last rewrite's partners back to their old rows
    QPushButton* btnPrintMIMC = nullptr;  // 인쇄: the partner's statement in the print preview
    QPushButton* btnPdfMIMC = nullptr;    // PDF로 저장
    QLineEdit* txtZan = nullptr;          // carried-over balance
    QPushButton* btnZan = nullptr;        // hidden: applies the carried-over balance
    QLineEdit* txtLastZan = nullptr;      // hidden
    QLabel* lbZan = nullptr;
    QLabel* lbBalance = nullptr;          // the current balance, large, beside lbZan
    GridModel* sgMIModel = nullptr;
    StringGrid* sgMI = nullptr;
    QPlainTextEdit* Memo4 = nullptr;      // hidden diagnostic memo
    QPushButton* btnAllRepair = nullptr;  // 전체조회기록
    QLabel* Label59 = nullptr;
    QComboBox* cbNoCode = nullptr;
    QComboBox* cbNoName = nullptr;
    QLabel* Label65 = nullptr;
    QProgressBar* pbRepair = nullptr;     // shown while the all-partner repair runs
    QPushButton* btnStopRepair = nullptr; // 중지, shown while the all-partner repair runs
    LedgerBalanceChart* chBalance = nullptr;  // the running balance by date, below the ledger
    QSplitter* spLedger = nullptr;            // between the ledger and the chart

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    LedgerTargets targets();
    void showNote(const QString& text);
    void setRecordEnabled(bool on);
    // After a build or a shift: the columns a Firebird ledger leaves unused hidden, the current
    // balance large, the chart redrawn.
    void showLedgerExtras();
    // No ledger on screen: the grid's header alone, no stamp, balance or chart.
    void clearLedger();
    // The offer of the Firebird repair's result list: the chosen partners recorded as "기록" does.
    void recordDifferingPartners(LedgerKind kind, std::vector<RepairRecording::Partner> chosen);
    void applyUserWidths();

    LedgerStamp m_stamp;
    bool m_recordEnabled = true;
    // The ledger on screen as built (Firebird SalesCustomer and PurchaseSupplier), with the carried-over balance applied.
    PartnerLedgerRows m_ledger;
    QString m_shownCaption;  // the partner box as it stood when the ledger on screen was built
    AppState m_repairState;
    QString m_lastSearchError;
    std::unique_ptr<AllPartnerRepair> m_repair;
    // The undo file of the all-partner repair going on (one per run); none between runs.
    std::unique_ptr<UndoJournal> m_repairJournal;
    std::unique_ptr<RepairRecording> m_recording;  // the recording of differing partners going on
    RepairResultDialog* m_repairResult = nullptr;
    bool m_pickerChoseNothing = false;  // the last picker was closed by Enter without a row
    // Column widths the user set, kept as the least each column gets after a fill.
    std::vector<int> m_userWidths;
};
