#include "ledger/LedgerTab.h"

#include "core/Amounts.h"
#include "core/ButtonTexts.h"
#include "core/Cp949.h"
#include "core/AppSettings.h"
#include "core/DataModule.h"
#include "core/FocusColour.h"
#include "core/GridModel.h"
#include "core/KoreanBox.h"
#include "core/NamedWidget.h"
#include "core/LongRun.h"
#include "core/SharedState.h"
#include "core/StatementPrinter.h"
#include "core/StoreName.h"
#include "core/TabContext.h"
#include "core/MessageBox.h"
#include "core/StringGrid.h"
#include "ledger/BalanceCompareDialog.h"
#include "ledger/BalanceComparison.h"
#include "ledger/BalanceRecords.h"
#include "ledger/BalanceUndo.h"
#include "ledger/CarriedOver.h"
#include "ledger/BalancePoints.h"
#include "ledger/LedgerBalanceChart.h"
#include "ledger/LedgerColumns.h"
#include "ledger/LedgerTexts.h"
#include "partners/PartnerSearch.h"
#include "ledger/RepairRecording.h"
#include "ledger/RepairResult.h"
#include "ledger/RepairResultDialog.h"
#include "picker/ShowPicker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A search text the database cannot take runs no search: the user is told why, and the reason is
// kept as the last search error.
bool refused(QWidget* parent, const cp949::SearchText& typed, QString& lastError)
{
    if (typed.refusal.isEmpty())
        return false;
    lastError = typed.refusal;
    MessageBox::warning(parent, ledger_text::search(), typed.refusal);
    return true;
}

} // namespace

LedgerTab::LedgerTab(TabContext& context, QWidget* parent) : Tab(context, parent)
{
    cbBuyerGB = named<QComboBox>(this, "cbBuyerGB");
    cbBuyerGB->addItems({ledger_text::all(), ledger_text::sideName(ledger_kind::SalesCustomer),
                         ledger_text::sideName(ledger_kind::PurchaseSupplier)});
    cbBuyerGB->setCurrentIndex(0);
    txtBuyerNm = named<QLineEdit>(this, "txtBuyerNm");
    MakeKoreanBox(txtBuyerNm, {true, true, false});
    btnSearchMIMC = named<QPushButton>(this, "btnSearchMIMC", ledger_text::search());
    btnInsertMIMC = named<QPushButton>(this, "btnInsertMIMC", ledger_text::record());
    btnUndo = named<QPushButton>(this, "btnUndo", ledger_text::undo());
    btnPrintMIMC = named<QPushButton>(this, "btnPrintMIMC", ledger_text::print());
    btnPdfMIMC = named<QPushButton>(this, "btnPdfMIMC", ledger_text::savePdf());
    btnUndo->setToolTip(ledger_text::undoTip());
    auto* zanLabel = new QLabel(ledger_text::carriedOverLabel(), this);
    txtZan = named<QLineEdit>(this, "txtZan", ledger_text::noCarriedOver());
    txtZan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnZan = named<QPushButton>(this, "btnZan", ledger_text::applyCarriedOver());
    btnZan->hide();
    txtLastZan = named<QLineEdit>(this, "txtLastZan");
    txtLastZan->hide();
    lbZan = named<QLabel>(this, "lbZan");
    lbBalance = named<QLabel>(this, "lbBalance");
    lbBalance->setToolTip(ledger_text::balanceCaption());
    {
        QFont big = lbBalance->font();
        big.setPointSizeF(big.pointSizeF() * 1.6);
        big.setBold(true);
        lbBalance->setFont(big);
    }
    chBalance = named<LedgerBalanceChart>(this, "chBalance");

    sgMIModel = new GridModel(2, kLedgerColumnCount, this);
    sgMIModel->setObjectName(QStringLiteral("sgMIModel"));
    sgMIModel->setDefaultColWidth(70);
    sgMI = named<StringGrid>(this, "sgMI");
    // The date and the description stay in place while the amounts scroll sideways; an amount column
    // widens after each fill until its widest balance reads whole.
    sgMI->setFixedCols(2);
    sgMI->setAutoFitColumns(true);
    sgMI->setGridModel(sgMIModel);

    Memo4 = named<QPlainTextEdit>(this, "Memo4");
    Memo4->hide();

    btnAllRepair = named<QPushButton>(this, "btnAllRepair", ledger_text::repairAll());
    Label59 = named<QLabel>(this, "Label59", ledger_text::excludedCodes());
    cbNoCode = named<QComboBox>(this, "cbNoCode");
    cbNoName = named<QComboBox>(this, "cbNoName");
    Label65 = named<QLabel>(this, "Label65");
    pbRepair = named<QProgressBar>(this, "pbRepair");
    pbRepair->hide();
    btnStopRepair = named<QPushButton>(this, "btnStopRepair", button_text::stop());
    btnStopRepair->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(cbBuyerGB);
    top->addWidget(txtBuyerNm, 1);
    top->addWidget(btnSearchMIMC);
    top->addWidget(btnInsertMIMC);
    top->addWidget(btnUndo);
    top->addWidget(btnPrintMIMC);
    top->addWidget(btnPdfMIMC);
    top->addSpacing(12);
    top->addWidget(zanLabel);
    top->addWidget(txtZan);
    top->addWidget(btnZan);
    top->addWidget(txtLastZan);
    top->addWidget(lbZan);
    auto* balanceCaption = named<QLabel>(this, "lbBalanceCaption", ledger_text::balanceLabel());
    balanceCaption->setBuddy(lbBalance);
    top->addWidget(balanceCaption);
    top->addWidget(lbBalance);
    top->addStretch();

    auto* repair = new QHBoxLayout;
    repair->addWidget(btnAllRepair);
    repair->addWidget(Label59);
    repair->addWidget(cbNoCode);
    repair->addWidget(cbNoName, 1);
    repair->addWidget(Label65);
    repair->addWidget(pbRepair);
    repair->addWidget(btnStopRepair);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    spLedger = named<QSplitter>(this, "spLedger", Qt::Vertical);
    spLedger->addWidget(sgMI);
    spLedger->addWidget(chBalance);
    spLedger->setStretchFactor(0, 3);
    spLedger->setStretchFactor(1, 1);
    layout->addWidget(spLedger, 1);
    layout->addWidget(Memo4);
    layout->addLayout(repair);
    wire();
}

