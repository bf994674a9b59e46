#include "products/ProductTab.h"

#include "core/Amounts.h"
#include "core/AppSettings.h"
#include "core/ButtonTexts.h"
#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/FocusColour.h"
#include "core/GridModel.h"
#include "core/ImeMode.h"
#include "core/KoreanBox.h"
#include "core/NamedWidget.h"
#include "core/SaveDialog.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"
#include "partners/PartnerSearch.h"
#include "partners/PickerSearch.h"
#include "picker/PartnerChooser.h"
#include "picker/ShowPicker.h"
#include "products/ProductExport.h"
#include "products/ProductHistory.h"
#include "products/ProductTexts.h"

#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A key that types or edits the box (what the store product's key-press handlers see): Enter, a
// character, Backspace, Delete; not a bare modifier, an arrow or Tab.
bool typesIntoBox(const QKeyEvent* event)
{
    // Tab carries a tab character as its text, so it has to be ruled out before the final test,
    // which would otherwise count leaving the box as typing and forget the product.
    const int key = event->key();
    if (isEnter(key) || key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    return !event->text().isEmpty();
}

// The chosen partner's kind and the partner search's filter for the tab's selector: sales lines may
// come from any partner, purchase lines only from purchase suppliers.
std::optional<PartnerFilter> partnerFilter(int side)
{
    switch (side) {
    case 0: return PartnerFilter::All;
    case 1: return PartnerFilter::PurchaseSuppliers;
    default: return std::nullopt;
    }
}

const QColor kReturnLine(Qt::red);

} // namespace

ProductTab::ProductTab(TabContext& context, QWidget* parent) : Tab(context, parent)
{
    cbProdBuyerGB = named<QComboBox>(this, "cbProdBuyerGB");
    cbProdBuyerGB->setEditable(true);
    cbProdBuyerGB->setInsertPolicy(QComboBox::NoInsert);
    cbProdBuyerGB->addItems(product_text::sides());
    cbProdBuyerGB->setCurrentIndex(0);
    // An editable box is sized for a few letters otherwise: the entries are shown whole.
    cbProdBuyerGB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbProdBuyerGB->setMinimumContentsLength(4);
    txtBuyerNm2 = named<QLineEdit>(this, "txtBuyerNm2");
    MakeKoreanBox(txtBuyerNm2, {true, true, false});
    txtBARCODE = named<QLineEdit>(this, "txtBARCODE");
    txtPRODNM = named<QLineEdit>(this, "txtPRODNM");
    // A double click takes the whole name (and, below, forgets the chosen product).
    MakeKoreanBox(txtPRODNM, {true, true, false});
    btnSearchProd = named<QPushButton>(this, "btnSearchProd", button_text::search());
    btnProdToExcel = named<QPushButton>(this, "btnProdToExcel", button_text::toExcel());
    btnProdToExcel->setEnabled(false);
    btnProdSearchAll = named<QPushButton>(this, "btnProdSearchAll", product_text::searchAll());
    btnProdSearchAll->hide();

    sgPRODModel = new GridModel(2, static_cast<int>(ProductHistoryColumns().size()), this);
    sgPRODModel->setObjectName(QStringLiteral("sgPRODModel"));
    ApplyHeaders(*sgPRODModel, ProductHistoryColumns());
    sgPROD = named<StringGrid>(this, "sgPROD");
    // Date and voucher number stay in place while the rest scrolls sideways; amounts widen to fit.
    sgPROD->setFixedCols(2);
    sgPROD->setSortable(true);
    sgPROD->setRowSelect(true);
    sgPROD->setAutoFitColumns(true);
    sgPROD->setGridModel(sgPRODModel);

    auto* top = new QHBoxLayout;
    top->addWidget(cbProdBuyerGB);
    top->addWidget(new QLabel(product_text::partnerLabel(), this));
    top->addWidget(txtBuyerNm2, 1);
    top->addWidget(new QLabel(product_text::barcodeLabel(), this));
    top->addWidget(txtBARCODE, 1);
    top->addWidget(new QLabel(product_text::nameLabel(), this));
    top->addWidget(txtPRODNM, 2);
    top->addWidget(btnSearchProd);
    top->addWidget(btnProdToExcel);
    top->addWidget(btnProdSearchAll);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sgPROD, 1);
    wire();
}

