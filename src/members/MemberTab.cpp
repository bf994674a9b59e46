#include "members/MemberTab.h"

#include "core/DataModule.h"
#include "core/FocusColour.h"
#include "core/GridModel.h"
#include "core/KoreanBox.h"
#include "core/SharedState.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"
#include "members/MemberLedger.h"
#include "members/MemberSearch.h"
#include "members/MemberTexts.h"
#include "members/PointsCheckDialog.h"
#include "picker/ShowPicker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The box that has the focus in its window (also while another window is active, as under a test).
bool focused(const QWidget* box) { return box->window()->focusWidget() == box; }

// The status line's words for a search that failed or found nothing.
QString failedText(const QString& message) { return status_text::searchFailed(message); }
const QString kNothingFound = status_text::nothingFound();

} // namespace

MemberTab::MemberTab(TabContext& context, QWidget* parent) : Tab(context, parent)
{
    txtMBRCD = new QLineEdit(this);
    txtMBRCD->setObjectName(QStringLiteral("txtMBRCD"));
    txtMBRNm = new QLineEdit(this);
    txtMBRNm->setObjectName(QStringLiteral("txtMBRNm"));
    MakeKoreanBox(txtMBRNm, {true, false, false});
    btnSearchMB = new QPushButton(member_text::searchOne(), this);
    btnSearchMB->setObjectName(QStringLiteral("btnSearchMB"));
    btnSPoint = new QPushButton(member_text::searchAll(), this);
    btnSPoint->setObjectName(QStringLiteral("btnSPoint"));
    btnPointsCheck = new QPushButton(member_text::pointsCheck(), this);
    btnPointsCheck->setObjectName(QStringLiteral("btnPointsCheck"));
    btnPointsCheck->setToolTip(member_text::pointsCheckTip());

    // The grid as designed: the all-members header, whole-row selection, the last row (the totals)
    // kept in sight below the scrolling rows.
    sgMBModel = new GridModel(2, static_cast<int>(MemberGridDesignColumns().size()), this);
    sgMBModel->setObjectName(QStringLiteral("sgMBModel"));
    ApplyColumns(*sgMBModel, MemberGridDesignColumns());
    sgMBModel->setFooterRows(1);
    sgMB = new StringGrid(this);
    sgMB->setObjectName(QStringLiteral("sgMB"));
    sgMB->setRowSelect(true);
    sgMB->setGridModel(sgMBModel);
    // Codes, telephone numbers and voucher numbers are shown whole; the design widths are the least.
    sgMB->setAutoFitColumns(true);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(member_text::codeLabel(), this));
    boxes->addWidget(txtMBRCD);
    boxes->addWidget(new QLabel(member_text::nameLabel(), this));
    boxes->addWidget(txtMBRNm);
    boxes->addWidget(btnSearchMB);
    boxes->addWidget(btnSPoint);
    boxes->addWidget(btnPointsCheck);
    boxes->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(sgMB, 1);
    wire();
}

void MemberTab::wire()
{
    connect(&context().shared(), &SharedState::partnerChanged, this, [this](const QString& code, const QString& name) {
        txtMBRCD->setText(code);
        txtMBRNm->setText(name);
    });
    // A ledger built on the ledger tab for a member (kinds 1 and 4) is shown here.
    connect(&context().shared(), &SharedState::memberLedgerWanted, this,
            [this](const QString& memberCode, bool withHeader, std::exception_ptr* failure) {
                try {
                    TDM& dm = context().openDm();
                    BuildMemberLedger(dm, context().shared().values().BackendKind, memberCode, withHeader, *sgMBModel);
                } catch (...) {
                    *failure = std::current_exception();
                }
            });
    connect(btnSearchMB, &QPushButton::clicked, this, [this] { btnSearchMBClick(); });
    connect(btnSPoint, &QPushButton::clicked, this, [this] { btnSPointClick(); });
    connect(btnPointsCheck, &QPushButton::clicked, this, [this] { btnPointsCheckClick(); });
    connect(sgMB, &QAbstractItemView::doubleClicked, this, [this] { sgMBDblClick(); });
    for (QWidget* box : {static_cast<QWidget*>(txtMBRCD), static_cast<QWidget*>(txtMBRNm)})
        box->installEventFilter(this);
}