LedgerTab::~LedgerTab() = default;

void LedgerTab::wire()
{
    connect(btnSearchMIMC, &QPushButton::clicked, this, [this] { btnSearchMIMCClick(); });
    connect(txtBuyerNm, &QLineEdit::textChanged, this, [this] { txtBuyerNmPropertiesChange(); });
    connect(btnZan, &QPushButton::clicked, this, [this] { btnZanClick(); });
    connect(txtZan, &QLineEdit::textChanged, this, [this] { btnZanClick(); });
    connect(txtLastZan, &QLineEdit::textChanged, this, [this] { btnZanClick(); });
    connect(btnInsertMIMC, &QPushButton::clicked, this, [this] { btnInsertMIMCClick(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
    connect(btnPrintMIMC, &QPushButton::clicked, this, [this] {
        if (const std::optional<Statement> st = statement())
            PreviewStatement(*st, window());
        else
            showNote(ledger_text::nothingToPrint());
    });
    connect(btnPdfMIMC, &QPushButton::clicked, this, [this] {
        const std::optional<Statement> st = statement();
        if (!st) {
            showNote(ledger_text::nothingToPrint());
            return;
        }
        if (const QString said = SaveStatementAsked(*st, context().settings().exportFolder, window()); !said.isEmpty())
            showNote(said);
    });
    connect(btnAllRepair, &QPushButton::clicked, this, [this] { btnAllRepairClick(); });
    connect(btnStopRepair, &QPushButton::clicked, this, [this] { btnStopRepairClick(); });
    txtBuyerNm->installEventFilter(this);
    // A name another tab hands over lands in the partner box, ready for a search.
    connect(&context().shared(), &SharedState::partnerNameOffered, this, [this](const QString& name) { txtBuyerNm->setText(name); });
    for (QWidget* box : {static_cast<QWidget*>(txtZan), static_cast<QWidget*>(txtLastZan)})
        box->installEventFilter(this);
}

void LedgerTab::created() { SetFocusColour(txtBuyerNm); }

void LedgerTab::shown()
{
    // The first thing a user does here is type a partner's name.
    txtBuyerNm->setFocus();
    // The ledger's design header until a ledger is built (a build writes the header of its kind).
    const GridColumns& columns = LedgerDesignColumns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        sgMIModel->setCell(c, 0, columns[static_cast<size_t>(c)].header);
        sgMIModel->setColWidth(c, columns[static_cast<size_t>(c)].width);
    }
}

void LedgerTab::setBusy(bool busy)
{
    // Everything that starts a database action idles; the repair's progress and "중지" stay.
    for (QWidget* w : {static_cast<QWidget*>(cbBuyerGB), static_cast<QWidget*>(txtBuyerNm),
                       static_cast<QWidget*>(btnSearchMIMC), static_cast<QWidget*>(txtZan), static_cast<QWidget*>(btnUndo)})
        w->setEnabled(!busy);
    btnInsertMIMC->setEnabled(!busy && m_recordEnabled);
    // After its own run the repair's button comes back when the run has handed over its result.
    btnAllRepair->setEnabled(!busy && !m_repair);
}

bool LedgerTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != txtZan && watched != txtLastZan) {
        if (txtBuyerNmKeyPress(static_cast<QKeyEvent*>(event)->key()))
            return true;
    } else if (event->type() == QEvent::MouseButtonPress && (watched == txtZan || watched == txtLastZan)) {
        // Selecting on press would be undone by the box's own handling of the same click.
        QTimer::singleShot(0, this, [this] { txtZanClick(); });
    }
    return QWidget::eventFilter(watched, event);
}