void ProductTab::wire()
{
    connect(btnSearchProd, &QPushButton::clicked, this, [this] { btnSearchProdClick(); });
    connect(btnProdToExcel, &QPushButton::clicked, this, [this] { btnProdToExcelClick(); });
    // An edit the keys do not show (a paste from the context menu) forgets the product as typing does:
    // the history must never pair a hand-made barcode with the detail number of another.
    connect(txtBARCODE, &QLineEdit::textEdited, this, [this] { forgetProduct(); });
    connect(txtPRODNM, &QLineEdit::textEdited, this, [this] { forgetProduct(); });
    for (QWidget* box : {static_cast<QWidget*>(txtBARCODE), static_cast<QWidget*>(txtPRODNM),
                         static_cast<QWidget*>(txtBuyerNm2)})
        box->installEventFilter(this);
}

void ProductTab::created()
{
    for (QWidget* box : {static_cast<QWidget*>(txtBARCODE), static_cast<QWidget*>(txtPRODNM),
                         static_cast<QWidget*>(txtBuyerNm2)})
        SetFocusColour(box);
}

void ProductTab::shown() { ApplyColumns(*sgPRODModel, ProductHistoryColumns()); }

void ProductTab::setBusy(bool busy)
{
    // The casts give the braced list a single element type; the loop could not deduce one from a
    // mix of combo box, line edit and button pointers.
    for (QWidget* w : {static_cast<QWidget*>(cbProdBuyerGB), static_cast<QWidget*>(txtBuyerNm2),
                       static_cast<QWidget*>(txtBARCODE), static_cast<QWidget*>(txtPRODNM),
                       static_cast<QWidget*>(btnSearchProd)})
        w->setEnabled(!busy);
    // The export button does not simply follow busy: m_exportAllowed remembers the permission, so
    // a button that was open before the work opens again afterwards and one that was closed stays
    // closed.
    btnProdToExcel->setEnabled(!busy && m_exportAllowed);
}

bool ProductTab::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on three boxes, so whatever is neither the barcode nor the name box
    // is the partner box.
    const auto keyHandler = [this, watched](int key) {
        if (watched == txtBARCODE)
            return txtBARCODEKeyPress(key);
        if (watched == txtPRODNM)
            return txtPRODNMKeyPress(key);
        return txtBuyerNm2KeyPress(key);
    };
    switch (event->type()) {
    case QEvent::KeyPress:
        // A handler returns true for Enter alone, which stops the key here. For other keys it
        // returns false and the event goes on, so the box still receives the character.
        if (const auto* key = static_cast<QKeyEvent*>(event); typesIntoBox(key) && keyHandler(key->key()))
            return true;
        break;
    case QEvent::InputMethod:
        // Hangul arrives from the input method, not as key presses; a committed syllable is typing.
        if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
            keyHandler(0);
        break;
    case QEvent::MouseButtonPress:
        if (watched == txtBARCODE)
            txtBARCODEClick();
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == txtPRODNM)
            txtPRODNMDblClick();
        break;
    default:
        break;
    }
    return Tab::eventFilter(watched, event);
}

bool ProductTab::txtBARCODEKeyPress(int key) { return productBoxKeyPress(product_lookup::By::Barcode, key); }

bool ProductTab::txtPRODNMKeyPress(int key) { return productBoxKeyPress(product_lookup::By::Name, key); }

// A key in the barcode or the name box: Enter looks the product up by that box, typing empties the
// other box; either way the product chosen before is forgotten.
bool ProductTab::productBoxKeyPress(product_lookup::By by, int key)
{
    forgetProduct();
    if (isEnter(key)) {
        lookUp(by);
        return true;
    }
    (by == product_lookup::By::Barcode ? txtPRODNM : txtBARCODE)->clear();
    return false;
}

void ProductTab::txtBARCODEClick()
{
    // The detail number is left alone here; the two empty boxes are enough to make
    // btnSearchProdClick refuse. The grid keeps its lines, and m_listedBarcode still names them
    // for an export.
    txtBARCODE->clear();
    txtPRODNM->clear();
}

void ProductTab::txtPRODNMDblClick()
{
    txtBARCODE->clear();
    // With the whole name selected, the next character typed replaces it.
    txtPRODNM->selectAll();
    forgetProduct();
    SetImeMode(window(), true);
}