void MemberTab::created()
{
    sgMBModel->setColWidth(1, 200);
    SetFocusColour(txtMBRCD);
    SetFocusColour(txtMBRNm);
}

bool MemberTab::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // attach() installs the filter on the two boxes, so whatever is not txtMBRCD is taken to
        // be the name box; a third watched widget would need its own test here.
        if (watched == txtMBRCD ? txtMBRCDKeyPress(key) : txtMBRNmKeyPress(key))
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
        // Pressing the mouse in the code box empties both boxes, and the press then goes on to the
        // box as usual.
        if (watched == txtMBRCD)
            txtMBRCDClick();
        break;
    case QEvent::MouseButtonDblClick:
        // event() is called directly so that this filter does not run again for the same
        // double-click, and returning true keeps the box from handling it a second time.
        if (watched == txtMBRNm) {
            // The box's own double-click (select a word) first, then ours takes the whole text.
            txtMBRNm->event(event);
            txtMBRNmDblClick();
            return true;
        }
        break;
    default:
        break;
    }
    return Tab::eventFilter(watched, event);
}

bool MemberTab::txtMBRCDKeyPress(int key)
{
    if (!isEnter(key))
        return false;
    SearchMemberByCode();
    return true;
}

bool MemberTab::txtMBRNmKeyPress(int key)
{
    if (!isEnter(key))
        return false;
    // The key came from the name box, so the search goes by name.
    txtMBRNm->setFocus();
    btnSearchMBClick();
    return true;
}

void MemberTab::txtMBRCDClick()
{
    txtMBRCD->clear();
    txtMBRNm->clear();
}

void MemberTab::txtMBRNmDblClick()
{
    context().shared().offerPartnerName(txtMBRNm->text());
    txtMBRNm->selectAll();
}

void MemberTab::showFailure(const QString& message)
{
    context().showStatus(failedText(message));
}

void MemberTab::showNothingFound()
{
    context().showStatus(kNothingFound);
}

// The rows and totals shown before go, and one empty row stands: no figure of the member or list
// before stays under boxes that name another.
void MemberTab::clearShown()
{
    sgMBModel->setRowCount(2);
    sgMBModel->clearRow(1);
}

void MemberTab::SearchMemberByCode()
{
    if (busy())
        return;
    const QString code = txtMBRCD->text();
    try {
        TDM& dm = context().openDm();
        const QueryResult rows = FindMembers(dm, context().shared().values().BackendKind, member_sql::Match::Code, code);
        if (rows.isEmpty()) {
            clearShown();
            showNothingFound();
            return;
        }
        if (rows.size() == 1) {
            txtMBRCD->setText(rows.value(0, 0));
            txtMBRNm->setText(rows.value(0, 1));
        } else if (!pickMember(rows, member_sql::Match::Code, code) || txtMBRCD->text().isEmpty()) {
            return;
        }
        context().shared().setLedgerKind(ledger_kind::Member);
        btnSearchMBClick();
    } catch (const DbError& e) {
        showFailure(e.message());
    }
}