bool LedgerTab::txtBuyerNmKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (busy())
        return true;  // swallowed: no search while a run goes
    btnSearchMIMCClick();
    return true;
}

void LedgerTab::searchPartner()
{
    if (!busy())
        btnSearchMIMCClick();
}

void LedgerTab::txtBuyerNmPropertiesChange()
{
    setRecordEnabled(true);
}

// "기록" follows the partner box, but stays off while a long run goes and takes that state after it.
void LedgerTab::setRecordEnabled(bool on)
{
    m_recordEnabled = on;
    btnInsertMIMC->setEnabled(on && !busy());
}

void LedgerTab::btnSearchMIMCClick()
{
    if (busy())
        return;
    // Checked before the partner and the carried-over box are reset: a refused search changes nothing.
    const cp949::SearchText typed =
        cp949::searchText(txtBuyerNm->text(), context().shared().values().BackendKind == backend::Firebird);
    if (refused(this, typed, m_lastSearchError))
        return;
    SharedState& shared = context().shared();
    const QString previousCode = shared.values().PartnerCode;
    const QString previousName = shared.values().PartnerName;
    shared.clearPartnerCode();
    txtZan->setText(ledger_text::noCarriedOver());
    m_pickerChoseNothing = false;
    // 전체 / 매출처 / 매입처, in the order of the filters.
    const int item = cbBuyerGB->currentIndex();
    if (item < 0 || item > 2)
        return;
    SearchPartner(static_cast<PartnerFilter>(item), typed.text);
    // Closing the picker without a row keeps the partner there was.
    if (m_pickerChoseNothing)
        shared.setPartner(previousCode, previousName);
}

