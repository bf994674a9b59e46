/*
 * Builds the margin analysis screen and runs its searches. The view selector decides the grid
 * page, the entries of the detail choice and the form of the query. A search runs from the button,
 * or from Return in the code box after a partner name has been turned into a code, and passes
 * through btnMarginFindClick() to analyse(), which fills the view's model, then the chart. What
 * each search covered is kept per grid in m_shown, so that the export can name its workbook after
 * the rows rather than after the present state of the boxes.
 */
#include "margins/MarginTab.h"

#include "core/Amounts.h"
#include "core/AppSettings.h"
#include "core/BandedGrid.h"
#include "core/ButtonTexts.h"
#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/KoreanBox.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/PeriodButton.h"
#include "core/ReportModel.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/SaveDialog.h"
#include "core/StatusTexts.h"
#include "core/StoreName.h"
#include "core/TabContext.h"
#include "core/XlsxExport.h"
#include "partners/PartnerSearch.h"
#include "margins/MarginChart.h"
#include "margins/MarginTexts.h"
#include "picker/PartnerChooser.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using margin::View;

// The grid of a view: customers and suppliers share one.
int gridIndex(View view)
{
    // Five views share four slots. The same number indexes m_models, m_shown and the pages of
    // pnMarginGrids, so a change here must be matched by the arrays in the constructor.
    switch (view) {
    case View::Product: return 0;
    case View::Category: return 1;
    case View::Customer:
    case View::Supplier: return 2;
    case View::Maker: return 3;
    }
    // Reached only by a value that no case names; slot 0 keeps the result a valid index.
    return 0;
}

} // namespace

// Widgets come first, then the layouts that place them, and wire() last. Filling the combo boxes
// already changes their current index, and with nothing connected yet no handler runs on a half
// built tab.
MarginTab::MarginTab(TabContext& context, QWidget* parent) : Tab(context, parent)
{
    deMarginFrom = MakePeriodDateBox(this, "deMarginFrom");
    deMarginTo = MakePeriodDateBox(this, "deMarginTo");
    NxButton16 = new PeriodButton(deMarginFrom, deMarginTo, QStringLiteral("pmMargin"), this);
    NxButton16->setObjectName(QStringLiteral("NxButton16"));
    cbMarginGB = named<QComboBox>(this, "cbMarginGB");
    cbMarginGB->addItems(margin_text::viewNames());
    cbMarginDetailGB = named<QComboBox>(this, "cbMarginDetailGB");
    // The selector starts at its first entry, the product view, and its handler is not connected
    // yet, so the matching detail choices are put in by hand.
    cbMarginDetailGB->addItems(margin::DetailChoices(View::Product));
    lbMarginCode = named<QLabel>(this, "lbMarginCode", margin_text::codeLabel());
    txtMarginCode = named<QLineEdit>(this, "txtMarginCode");
    MakeKoreanBox(txtMarginCode, {true, true, true});
    // The first detail choice takes everything and needs no code, so the label and the box start
    // hidden, as cbMarginDetailGBPropertiesChange() would leave them.
    lbMarginCode->hide();
    txtMarginCode->hide();
    btnMarginFind = named<QPushButton>(this, "btnMarginFind", button_text::search());
    btnMajinExcel = named<QPushButton>(this, "btnMajinExcel", button_text::toExcel());

    pnMarginGrids = named<QStackedWidget>(this, "pnMarginGrids");
    // Both arrays run in the order of gridIndex(). Customer gives the layout of slot 2, which the
    // supplier view uses too.
    const char* const gridNames[] = {"grdMarginAll", "grdDBR", "grdMarginMCBUYER", "grdMarginJJS"};
    const View layouts[] = {View::Product, View::Category, View::Customer, View::Maker};
    BandedGrid* grids[4] = {};
    for (int i = 0; i < 4; ++i) {
        m_models[static_cast<size_t>(i)] = new ReportModel(this);
        m_models[static_cast<size_t>(i)]->setLayout(margin::LayoutFor(layouts[i]));
        grids[i] = named<BandedGrid>(pnMarginGrids, gridNames[i]);
        grids[i]->setReportModel(m_models[static_cast<size_t>(i)]);
        // Pages are added in slot order, so page i holds grid i; gridFor() depends on this.
        pnMarginGrids->addWidget(grids[i]);
    }
    grdMarginAll = grids[0];
    grdDBR = grids[1];
    grdMarginMCBUYER = grids[2];
    grdMarginJJS = grids[3];
    chMargin = named<MarginChart>(this, "chMargin");

    auto* top = new QHBoxLayout;
    AddPeriodRow(top, deMarginFrom, deMarginTo, NxButton16);
    top->addSpacing(12);
    top->addWidget(new QLabel(margin_text::viewLabel(), this));
    top->addWidget(cbMarginGB);
    top->addWidget(new QLabel(margin_text::detailLabel(), this));
    top->addWidget(cbMarginDetailGB);
    top->addWidget(lbMarginCode);
    top->addWidget(txtMarginCode);
    top->addWidget(btnMarginFind);
    top->addWidget(btnMajinExcel);
    top->addStretch(1);

    // The chart below the grids, so it never narrows the sales, profit and rate columns; dragged
    // down it folds away.
    spMargin = named<QSplitter>(this, "spMargin", Qt::Vertical);
    spMargin->addWidget(pnMarginGrids);
    spMargin->addWidget(chMargin);
    // Pane 0 holds the grids and cannot be dragged shut; the chart's pane keeps the splitter's
    // default, which allows it.
    spMargin->setCollapsible(0, false);
    spMargin->setStretchFactor(0, 2);
    spMargin->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(spMargin, 1);
    wire();
}