void MemberTab::btnSearchMBClick()
{
    if (busy())
        return;
    SharedState& shared = context().shared();
    shared.clearPartnerCode();
    clearShown();

    if (!focused(txtMBRCD) && !focused(txtMBRNm) && !txtMBRCD->text().trimmed().isEmpty())
        txtMBRCD->setFocus();
    member_sql::Match match;
    QString value;
    if (!txtMBRCD->text().trimmed().isEmpty() && focused(txtMBRCD)) {
        match = member_sql::Match::Code;
        value = txtMBRCD->text();
    } else if (!txtMBRNm->text().trimmed().isEmpty() && focused(txtMBRNm)) {
        match = member_sql::Match::Name;
        value = txtMBRNm->text();
    } else {
        return;
    }

    try {
        TDM& dm = context().openDm();
        const QueryResult rows = FindMembers(dm, shared.values().BackendKind, match, value);
        if (rows.isEmpty()) {
            showNothingFound();
            return;
        }
        if (rows.size() == 1) {
            takeMember(rows.value(0, 0), rows.value(0, 1));
        } else if (pickMember(rows, match, value) && !txtMBRCD->text().isEmpty()) {
            takeMember(txtMBRCD->text(), txtMBRNm->text());
        }
    } catch (const DbError& e) {
        showFailure(e.message());
    } catch (const std::exception& e) {
        // A point total beyond 64 bits in the member's ledger.
        showFailure(QString::fromStdString(e.what()));
    }
}

void MemberTab::takeMember(const QString& code, const QString& name)
{
    SharedState& shared = context().shared();
    shared.setPartner(code, name);  // the boxes follow
    shared.setLedgerKind(ledger_kind::Member);
    BuildMemberLedger(*context().dm(), shared.values().BackendKind, txtMBRCD->text().trimmed(), true, *sgMBModel);
}

bool MemberTab::pickMember(const QueryResult& rows, member_sql::Match match, const QString& condition)
{
    const BackendKind backend = context().shared().values().BackendKind;
    const bool byCode = match == member_sql::Match::Code;
    PickerRequest request;
    // The code search asks for a member; the name search keeps the picker's own caption and starts
    // its narrowing from the name typed.
    if (byCode)
        request.title = member_text::pickerTitle();
    else
        request.narrowing = {condition};
    request.conditionLabel = status_text::conditionLabel(condition);
    request.personHeaders = member_text::pickerHeaders(byCode, backend == backend::Firebird);
    const PickerPick pick = ShowPicker(*context().dm(), backend, rows, request, window());
    // An empty row chosen empties the boxes, which the callers read as no member.
    if (pick.outcome == PickerPick::Cancelled)
        return false;
    const QStringList& chosen = pick.row;
    txtMBRCD->setText(chosen.value(0));
    txtMBRNm->setText(chosen.value(1));
    return true;
}

void MemberTab::btnSPointClick()
{
    if (busy())
        return;
    // The list's header over an empty grid first: a failed query leaves it so.
    ClearMemberList(*sgMBModel);
    try {
        TDM& dm = context().openDm();
        if (ListAllMembers(dm, context().shared().values().BackendKind, *sgMBModel) == 0)
            showNothingFound();
    } catch (const DbError& e) {
        showFailure(e.message());
    } catch (const std::exception& e) {
        showFailure(QString::fromStdString(e.what()));
    }
}

void MemberTab::sgMBDblClick()
{
    // Only the all-members list has seven columns; on a member's ledger a double-click does nothing.
    if (sgMBModel->colCount() != static_cast<int>(MemberListColumns().size()) || busy())
        return;
    // Row 0 is the header and the footer holds the sums. With three members there are five rows,
    // so rows 1 to 3 pass and row 4 is refused; with no members the lone empty row is the footer
    // and is refused as well.
    const int row = sgMB->row();
    if (row < 1 || row >= sgMBModel->rowCount() - sgMBModel->footerRows())
        return;
    txtMBRCD->setText(sgMBModel->cell(0, row));
    txtMBRNm->setText(sgMBModel->cell(1, row));
    // The focus makes btnSearchMBClick search by code; the cells have to be read before that call,
    // because it cuts the grid down to two rows.
    txtMBRCD->setFocus();
    btnSearchMBClick();
}

void MemberTab::btnPointsCheckClick()
{
    if (busy())
        return;
    PointsCheckDialog dialog(context(), window());
    dialog.exec();
}