bool ProductTab::txtBuyerNm2KeyPress(int key)
{
    // Typing in this box touches neither the chosen product nor the partner code; the code is
    // dealt with in FindProdBuyer and, when the box is blank, in btnSearchProdClick.
    if (!isEnter(key))
        return false;
    FindProdBuyer();
    return true;
}

void ProductTab::forgetProduct()
{
    // 0 stands for no product chosen. The lines already in the grid are not cleared here, only
    // their export is closed.
    m_detailNumber = 0;
    setExportAllowed(false);
}

void ProductTab::setExportAllowed(bool on)
{
    // The wish is stored apart from the button's state, so a call made while busy is not lost:
    // setBusy(false) applies it later.
    m_exportAllowed = on;
    btnProdToExcel->setEnabled(on && !busy());
}

// Goes by the text because the box is editable and its current index can still point at an entry
// after other text has been typed. Part of an entry's name gives -1.
int ProductTab::sideIndex() const { return cbProdBuyerGB->findText(cbProdBuyerGB->currentText(), Qt::MatchExactly); }

// An empty text takes the last message away as a new search starts.
void ProductTab::say(const QString& text)
{
    context().showStatus(text, 10000);
}

void ProductTab::lookUp(product_lookup::By by)
{
    using namespace product_lookup;
    if (busy())
        return;
    say(QString());
    const AppState& state = context().shared().values();
    QLineEdit* box = by == By::Barcode ? txtBARCODE : txtPRODNM;
    const cp949::SearchText typed = cp949::searchText(box->text(), state.BackendKind == backend::Firebird);
    if (!typed.refusal.isEmpty()) {
        say(product_text::searchFailed(typed.refusal));
        return;
    }
    try {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        const QueryResult rows = Run(*dm, state.BackendKind, by, typed.text);
        if (rows.isEmpty()) {
            say(product_text::nothingFound());
            clearHistory(true);
            return;
        }
        if (rows.size() == 1) {
            choose(ChosenFrom(rows.rows.front()));
            return;
        }
        PickerRequest request;
        request.mode = PickerMode::Products;
        request.title = product_text::pickerCaption();
        // The name lookup's fragment narrows again in the picker; a barcode is no name fragment.
        if (by == By::Name)
            request.narrowing = {typed.text};
        request.conditionLabel = product_text::conditionLabel(typed.text);
        request.productColumns = PickerColumns(state.BackendKind, by);
        request.keyColumns = {kBarcodeColumn, kDetailNumberColumn};
        const PickerPick pick = ShowPicker(*dm, state.BackendKind, rows, request, window());
        if (pick.outcome == PickerPick::Cancelled) {
            clearHistory(true);
            return;
        }
        const QStringList& row = pick.row;
        txtBARCODE->setText(row.value(kBarcodeColumn));
        txtPRODNM->setText(row.value(kNameColumn));
        // An empty row (a narrowing that found nothing) chooses nothing.
        if (pick.outcome == PickerPick::NothingChosen) {
            clearHistory(true);
            return;
        }
        choose(ChosenFrom(row));
    } catch (const DbError& e) {
        say(product_text::searchFailed(e.message()));
    } catch (const ConversionError& e) {
        say(product_text::searchFailed(QString::fromStdString(e.what())));
    } catch (const cp949::Unencodable& e) {
        say(product_text::searchFailed(e.message()));
    }
}

// No product (or partner) chosen: the history of the one before goes, and with it its export; with
// no product chosen "조회" lists nothing until a lookup chooses one.
void ProductTab::clearHistory(bool forgetProduct)
{
    ClearProductHistory(*sgPRODModel);
    m_listedBarcode.clear();
    if (forgetProduct)
        m_detailNumber = 0;
    setExportAllowed(false);
}

void ProductTab::choose(const product_lookup::Chosen& product)
{
    txtBARCODE->setText(product.barcode);
    txtPRODNM->setText(product.name);
    m_detailNumber = product.detailNumber;
    if (product.barcode.isEmpty())
        return;
    context().shared().setLedgerKind(ledger_kind::ProductSearch);
    searchHistory();
    setExportAllowed(true);
}

