/*
 * Runs the address change from the search to the stored row. A partner search fills the upper
 * grid, a click there puts the trimmed address into txtAdd, and the postal search started from
 * that text fills the lower grid when its reply arrives by signal. The change button then takes
 * the current row of both grids, splits the road address and writes it to the partner. In both
 * grids row 0 holds the captions, so a choice counts only from row 1 on.
 */
#include "address/AddressTab.h"

#include "address/AddressBook.h"
#include "address/AddressTexts.h"
#include "address/PostalClient.h"
#include "core/AppSettings.h"
#include "core/DataModule.h"
#include "core/DbErrorText.h"
#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "core/KoreanBox.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/SharedState.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using address_sql::PartnerKind;

namespace {

// The partners found, the address taking the room a wider window leaves.
const GridColumns& PartnerColumns()
{
    // The order is a contract: btnFindClick fills the cells by these positions, and later steps
    // read 0 as the code, 2 as the kind text and 4 as the address.
    static const GridColumns columns{
        {QStringLiteral("코드"), 70, CellKind::Code},     {QStringLiteral("회원/거래처"), 160, CellKind::Text},
        {QStringLiteral("구분"), 60, CellKind::Text},     {QStringLiteral("우편번호"), 70, CellKind::Code},
        {QStringLiteral("주소"), 420, CellKind::Text, {}, true}};
    return columns;
}

// The postal search's addresses, the lot address taking the spare room.
const GridColumns& ZipColumns()
{
    // Column 0 is the postal code and column 1 the road address that btnChangeClick stores; the
    // lot address in column 2 is only shown.
    static const GridColumns columns{{QStringLiteral("우편번호"), 70, CellKind::Code},
                                     {QStringLiteral("도로명주소"), 380, CellKind::Text},
                                     {QStringLiteral("지번주소"), 380, CellKind::Text, {}, true}};
    return columns;
}

// The kinds of cbCustom, in its order.
const PartnerKind kKinds[] = {PartnerKind::All, PartnerKind::SalesCustomers, PartnerKind::PurchaseSuppliers, PartnerKind::Members};

QString saveFailed(QString reason)
{
    // Line breaks in the database's message become blanks, since the status line shows one line.
    return address_text::saveFailed(db_error_text::ForLine(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed());
}

QLabel* hint(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #1f4e9b"));
    return label;
}

} // namespace

AddressTab::AddressTab(TabContext& context, QWidget* parent) : Tab(context, parent), m_postal(new postal::Client(this))
{
    cbCustom = named<QComboBox>(this, "cbCustom");
    cbCustom->addItems(address_text::kindItems());
    txtCustom = named<QLineEdit>(this, "txtCustom");
    btnFind = named<QPushButton>(this, "btnFind", address_text::find());

    // Two rows to begin with, the captions and one empty row. That empty row has no code, so
    // btnChangeClick does not take it for a partner.
    sgCustomModel = new GridModel(2, static_cast<int>(PartnerColumns().size()), this);
    ApplyColumns(*sgCustomModel, PartnerColumns());
    sgCustom = named<StringGrid>(this, "sgCustom");
    sgCustom->setRowSelect(true);
    sgCustom->setSelectionColours(StringGrid::ReportUnfocused, StringGrid::ReportUnfocused);
    sgCustom->setAutoFitColumns(true);
    sgCustom->setGridModel(sgCustomModel);

    txtAdd = named<QLineEdit>(this, "txtAdd");
    RadioGroup1 = named<QGroupBox>(this, "RadioGroup1", address_text::searchBy());
    // Both buttons have the group box as parent, which makes Qt treat them as exclusive: checking
    // one clears the other.
    rbRoad = named<QRadioButton>(RadioGroup1, "rbRoad", address_text::byRoad());
    rbDistrict = named<QRadioButton>(RadioGroup1, "rbDistrict", address_text::byDistrict());
    rbDistrict->setChecked(true);
    auto* radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(rbRoad);
    radios->addWidget(rbDistrict);
    btnFindZip = named<QPushButton>(this, "btnFindZip", address_text::find());

    sgZipModel = new GridModel(2, static_cast<int>(ZipColumns().size()), this);
    ApplyColumns(*sgZipModel, ZipColumns());
    sgZip = named<StringGrid>(this, "sgZip");
    sgZip->setRowSelect(true);
    sgZip->setAutoFitColumns(true);
    sgZip->setGridModel(sgZipModel);

    txtAddAddr = named<QLineEdit>(this, "txtAddAddr");
    btnChange = named<QPushButton>(this, "btnChange", address_text::change());
    lbPostalHost = named<QLabel>(this, "lbPostalHost", address_text::noPostalHost());
    lbPostalHost->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold"));
    lbPostalHost->setWordWrap(true);
    // Hidden until showEvent looks at the settings.
    lbPostalHost->hide();

    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(address_text::kindLabel(), this));
    find->addWidget(cbCustom);
    find->addWidget(txtCustom, 1);
    find->addWidget(btnFind);
    find->addWidget(hint(this, address_text::findHint()));
    find->addStretch();