void LedgerTab::SearchPartner(PartnerFilter filter, const QString& fragment)
{
    if (busy())
        return;
    const cp949::SearchText typed = cp949::searchText(fragment, context().shared().values().BackendKind == backend::Firebird);
    if (refused(this, typed, m_lastSearchError))
        return;
    m_lastSearchError.clear();
    SharedState& shared = context().shared();
    const AppState& state = shared.values();
    try {
        TDM& dm = context().openDm();
        // The box showing a partner chosen before ("(code)name") searches that partner again.
        const std::optional<PartnerSearch::Boxed> boxed = PartnerSearch::parseBox(typed.text);
        const QString searched = boxed ? boxed->name : typed.text;
        const QueryResult rows = PartnerSearch::run(dm, state.BackendKind, filter, searched);
        const SearchOutcome outcome =
            boxed ? PartnerSearch::decideFor(rows, boxed->code, state.LedgerKind) : PartnerSearch::decide(rows);
        QString kind;
        bool fromPicker = false;
        switch (outcome.kind) {
        case SearchOutcome::None:
            showNote(ledger_text::nothingFound());
            // The box names no partner now: the ledger of the one before goes with its name.
            clearLedger();
            return;
        case SearchOutcome::One:
            shared.setPartner(outcome.code, outcome.name);
            kind = outcome.partnerKind;
            break;
        case SearchOutcome::Pick: {
            PickerRequest request;
            request.title = ledger_text::partnerPickerCaption();
            // The fragment searched for, not the raw box: the picker narrows with it again.
            request.narrowing = {searched};
            request.conditionLabel = ledger_text::conditionLabel(searched);
            request.personHeaders = ledger_text::pickerHeaders();
            const PickerPick pick = ShowPicker(dm, state.BackendKind, rows, request, window());
            const QStringList& chosen = pick.row;
            // Closed, or Enter with no row chosen: nothing is chosen, the partner stays as it was and
            // the box names the ledger on screen again.
            if (pick.outcome != PickerPick::Chosen) {
                m_pickerChoseNothing = true;
                if (m_stamp.built)
                    txtBuyerNm->setText(m_shownCaption);
                showNote(ledger_text::noPartnerChosen());
                return;
            }
            shared.setPartner(chosen.value(0), chosen.value(1));
            kind = chosen.value(6);
            fromPicker = true;
            break;
        }
        }

        txtBuyerNm->setText(ledger_text::partnerBox(state.PartnerCode, state.PartnerName));
        if (fromPicker && state.PartnerCode.isEmpty())
            return;
        shared.setLedgerKind(PartnerSearch::ledgerKindFor(kind, state.LedgerKind));
        BuildLedger();
        setRecordEnabled(true);
    } catch (const DbError& e) {
        m_lastSearchError = e.message();
        // A search that cannot reach the database says so; otherwise nothing would ever tell the
        // user that "Open DB" is needed.
        if (e.connectionGone())
            MessageBox::warning(this, ledger_text::search(), e.message());
        else
            showNote(ledger_text::searchFailed(e.message()));
    } catch (const std::exception& e) {
        // Searches stay quiet: the grid keeps what it showed, the message is kept for diagnosis.
        m_lastSearchError = QString::fromStdString(e.what());
    }
}

LedgerTargets LedgerTab::targets()
{
    // A member's ledger is the member tab's to show.
    LedgerTargets t{*sgMIModel,
                    [this](const QString& memberCode, bool withHeader) { context().shared().showMemberLedger(memberCode, withHeader); },
                    [this](const QString& text) {
                        lbZan->setText(text);
                        lbBalance->setText(text.section(QStringLiteral(": "), 1));
                        lbZan->repaint();
                    },
                    [this](const QString& text) { Memo4->setPlainText(text); },
                    {}};
    // The SQL Server rebuild keeps the rows it replaces: in the repair's file while a repair runs,
    // else in a file of this one rebuild.
    t.keepOldRows = [this](const PartnerBalanceSnapshot& oldRows, QString* error) {
        if (m_repairJournal)
            return m_repairJournal->add(oldRows, error);
        UndoJournal single(UndoFolder(), backend::SqlServer, UndoDatabaseName(*context().dm(), DbLink::ZCon1));
        return single.add(oldRows, error);
    };
    return t;
}

void LedgerTab::BuildLedger()
{
    TDM& dm = context().openDm();
    const AppState& state = context().shared().values();
    LedgerRequest request;
    request.activePage = context().shared().pageOnTop();
    request.partnerBox = txtBuyerNm->text();
    // The member tab's code box shows the shared partner code (it follows every choice).
    request.memberCode = state.PartnerCode;
    request.BackendKind = state.BackendKind;
    request.LedgerKind = state.LedgerKind;
    request.PartnerCode = state.PartnerCode;
    request.showWrittenRows = context().shared().showWrittenRows();

    // A build that fails halfway leaves a partial grid: it must not be recorded.
    const LedgerStamp previous = m_stamp;
    m_stamp = {};
    LedgerBuildResult result = ::BuildLedger(dm, request, targets());
    if (result.outcome == LedgerBuildResult::Unchanged) {
        m_stamp = previous;
    } else {
        m_stamp = result.stamp;
        m_ledger = std::move(result.partnerLedger);
        m_shownCaption = txtBuyerNm->text();
    }
    if (result.outcome != LedgerBuildResult::Unchanged)
        showLedgerExtras();
    if (result.outcome == LedgerBuildResult::RebuildFailed)
        throw DbError(result.message);
}