void ProductTab::btnSearchProdClick()
{
    if (busy())
        return;
    if (m_detailNumber == 0 && !txtPRODNM->text().trimmed().isEmpty() && txtBARCODE->text().trimmed().isEmpty()) {
        lookUp(product_lookup::By::Name);
        return;
    }
    searchHistory();
    // A barcode edited by hand is looked up by Enter in its box only: the history needs a product
    // that a lookup chose.
    if (m_detailNumber == 0)
        say(txtBARCODE->text().trimmed().isEmpty() ? product_text::typeAProduct() : product_text::pressEnterOnBarcode());
}

void ProductTab::searchHistory()
{
    if (busy())
        return;
    btnSearchProd->setEnabled(false);
    struct ReEnable
    {
        QPushButton* button;
        ~ReEnable() { button->setEnabled(true); }
    } reEnable{btnSearchProd};

    say(QString());
    SharedState& shared = context().shared();
    if (txtBuyerNm2->text().trimmed().isEmpty())
        shared.clearPartnerCode();
    // Only a product chosen by a lookup, with both of its boxes still showing it, is listed.
    if (m_detailNumber == 0 || txtBARCODE->text().trimmed().isEmpty() || txtPRODNM->text().trimmed().isEmpty())
        return;
    const int side = sideIndex();
    ClearProductHistory(*sgPRODModel);
    if (side < 0)
        return;

    ProductHistoryRequest request;
    request.BackendKind = shared.values().BackendKind;
    request.side = static_cast<product_sql::HistorySide>(side);
    request.barcode = txtBARCODE->text();
    request.detailNumber = m_detailNumber;
    request.partnerCode = shared.values().PartnerCode;
    try {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        const int lines = ListProductHistory(*dm, request, *sgPRODModel, kReturnLine);
        m_listedBarcode = request.barcode;
        if (lines == 0)
            say(product_text::nothingFound());
    } catch (const DbError& e) {
        say(product_text::searchFailed(e.message()));
    } catch (const ConversionError& e) {
        say(product_text::searchFailed(QString::fromStdString(e.what())));
    } catch (const cp949::Unencodable& e) {
        say(product_text::searchFailed(e.message()));
    }
}

void ProductTab::btnProdToExcelClick()
{
    QString folder = context().settings().exportFolder;
    if (folder.isEmpty())
        folder = ProgramDir();
    const QString barcode = m_listedBarcode.isEmpty() ? txtBARCODE->text() : m_listedBarcode;
    const QString path = ChooseExportPath(window(), button_text::toExcel(),
                                          QDir(folder).filePath(ProductHistoryFileName(barcode, QDate::currentDate())));
    if (path.isEmpty()) {
        say(status_text::notExported());
        return;
    }
    const ProductExport out = ExportProductHistoryTo(*sgPRODModel, path, barcode);
    say(out.result.ok ? product_text::exported(out.path) : product_text::exportFailed(out.result.error));
}

void ProductTab::FindProdBuyer()
{
    if (busy())
        return;
    say(QString());
    SharedState& shared = context().shared();
    const AppState& state = shared.values();
    const cp949::SearchText typed = cp949::searchText(txtBuyerNm2->text(), state.BackendKind == backend::Firebird);
    if (!typed.refusal.isEmpty()) {
        say(product_text::searchFailed(typed.refusal));
        return;
    }
    shared.clearPartnerCode();
    const std::optional<PartnerFilter> filter = partnerFilter(sideIndex());
    if (!filter)
        return;
    try {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        const PartnerChoice choice = ChoosePartner(*dm, state.BackendKind, *filter, typed.text, window());
        if (choice.outcome == PartnerChoice::NotFound)
            say(product_text::nothingFound());
        if (choice.outcome != PartnerChoice::Chosen) {
            // The lines listed for the partner before do not stay under a box that names none.
            clearHistory(false);
            return;
        }
        shared.setPartner(choice.code, choice.name);
        const QString kind = choice.partnerKind;
        txtBuyerNm2->setText(product_text::partnerBox(state.PartnerCode, state.PartnerName));
        if (state.PartnerCode.isEmpty())
            return;
        shared.setLedgerKind(PartnerSearch::ledgerKindFor(kind, state.LedgerKind));
        txtBARCODE->setFocus();
    } catch (const DbError& e) {
        say(product_text::searchFailed(e.message()));
    } catch (const cp949::Unencodable& e) {
        say(product_text::searchFailed(e.message()));
    }
}