void MarginTab::savePlace(QSettings& file) const
{
    // The object name is part of the key, and restorePlace() must build the same key to find the
    // entry.
    file.setValue(QStringLiteral("%1/Splitter").arg(objectName()), spMargin->saveState());
}

void MarginTab::restorePlace(const QSettings& file)
{
    // With no saved entry the byte array is empty; restoreState() then refuses it and the splitter
    // keeps its sizes.
    spMargin->restoreState(file.value(QStringLiteral("%1/Splitter").arg(objectName())).toByteArray());
}

void MarginTab::wire()
{
    connect(btnMarginFind, &QPushButton::clicked, this, [this] { btnMarginFindClick(); });
    connect(btnMajinExcel, &QPushButton::clicked, this, [this] { btnMajinExcelClick(); });
    // currentIndexChanged also fires for changes made by code, which is why
    // cbMarginGBPropertiesChange() blocks the detail box while refilling it.
    connect(cbMarginGB, &QComboBox::currentIndexChanged, this, [this] { cbMarginGBPropertiesChange(); });
    connect(cbMarginDetailGB, &QComboBox::currentIndexChanged, this, [this] { cbMarginDetailGBPropertiesChange(); });
    txtMarginCode->installEventFilter(this);
}

void MarginTab::setBusy(bool busy)
{
    btnMarginFind->setEnabled(!busy);
    // Read-only rather than disabled: the text can still be selected, but key presses still arrive
    // at the event filter, so the handlers test busy() themselves.
    txtMarginCode->setReadOnly(busy);
}

View MarginTab::view() const
{
    // The cast needs the selector's entries in enum order. An index of -1, no selection, is
    // clamped to 0, the product view.
    return static_cast<View>(std::clamp(cbMarginGB->currentIndex(), 0, 4));
}

ReportModel* MarginTab::modelFor(View v) const
{
    return m_models[static_cast<size_t>(gridIndex(v))];
}

BandedGrid* MarginTab::gridFor(View v) const
{
    // The cast holds because the constructor puts nothing but BandedGrid pages into the stack.
    return static_cast<BandedGrid*>(pnMarginGrids->widget(gridIndex(v)));
}

bool MarginTab::eventFilter(QObject* watched, QEvent* event)
{
    // True consumes the key press, so Return stops here; for other keys the handler returns false
    // and the line edit receives them as usual.
    if (watched == txtMarginCode && event->type() == QEvent::KeyPress)
        return txtMarginCodeKeyPress(static_cast<QKeyEvent*>(event)->key());
    return Tab::eventFilter(watched, event);
}

void MarginTab::say(const QString& text)
{
    context().showStatus(text, 10000);
}

void MarginTab::cbMarginGBPropertiesChange()
{
    // Clearing and refilling would report index -1 and then 0. With signals blocked, the detail
    // handler is called once below, when the list is complete.
    const QSignalBlocker quiet(cbMarginDetailGB);
    cbMarginDetailGB->clear();
    cbMarginDetailGB->addItems(margin::DetailChoices(view()));
    cbMarginDetailGB->setCurrentIndex(0);
    cbMarginDetailGBPropertiesChange();
    pnMarginGrids->setCurrentIndex(gridIndex(view()));
    // No search runs on a change of view; the chart stays empty until analyse() draws it again.
    chMargin->draw({});
}

void MarginTab::cbMarginDetailGBPropertiesChange()
{
    // Neither index 0 (everything) nor -1 (no entry) takes a code. The box is hidden but not
    // cleared, so a typed code is back when a narrowing is chosen again.
    const bool narrowed = cbMarginDetailGB->currentIndex() > 0;
    lbMarginCode->setVisible(narrowed);
    txtMarginCode->setVisible(narrowed);
}

bool MarginTab::txtMarginCodeKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The filter is empty for choices that do not name a partner, and the typed code is then
    // searched as it stands. If a partner is wanted but none gets chosen, the key still counts as
    // handled and no search starts.
    const std::optional<PartnerFilter> filter = margin::PartnerFilterFor(view(), cbMarginDetailGB->currentIndex());
    if (filter && !choosePartnerForCode(*filter))
        return true;
    btnMarginFindClick();
    return true;
}