void LedgerTab::savePlace(QSettings& file) const
{
    file.setValue(QStringLiteral("%1/Splitter").arg(objectName()), spLedger->saveState());
    QStringList widths;
    for (int c = 0; c < kFirstRecordOnlyColumn; ++c)
        widths << QString::number(sgMIModel->colWidth(c));
    file.setValue(QStringLiteral("%1/ColumnWidths").arg(objectName()), widths.join(QLatin1Char(',')));
}

void LedgerTab::restorePlace(const QSettings& file)
{
    spLedger->restoreState(file.value(QStringLiteral("%1/Splitter").arg(objectName())).toByteArray());
    m_userWidths.clear();
    const QStringList widths = file.value(QStringLiteral("%1/ColumnWidths").arg(objectName())).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& w : widths) {
        bool ok = false;
        const int width = w.toInt(&ok);
        m_userWidths.push_back(ok ? std::clamp(width, 0, 2000) : 0);
    }
    applyUserWidths();
}

// A column the user made wider stays so; a fill only widens further.
void LedgerTab::applyUserWidths()
{
    for (size_t c = 0; c < m_userWidths.size() && static_cast<int>(c) < sgMIModel->colCount(); ++c)
        if (m_userWidths[c] > sgMIModel->colWidth(static_cast<int>(c)))
            sgMIModel->setColWidth(static_cast<int>(c), m_userWidths[c]);
}

void LedgerTab::showLedgerExtras()
{
    applyUserWidths();
    const bool firebirdLedger = m_stamp.built && m_stamp.backend == backend::Firebird
                                && (m_ledger.kind == ledger_kind::SalesCustomer || m_ledger.kind == ledger_kind::PurchaseSupplier);
    // Columns 15 to 30 belong to the SQL Server record view; a Firebird ledger never fills them.
    for (int c = kFirstRecordOnlyColumn; c < sgMIModel->colCount(); ++c)
        sgMI->setColumnHidden(c, firebirdLedger);
    // The SQL Server rebuild sets the large balance as it writes; only a ledger is charted.
    if (firebirdLedger)
        lbBalance->setText(FormatAmount(m_ledger.rows.empty() ? 0 : m_ledger.rows.back().amount(PartnerLedgerRow::After)));
    else if (m_stamp.backend != backend::SqlServer)
        lbBalance->clear();
    const AppState& state = context().shared().values();
    const QString partner = state.PartnerCode == m_stamp.PartnerCode
                                ? ledger_text::partnerBox(state.PartnerCode, state.PartnerName) : m_stamp.PartnerCode;
    chBalance->draw(firebirdLedger ? BalancePoints(m_ledger) : std::vector<BalancePoint>{}, partner);
}

void LedgerTab::clearLedger()
{
    sgMIModel->setRowCount(2);
    sgMIModel->clearRow(1);
    m_stamp = {};
    m_ledger = {};
    m_shownCaption.clear();
    lbZan->clear();
    showLedgerExtras();
}