    auto* base = new QHBoxLayout;
    base->addWidget(new QLabel(address_text::baseAddressLabel(), this));
    base->addWidget(txtAdd, 1);
    base->addWidget(RadioGroup1);
    base->addWidget(btnFindZip);
    base->addWidget(hint(this, address_text::baseHint()));

    auto* change = new QHBoxLayout;
    change->addWidget(hint(this, address_text::changeHint()));
    change->addStretch();
    change->addWidget(new QLabel(address_text::extraAddressLabel(), this));
    change->addWidget(txtAddAddr, 1);
    change->addWidget(btnChange);

    // Both grids have stretch 1 and so share the spare height evenly; the rows of controls keep
    // their own height.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(sgCustom, 1);
    layout->addLayout(base);
    layout->addWidget(lbPostalHost);
    layout->addWidget(hint(this, address_text::chooseHint()));
    layout->addWidget(sgZip, 1);
    layout->addLayout(change);
    // Last, because wire() uses the widgets and the filter needs txtCustom to exist.
    wire();
}

void AddressTab::wire()
{
    // The lambdas drop the arguments of the signals, so the handlers can also be called directly
    // without any.
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnFindZip, &QPushButton::clicked, this, [this] { btnFindZipClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    connect(sgCustom, &QAbstractItemView::clicked, this, [this] { sgCustomClick(); });
    // Every accepted postal search reports its end through this signal, failures included.
    connect(m_postal, &postal::Client::finished, this, &AddressTab::showPostalReply);
    txtCustom->installEventFilter(this);
}

void AddressTab::created()
{
    for (QLineEdit* box : {txtCustom, txtAdd, txtAddAddr})
        MakeKoreanBox(box);
}

bool AddressTab::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, as only a key event may be read as QKeyEvent. Returning
    // true keeps the handled Enter from the edit box; other keys go on to the base class.
    if (watched == txtCustom && event->type() == QEvent::KeyPress && txtCustomKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return Tab::eventFilter(watched, event);
}

// A host of blanks only counts as not set, the same test the postal client makes.
bool AddressTab::postalHostSet() const { return !context().settings().postalHost.trimmed().isEmpty(); }

void AddressTab::showPostalHostNote() { lbPostalHost->setVisible(!postalHostSet()); }

void AddressTab::showEvent(QShowEvent* event)
{
    // Done at each showing, so that a host entered in the settings meanwhile removes the note.
    showPostalHostNote();
    Tab::showEvent(event);
}

void AddressTab::say(const QString& text)
{
    context().showStatus(text);
}

bool AddressTab::txtCustomKeyPress(int key)
{
    // Key_Return is the main Enter key, Key_Enter the one on the number pad.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    btnFindClick();
    return true;
}

void AddressTab::btnFindClick()
{
    // Enter in txtCustom comes here without the button, so disabling the button alone would not
    // hold back a second start.
    if (busy())
        return;
    btnFind->setEnabled(false);
    try {
        TDM& dm = context().openDm();
        // A combo box without a selection has index -1, which the bound turns into 0, all kinds.
        // The upper limit 3 is the last entry of kKinds.
        const PartnerKind kind = kKinds[qBound(0, cbCustom->currentIndex(), 3)];
        const auto rows = address_book::FindPartners(dm, context().shared().values().BackendKind, kind, txtCustom->text());
        if (rows.empty()) {
            // The partners listed before stay.
            say(status_text::nothingFound());
        } else {
            sgCustomModel->beginBulk();
            // One row more than partners found, for the captions: 5 partners make 6 rows, filled
            // from row 1.
            sgCustomModel->setRowCount(static_cast<int>(rows.size()) + 1);
            ApplyHeaders(*sgCustomModel, PartnerColumns());
            int r = 1;
            for (const auto& p : rows) {
                // Must follow the column order of PartnerColumns, since the loop below uses the
                // position as the column.
                const QString cells[] = {p.code, p.name, p.kindText, p.zipCode, p.address};
                for (int c = 0; c < 5; ++c)
                    sgCustomModel->setCell(c, r, cells[c], QVariant());
                ++r;
            }
            sgCustomModel->endBulk();
            sgCustom->setRow(1);
        }
    } catch (const DbError& e) {
        // A failed search leaves the grid as it was, because the rows are fetched before the model
        // is touched.
        say(status_text::searchFailed(e.message()));
    }
    // Reached after a result, an empty result and a DbError alike, so the button comes back in
    // each case.
    btnFind->setEnabled(true);
}

void AddressTab::sgCustomClick()
{
    // The caption row, or no row at all, leaves txtAdd alone.
    const int row = sgCustom->row();
    if (row < 1 || row >= sgCustomModel->rowCount())
        return;
    // "Dong 12번지" arrives in the box as "Dong 12", which the user can shorten further before the
    // postal search.
    txtAdd->setText(address_book::BaseAddress(sgCustomModel->cell(4, row)));
}

void AddressTab::btnFindZipClick()
{
    // The disabled button marks a search whose end has not been shown yet, and this also stops
    // direct calls in that time.
    if (m_postal->running() || !btnFindZip->isEnabled())
        return;
    // Checked again here, since the settings can change while the tab stays visible.
    showPostalHostNote();
    if (!postalHostSet()) {
        say(address_text::noPostalHost());
        return;
    }
    const AppSettings& s = context().settings();
    const postal::SearchKind kind = rbRoad->isChecked() ? postal::SearchKind::Road : postal::SearchKind::District;
    // Disabled before the search starts; showPostalReply enables it again when the reply or
    // failure comes.
    btnFindZip->setEnabled(false);
    // A refused search sends no finished signal, so nothing else would enable the button again.
    if (!m_postal->search({s.postalHost, s.postalPort, s.postalTimeoutSeconds, s.postalKey}, txtAdd->text(), kind))
        btnFindZip->setEnabled(true);
}

void AddressTab::showPostalReply(const postal::SearchReply& reply)
{
    // Comes first so that success and failure both free the button.
    btnFindZip->setEnabled(true);
    if (!reply.ok()) {
        // The address grid keeps what it showed. The text carries no service key (postal::Client).
        ShowError(this, reply.error);
        emit postalSearchFinished();
        return;
    }
    // One row per child of the reply's root; row 0 then takes the captions.
    const int rows = qMax(1, static_cast<int>(reply.children.size()));
    // At least one row stays for the captions, even when the reply has no children.
    sgZipModel->beginBulk();
    sgZipModel->setRowCount(rows);
    // Children without an address are skipped below; without clearing, their rows would still show
    // the previous search.
    for (int r = 0; r < rows; ++r)
        sgZipModel->clearRow(r);
    // Child r goes to row r without a shift: 11 children make 11 rows, and what child 0 wrote
    // gives way to the captions.
    for (int r = 0; r < static_cast<int>(reply.children.size()); ++r) {
        if (const auto& found = reply.children.at(r)) {
            sgZipModel->setCell(0, r, found->zipCode);
            sgZipModel->setCell(1, r, found->roadAddress);
            sgZipModel->setCell(2, r, found->lotAddress);
        }
    }
    // Has to come after the filling, or child 0 could overwrite the captions.
    ApplyHeaders(*sgZipModel, ZipColumns());
    sgZipModel->endBulk();
    sgZip->setFocus();
    // With only the caption row there is no address to select.
    if (rows > 1)
        sgZip->setRow(1);
    emit postalSearchFinished();
}

void AddressTab::btnChangeClick()
{
    // Nothing is written while the tab is busy; after that the partner is checked before the
    // address, so with both missing the user is asked for the partner first.
    if (busy())
        return;
    const int zipRow = sgZip->row();
    const int partnerRow = sgCustom->row();
    // Only a found address goes to a found partner: the caption row and the rows of other children
    // carry no address. Each missing choice is said.
    if (partnerRow < 1 || partnerRow >= sgCustomModel->rowCount() || sgCustomModel->cell(0, partnerRow).isEmpty()) {
        say(address_text::choosePartnerFirst());
        return;
    }
    // A row outside the list reads as an empty address, so the one test below covers both no
    // selection and a row without an address.
    const QString roadAddress = zipRow >= 1 && zipRow < sgZipModel->rowCount() ? sgZipModel->cell(1, zipRow) : QString();
    if (roadAddress.trimmed().isEmpty()) {
        say(address_text::chooseAddressFirst());
        return;
    }
    // The bracketed part of the road address moves to the second part, ahead of what the user
    // typed in txtAddAddr.
    const address_book::AddressParts parts = address_book::SplitRoadAddress(roadAddress, txtAddAddr->text());
    // The kind text decides which table is written and the code which row, because the same code
    // may occur in more than one partner table.
    const QString kindText = sgCustomModel->cell(2, partnerRow);
    const QString code = sgCustomModel->cell(0, partnerRow);
    const QString zipCode = sgZipModel->cell(0, zipRow);
    try {
        TDM& dm = context().openDm();
        switch (address_book::SavePartnerAddress(dm, context().shared().values().BackendKind, kindText, code, zipCode, parts)) {
        case address_book::Saved::Done:
            // The grid is brought up to date only once a row was written, and without a new
            // search; on the other outcomes it keeps the old address. It shows the joined parts,
            // not the form with the extra blank that SQL Server stores.
            sgCustomModel->setCell(3, partnerRow, zipCode);
            sgCustomModel->setCell(4, partnerRow, parts.joined());
            say(address_text::saved());
            break;
        case address_book::Saved::UnknownKind:
            say(address_text::unknownKind(kindText));
            break;
        case address_book::Saved::NoSuchRow:
            say(address_text::partnerGone(code));
            break;
        }
    } catch (const DbError& e) {
        // The choices in both grids stay as they are, so the user can try again.
        say(saveFailed(e.message()));
    }
}