// A partner choice takes a name in the code box: the partner search finds the partner (a picker when
// several match), the box then holds its code. False when no partner was chosen.
bool MarginTab::choosePartnerForCode(PartnerFilter filter)
{
    if (busy())
        return false;
    SharedState& shared = context().shared();
    const AppState& state = shared.values();
    const cp949::SearchText typed = cp949::searchText(txtMarginCode->text(), true);
    // Text that cannot be searched for is turned away with its reason before the database is used.
    if (!typed.refusal.isEmpty()) {
        say(status_text::searchFailed(typed.refusal));
        return false;
    }
    try {
        TDM* dm = context().dm();
        // Thrown rather than reported here, so that a closed database ends in the same status
        // message as a failing query.
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        const PartnerChoice choice = ChoosePartner(*dm, backend::Firebird, filter, typed.text, window());
        if (choice.outcome == PartnerChoice::NotFound)
            say(status_text::nothingFound());
        // A choice with an empty code counts as none, since the analysis would have no key.
        // Outcomes other than NotFound end without a message.
        if (choice.outcome != PartnerChoice::Chosen || choice.code.isEmpty())
            return false;
        shared.setPartner(choice.code, choice.name);
        shared.setLedgerKind(PartnerSearch::ledgerKindFor(choice.partnerKind, state.LedgerKind));
        // The name typed by the user is replaced by the code, because analyse() takes its key from
        // this box.
        txtMarginCode->setText(choice.code);
        return true;
    } catch (const DbError& e) {
        say(status_text::searchFailed(e.message()));
    } catch (const cp949::Unencodable& e) {
        say(status_text::searchFailed(e.message()));
    }
    return false;
}

void MarginTab::btnMarginFindClick()
{
    if (busy())
        return;
    // The statements in margin_sql are written for Firebird, so other backends are turned away
    // before a query is built.
    if (context().shared().values().BackendKind != backend::Firebird) {
        say(margin_text::onlyOnFirebird());
        return;
    }
    btnMarginFind->setEnabled(false);
    analyse();
    btnMarginFind->setEnabled(true);
}

void MarginTab::analyse()
{
    const View v = view();
    ReportModel* model = modelFor(v);
    BandedGrid* grid = gridFor(v);
    pnMarginGrids->setCurrentWidget(grid);
    // The old rows go before the query runs, so a query that throws cannot leave them under the
    // new choice.
    model->clear();
    RunReportingErrors(window(), [&] {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        margin::Request request;
        request.view = v;
        request.from = deMarginFrom->date();
        request.to = deMarginTo->date();
        request.narrowing = margin::NarrowingFor(v, cbMarginDetailGB->currentIndex());
        request.key = txtMarginCode->text().trimmed();
        if (request.narrowing != margin_sql::Narrowing::None && request.key.isEmpty()) {
            say(margin_text::keyMissing(cbMarginDetailGB->currentText()));
            return;
        }
        model->setRows(margin::Run(*dm, request));
        // Set only after the rows have arrived. A category choice with key 05 is kept as "대분류 05";
        // without a narrowing the text is empty, even if the hidden box still holds a code.
        m_shown[static_cast<size_t>(gridIndex(v))] = {
            request.from, request.to,
            request.narrowing == margin_sql::Narrowing::None ? QString() : cbMarginDetailGB->currentText() + QLatin1Char(' ') + request.key};
    });
    // Drawn for an empty result too, so that the bars of an earlier search do not stay.
    chMargin->draw(margin::TopBySales(model->rows(), margin::ChartColumnsFor(v), MarginChart::kTop));
    if (model->rowTotal() > 0)
        grid->setCurrentRow(model->rowTotal() - 1);
    else
        say(status_text::nothingFound());
}

void MarginTab::btnMajinExcelClick()
{
    const View v = view();
    // The workbook names what the grid shows: the period and narrowing of the view's last search.
    Shown shown = m_shown[static_cast<size_t>(gridIndex(v))];
    // A slot that was never searched holds default dates, which are invalid; the period boxes then
    // supply the dates and the narrowing stays empty.
    if (!shown.from.isValid())
        shown = {deMarginFrom->date(), deMarginTo->date(), {}};
    const QString path = ChooseExportPath(window(), button_text::toExcel(),
                                          margin::ExportPath(context().settings().exportFolder, v, shown.from, shown.to));
    if (path.isEmpty()) {
        say(status_text::notExported());
        return;
    }
    TDM* dm = context().dm();
    // The rows are already in the model, so the export goes on without a database, with an empty
    // store name in the heading.
    const QString store = dm ? ReadStoreName(*dm, context().shared().values().BackendKind) : QString();
    const ExportResult result = ExportReportToXlsx(*modelFor(v), path, margin_text::title(), gridFor(v)->columnWidths(),
                                                   margin::ExportHeading(store, v, shown.narrowedTo, shown.from, shown.to));
    if (result.ok)
        say(status_text::exported(path));
    else
        ShowError(window(), status_text::exportFailed(result.error));
}