void LedgerTab::btnZanClick()
{
    // An amount beyond what the balance column holds is refused with a message (the box itself takes
    // any text); the column's bound is read from the catalogue only for such large amounts.
    const auto columnLimit = [this] {
        TDM* dm = context().dm();
        return dm && dm->isOpen(DbLink::IB_Connection1) ? CarriedOverLimit(*dm) : kFallbackAmountLimit;
    };
    const CarriedOverResult result = ApplyCarriedOver(m_ledger, txtZan->text(), m_stamp.backend, columnLimit);
    if (result.applied) {
        ShowLedgerBalances(*sgMIModel, m_ledger);
        showLedgerExtras();
    }
    // While the user is still typing ("-") nothing is shifted and nothing interrupts the typing; an
    // amount refused outright is also said on the status line. A text that is no whole number
    // ("12abc") is marked in the box, never read as its leading digits.
    txtZan->setToolTip(result.applied ? QString() : result.message);
    const QString typed = txtZan->text().trimmed();
    const bool marked = !result.applied && m_stamp.backend == backend::Firebird && !typed.isEmpty() && typed != QLatin1String("-");
    txtZan->setStyleSheet(marked ? QStringLiteral("QLineEdit { border: 2px solid red; }") : QString());
    if (result.tellUser)
        showNote(result.message);
}

void LedgerTab::txtZanClick()
{
    if (auto* box = qobject_cast<QLineEdit*>(focusWidget()); box == txtZan || box == txtLastZan)
        box->selectAll();
    else
        txtZan->selectAll();
}

void LedgerTab::btnInsertMIMCClick()
{
    if (busy())
        return;
    setRecordEnabled(false);
    if (!context().dm())
        return;
    TDM& dm = *context().dm();
    const AppState& state = context().shared().values();
    const RecordPlan plan = PlanRecord(dm, state, m_ledger, m_stamp, txtZan->text());
    if (!plan.refusal.isEmpty()) {
        MessageBox::warning(this, ledger_text::record(), plan.refusal);
        return;
    }
    // What writing would change, day by day, before anything is written.
    BalanceComparison comparison;
    try {
        comparison = CompareBalances(ReadStoredBalances(dm, state.PartnerCode, state.LedgerKind), plan.rows);
    } catch (const DbError& e) {
        MessageBox::warning(this, ledger_text::record(), ledger_text::recordFailed(e.message()));
        return;
    }
    const QString partner = ledger_text::partnerBox(state.PartnerCode, state.PartnerName);
    const bool confirmed = confirmRecord ? confirmRecord(partner, comparison)
                                         : BalanceCompareDialog(partner, comparison, this).exec() == QDialog::Accepted;
    if (!confirmed) {
        // Nothing was written: the ledger may still be recorded.
        setRecordEnabled(true);
        showNote(ledger_text::notRecorded());
        return;
    }
    UndoJournal journal(UndoFolder(), backend::Firebird, UndoDatabaseName(dm, DbLink::IB_Connection1));
    const RecordResult result = WriteRecord(dm, state, plan.rows, &journal);
    if (result.written)
        showNote(result.message);
    else
        MessageBox::warning(this, ledger_text::record(), result.message);
}

void LedgerTab::btnUndoClick()
{
    if (!context().dm() || busy())
        return;
    QString error;
    const std::optional<LoadedUndo> undo = LoadLastUndo(UndoFolder(), &error);
    if (!undo) {
        if (error.isEmpty())
            showNote(ledger_text::nothingToUndo());
        else
            MessageBox::warning(this, ledger_text::undo(), error);
        return;
    }
    const int partners = static_cast<int>(undo->run.partners.size());
    const QString question = ledger_text::undoQuestion(undo->run.created, partners);
    if (MessageBox::question(this, ledger_text::undo(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const DbLink link = undo->run.backend == backend::SqlServer ? DbLink::ZCon1 : DbLink::IB_Connection1;
    const RestoreResult result = RestoreUndo(*context().dm(), link, *undo);
    if (!result.refusal.isEmpty()) {
        MessageBox::warning(this, ledger_text::undo(), result.refusal);
        return;
    }
    showNote(ledger_text::undone(result.restored));
}

void LedgerTab::showNote(const QString& text)
{
    context().showStatus(text, 10000);
}

void LedgerTab::btnAllRepairClick()
{
    if (!context().dm() || busy())
        return;
    // "전체" lists no partners: the run would end at once and look done.
    if (cbBuyerGB->currentIndex() != 1 && cbBuyerGB->currentIndex() != 2) {
        MessageBox::information(this, ledger_text::repairAll(), ledger_text::repairNeedsKind());
        return;
    }
    btnAllRepair->setEnabled(false);
    cbNoCode->clear();
    cbNoName->clear();

    AllPartnerRepair::Callbacks callbacks;
    callbacks.partnerListed = [this](const QString& code, const QString& name) {
        cbNoCode->addItem(code);
        cbNoName->addItem(name);
    };
    callbacks.partnerFailed = [this](const AllPartnerRepair::Step& step, const QString&) {
        // What the grid holds of a partner that failed is no ledger: the tab shows none rather than
        // a part of it under the partner's name, or the partner before it.
        clearLedger();
        m_shownCaption = step.partnerBox;
        Label65->setText(step.progress);
        pbRepair->setValue(step.index + 1);
    };
    callbacks.partnerStarting = [this](const AllPartnerRepair::Step& step) {
        cbNoCode->setCurrentIndex(step.index);
        cbNoName->setCurrentIndex(step.index);
        txtBuyerNm->setText(step.partnerBox);
        txtZan->setText(step.carriedOver);
        context().shared().setPartner(step.code, step.name);
    };
    callbacks.partnerDone = [this](const AllPartnerRepair::Step& step, const LedgerBuildResult& built) {
        m_stamp = built.outcome == LedgerBuildResult::Built ? built.stamp : LedgerStamp{};
        m_ledger = built.partnerLedger;
        m_shownCaption = step.partnerBox;
        // The large balance and the chart follow the grid to this partner.
        showLedgerExtras();
        sgMI->viewport()->update();
        Label65->setText(step.progress);
        pbRepair->setValue(step.index + 1);
    };

    // The repair works on a copy of the shared values and hands each partner back as it starts.
    m_repairState = context().shared().values();
    if (m_repairState.BackendKind == backend::SqlServer)
        m_repairJournal = std::make_unique<UndoJournal>(UndoFolder(), backend::SqlServer,
                                                        UndoDatabaseName(*context().dm(), DbLink::ZCon1));
    m_repair = std::make_unique<AllPartnerRepair>(*context().dm(), m_repairState, targets(), callbacks);
    // 전체 / 매출처 / 매입처: only a side of partners is repaired.
    const int item = cbBuyerGB->currentIndex();
    const LedgerKind kind = item == 1 ? ledger_kind::SalesCustomer : item == 2 ? ledger_kind::PurchaseSupplier : LedgerKind::None;
    const int partners = m_repair->begin(kind, context().shared().showWrittenRows());
    if (m_repairState.LedgerKind != LedgerKind::None)
        context().shared().setLedgerKind(m_repairState.LedgerKind);
    pbRepair->setRange(0, partners);
    pbRepair->setValue(0);
    if (partners > 0) {
        pbRepair->show();
        btnStopRepair->setEnabled(true);
        btnStopRepair->show();
    }

    LongRun::Job job;
    job.total = partners;
    job.step = [this](int index) { return m_repair->step(index); };
    job.finished = [this](const LongRun::Outcome& outcome) {
        AllPartnerRepair::Result result = m_repair->result();
        result.stopped = outcome.stopped;
        m_repair.reset();
        if (m_repairJournal)
            m_repairJournal->finish();
        m_repairJournal.reset();
        pbRepair->hide();
        btnStopRepair->hide();
        btnAllRepair->setEnabled(true);
        if (!result.error.isEmpty())
            ShowError(this, result.error);
        else if (result.stopped)
            showNote(ledger_text::repairStopped(result.processed));
        if (!result.outcomes.empty()) {
            if (m_repairResult)
                m_repairResult->deleteLater();
            m_repairResult = new RepairResultDialog(result, context().settings().exportFolder, this);
            m_repairResult->setAttribute(Qt::WA_DeleteOnClose);
            const LedgerKind kind = m_repairState.LedgerKind;
            m_repairResult->onRecord = [this, kind](std::vector<RepairRecording::Partner> chosen) {
                recordDifferingPartners(kind, std::move(chosen));
            };
            m_repairResult->onStop = [this] {
                if (m_recording)
                    context().runner().stop();
            };
            connect(m_repairResult, &QObject::destroyed, this, [this] { m_repairResult = nullptr; });
            m_repairResult->show();
        }
    };
    context().runner().start(std::move(job));
}

void LedgerTab::recordDifferingPartners(LedgerKind kind, std::vector<RepairRecording::Partner> chosen)
{
    if (!context().dm() || busy() || chosen.empty())
        return;
    const QString question = ledger_text::recordChosenQuestion(static_cast<qsizetype>(chosen.size()));
    if (MessageBox::question(m_repairResult, ledger_text::repairAll(), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_recording = std::make_unique<RepairRecording>(*context().dm(), kind, std::move(chosen), UndoFolder());
    const int total = m_recording->count();
    if (m_repairResult)
        m_repairResult->setRecording(true, 0, total);

    LongRun::Job job;
    job.total = total;
    job.step = [this, total](int index) {
        const bool goOn = m_recording->step(index);
        if (m_repairResult)
            m_repairResult->setRecording(true, index + 1, total);
        return goOn;
    };
    job.finished = [this](const LongRun::Outcome& outcome) {
        AllPartnerRepair::Result result = m_recording->result();
        result.stopped = outcome.stopped;
        m_recording.reset();
        if (m_repairResult)
            m_repairResult->showResult(result);
        if (!result.error.isEmpty())
            ShowError(this, result.error);
        else if (result.stopped)
            showNote(ledger_text::repairStopped(result.processed));
        else
            showNote(RepairResultSummary(result));
    };
    if (!context().runner().start(std::move(job))) {
        m_recording.reset();
        if (m_repairResult)
            m_repairResult->setRecording(false);
    }
}

void LedgerTab::btnStopRepairClick()
{
    if (m_repair) {
        context().runner().stop();
        btnStopRepair->setEnabled(false);
    }
}

std::optional<Statement> LedgerTab::statement() const
{
    const bool firebirdLedger = m_stamp.built && m_stamp.backend == backend::Firebird
                                && (m_ledger.kind == ledger_kind::SalesCustomer || m_ledger.kind == ledger_kind::PurchaseSupplier);
    if (!firebirdLedger || m_ledger.rows.empty())
        return std::nullopt;
    Statement st;
    st.title = ledger_text::statementTitle();
    st.printed = QDate::currentDate();
    if (context().dm()) {
        st.store = ReadStoreHeading(*context().dm(), backend::Firebird, context().settings());
    }
    st.partner = m_shownCaption;
    QString first;
    QString last;
    for (const PartnerLedgerRow& r : m_ledger.rows) {
        if (r.date.trimmed().isEmpty())
            continue;
        if (first.isEmpty())
            first = r.date.trimmed();
        last = r.date.trimmed();
    }
    if (!first.isEmpty())
        st.period = ledger_text::statementPeriod(first, last);
    const GridColumns& columns = PartnerLedgerColumns(m_ledger.kind);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        st.headers << columns[static_cast<size_t>(c)].header;
        // The grid's narrow 40 of the discount columns does not hold their captions on paper.
        st.widths.push_back(std::max(sgMIModel->colWidth(c), 64));
        st.right.push_back(columns[static_cast<size_t>(c)].kind == CellKind::Amount);
    }
    for (int r = 1; r < sgMIModel->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            cells << sgMIModel->cell(c, r);
        st.rows.push_back(cells);
    }
    // The totals of what happened in the period; the balances are the first and the last.
    st.totals << ledger_text::statementTotals() << QString() << QString();
    for (int a = PartnerLedgerRow::Bought; a <= PartnerLedgerRow::Payments; ++a) {
        std::int64_t sum = 0;
        for (const PartnerLedgerRow& r : m_ledger.rows)
            sum += r.amount(static_cast<PartnerLedgerRow::Amount>(a));
        st.totals << FormatAmount(sum);
    }
    st.totals << QString();
    const QString& before = columns[static_cast<size_t>(LedgerAmountColumn(PartnerLedgerRow::Before))].header;
    const QString& after = columns[static_cast<size_t>(LedgerAmountColumn(PartnerLedgerRow::After))].header;
    st.opening = ledger_text::statementBalance(before, m_ledger.rows.front().amount(PartnerLedgerRow::Before));
    st.closing = ledger_text::statementBalance(after, m_ledger.rows.back().amount(PartnerLedgerRow::After));
    return st;
}
