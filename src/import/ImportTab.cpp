/*
 * Runs the product import tab: a workbook is read into the source grid, the boxes say which column
 * feeds which field, and an ImportRun works through the rows under the shared runner. startRun
 * checks the mapping and hands the runner a job; runStepped shows progress after a step, and
 * runFinished collects the results and frees the run. m_load, m_carry and m_lastResults tie a
 * later resume or export to the grid they came from, so a new load renews the first and clears the
 * other two. Loading, inserting and deleting return at once while the tab is busy.
 */
#include "import/ImportTab.h"

#include "core/Amounts.h"
#include "core/AppSettings.h"
#include "core/ButtonTexts.h"
#include "core/DataModule.h"
#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "core/LongRun.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/Settings.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"
#include "import/ImportGrid.h"
#include "import/ImportTexts.h"
#include "import/MappingProfiles.h"
#include "import/WorkbookReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <climits>

namespace {

// Built once, on the first call. The column order must match the GridRow that appendResults puts
// together: row number, outcome, reason.
const GridColumns& ResultColumns()
{
    static const GridColumns columns{
        {QStringLiteral("행"), 50, CellKind::Number, {}},
        {QStringLiteral("결과"), 70, CellKind::Text, {}},
        {import_text::reasonColumn(), 360, CellKind::Text, {}},
    };
    return columns;
}

QString grouped(long long n) { return FormatAmount(static_cast<std::int64_t>(n)); }

} // namespace

ImportTab::ImportTab(TabContext& context, QWidget* parent) : Tab(context, parent)
{
    auto* notes = new QVBoxLayout;
    for (const QString& line : import_text::notes()) {
        // Wrapped, so that the mapping's Korean captions beside them leave the window its width.
        auto* note = new QLabel(line, this);
        note->setWordWrap(true);
        notes->addWidget(note);
    }

    txtPath = named<QLineEdit>(this, "txtPath");
    btnBrowse = named<QPushButton>(this, "btnBrowse", import_text::browse());
    btnLoadFile = named<QPushButton>(this, "btnLoadFile", import_text::loadFile());
    btnLoadFile->setToolTip(import_text::loadFileTip());
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(import_text::pathLabel(), this));
    pathRow->addWidget(txtPath, 1);
    pathRow->addWidget(btnBrowse);
    pathRow->addWidget(btnLoadFile);

    // The mapping: caption and box, four pairs to a line.
    auto* map = new QGridLayout;
    // These values stand in the boxes until the user types others or a saved profile is applied by
    // btnLoadFileClick.
    const ImportMapping initial = ImportMapping::defaults();
    int at = 0;
    for (const MapFieldInfo& f : MapFields()) {
        auto* box = named<QLineEdit>(this, f.box);
        box->setText(initial.text[static_cast<size_t>(f.field)]);
        box->setMaximumWidth(60);
        settingBoxes[static_cast<size_t>(f.field)] = box;
        auto* caption = new QLabel(import_text::fieldCaption(f.field), this);
        caption->setBuddy(box);
        map->addWidget(caption, at / 4, (at % 4) * 2);
        map->addWidget(box, at / 4, (at % 4) * 2 + 1);
        ++at;
    }
    cbOrder = named<QComboBox>(this, "cbOrder");
    // The items must stay in the order 1 to 4, because mapping() and setMapping() convert between
    // barWork and the index by adding or taking away one.
    cbOrder->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    auto* barWork = new QLabel(import_text::barWorkCaption(), this);
    barWork->setBuddy(cbOrder);
    // at still holds the next free place after the last mapping box, so this pair follows on
    // without a line of its own.
    map->addWidget(barWork, at / 4, (at % 4) * 2);
    map->addWidget(cbOrder, at / 4, (at % 4) * 2 + 1);

    SpinEdit2 = named<QSpinBox>(this, "SpinEdit2");
    // QSpinBox goes from 0 to 99 by default and would clamp the next row that a longer import
    // writes here.
    SpinEdit2->setRange(INT_MIN, INT_MAX);
    SpinEdit2->setValue(2);
    // The caption shows only until the first step; from then on runStepped puts the last handled
    // row number in its place.
    Label9 = named<QLabel>(this, "Label9", import_text::progressCaption());
    cbOnly = named<QCheckBox>(this, "cbOnly", import_text::onlyThis());
    cbWOrder = named<QCheckBox>(this, "cbWOrder",
                                import_text::seqAcrossColumns());
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(import_text::startRow(), this));
    options->addWidget(SpinEdit2);
    options->addWidget(cbOnly);
    options->addWidget(cbWOrder);
    options->addStretch();
    options->addWidget(Label9);

    Button5 = named<QPushButton>(this, "Button5", import_text::insertBasic());
    Button125 = named<QPushButton>(this, "Button125", import_text::insertDetail());
    btnPreviewBasic = named<QPushButton>(this, "btnPreviewBasic", import_text::previewBasic());
    btnPreviewDetail = named<QPushButton>(this, "btnPreviewDetail", import_text::previewDetail());
    btnStopImport = named<QPushButton>(this, "btnStopImport", button_text::stop());
    btnStopImport->setEnabled(false);
    Button13 = named<QPushButton>(this, "Button13", import_text::deleteDetail());
    Button14 = named<QPushButton>(this, "Button14", import_text::deleteBasic());
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button5, Button125, btnPreviewBasic, btnPreviewDetail, btnStopImport})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Button13);
    buttons->addWidget(Button14);

    grdSModel = new GridModel(2, 2, this);
    grdSModel->setObjectName(QStringLiteral("grdSModel"));
    grdS = named<StringGrid>(this, "grdS");
    grdS->setFixedCols(1);
    grdS->setGridModel(grdSModel);

    // The last run's rows: what became of each, refused ones with their reason.
    auto* duplicateLabel = named<QLabel>(this, "Label10", import_text::duplicateLines());
    duplicateLabel->hide();
    lstErrRow = named<QListWidget>(this, "lstErrRow");
    lstErrRow->setMaximumWidth(90);
    lblResultCounts = named<QLabel>(this, "lblResultCounts");
    lblResultCounts->setWordWrap(true);
    // The single row is the heading row. startRun goes back to this count when it clears the grid
    // for a new run.
    grdResultModel = new GridModel(1, static_cast<int>(ResultColumns().size()), this);
    grdResultModel->setObjectName(QStringLiteral("grdResultModel"));
    ApplyColumns(*grdResultModel, ResultColumns());
    grdResult = named<StringGrid>(this, "grdResult");
    grdResult->setRowSelect(true);
    grdResult->setGridModel(grdResultModel);
    btnExportRefused = named<QPushButton>(this, "btnExportRefused", import_text::exportRefused());
    btnExportRefused->setEnabled(false);
    auto* resultPanel = new QWidget(this);
    auto* resultLayout = new QVBoxLayout(resultPanel);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(lblResultCounts);
    auto* resultRow = new QHBoxLayout;
    auto* errColumn = new QVBoxLayout;
    errColumn->addWidget(duplicateLabel);
    errColumn->addWidget(lstErrRow);
    resultRow->addLayout(errColumn);
    resultRow->addWidget(grdResult, 1);
    resultLayout->addLayout(resultRow, 1);
    resultLayout->addWidget(btnExportRefused);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(grdS);
    split->addWidget(resultPanel);
    // Spare width is shared three to one between the source grid and the result panel.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    // The layouts made above have no parent yet. Adding them to m_layout, or to a layout that ends
    // up in it, hands them over, so nothing here is deleted by hand.
    m_layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addLayout(notes, 1);
    top->addLayout(map);
    m_layout->addLayout(top);
    m_layout->addLayout(pathRow);
    m_layout->addLayout(options);
    m_layout->addLayout(buttons);
    m_layout->addWidget(split, 1);
    wire();
}

ImportTab::~ImportTab() = default;

// The panel is appended, so it lands below whatever the constructor laid out. The splitter has the
// only stretch factor in m_layout, so spare height goes to the grids and not to the panel.
void ImportTab::placeSqlPanel(QWidget* panel)
{
    panel->setParent(this);
    m_layout->addWidget(panel);
}

void ImportTab::wire()
{
    // Takes a button and a member function pointer, so that a click runs its handler inside
    // RunReportingErrors. With this as the context object the connection ends when the tab is
    // destroyed.
    const auto on = [this](QPushButton* b, void (ImportTab::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { RunReportingErrors(this, [&] { (this->*handler)(); }); });
    };
    on(btnBrowse, &ImportTab::btnBrowseClick);
    on(btnLoadFile, &ImportTab::btnLoadFileClick);
    on(Button5, &ImportTab::Button5Click);
    on(Button125, &ImportTab::Button125Click);
    on(Button13, &ImportTab::Button13Click);
    on(Button14, &ImportTab::Button14Click);
    on(btnPreviewBasic, &ImportTab::btnPreviewBasicClick);
    on(btnPreviewDetail, &ImportTab::btnPreviewDetailClick);
    on(btnStopImport, &ImportTab::btnStopImportClick);
    on(btnExportRefused, &ImportTab::btnExportRefusedClick);
}

// Two buttons need more than the busy flag. Export needs at least one refused row in
// m_lastResults, and Stop needs a run in m_run, so it stays off when the tab is busy without an
// import of its own.
void ImportTab::setBusy(bool busy)
{
    for (QWidget* w : {static_cast<QWidget*>(btnLoadFile), static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button125),
                       static_cast<QWidget*>(Button13), static_cast<QWidget*>(Button14),
                       static_cast<QWidget*>(btnPreviewBasic), static_cast<QWidget*>(btnPreviewDetail)})
        w->setEnabled(!busy);
    btnExportRefused->setEnabled(!busy && std::any_of(m_lastResults.begin(), m_lastResults.end(), [](const RowResult& r) {
                                     return r.kind == RowResult::Kind::Refuse;
                                 }));
    btnStopImport->setEnabled(busy && m_run != nullptr);
}

void ImportTab::say(const QString& text)
{
    context().showStatus(text, 10000);
}

QString ImportTab::profilePath() const { return m_profilePath.isEmpty() ? mapping_profiles::defaultPath() : m_profilePath; }

// Box texts are taken as typed and not judged here; a bad one comes to light in startRun through
// ImportRun's mappingError(). barWork counts from 1, so index 0 gives 1.
ImportMapping ImportTab::mapping() const
{
    ImportMapping m;
    for (const MapFieldInfo& f : MapFields())
        m[f.field] = settingBoxes[static_cast<size_t>(f.field)]->text();
    m.barWork = cbOrder->currentIndex() + 1;
    m.startRow = SpinEdit2->value();
    m.onlyThis = cbOnly->isChecked();
    m.barcodesInColumns = cbWOrder->isChecked();
    return m;
}

void ImportTab::setMapping(const ImportMapping& m)
{
    for (const MapFieldInfo& f : MapFields())
        settingBoxes[static_cast<size_t>(f.field)]->setText(m.text[static_cast<size_t>(f.field)]);
    // A barWork outside 1 to 4 is pulled to the nearer end, so 7 becomes 4 and selects index 3.
    // Without that, setCurrentIndex could leave the box with nothing selected and mapping() would
    // return 0.
    cbOrder->setCurrentIndex(std::clamp(m.barWork, 1, 4) - 1);
    SpinEdit2->setValue(m.startRow);
    cbOnly->setChecked(m.onlyThis);
    cbWOrder->setChecked(m.barcodesInColumns);
}

void ImportTab::btnBrowseClick()
{
    // A cancelled dialog returns an empty path, and the path typed before then stays. The box
    // shows native separators; btnLoadFileClick turns them back.
    const QString path = QFileDialog::getOpenFileName(this, import_text::openCaption(), txtPath->text(),
                                                      import_text::openFilter());
    if (!path.isEmpty())
        txtPath->setText(QDir::toNativeSeparators(path));
}

// The file is read completely before the grid is touched. A failed read therefore returns with the
// grid, the carry and the last results still belonging together, while a failed Fill has to drop
// them all.
void ImportTab::btnLoadFileClick()
{
    if (busy())
        return;
    const QString path = QDir::fromNativeSeparators(txtPath->text());
    const WorkbookRead read = ReadWorkbook(path);
    if (!read.ok) {
        // The grid keeps what it had.
        MessageBox::warning(this, ErrorBoxCaption, read.error);
        say(status_text::exportFailed(read.error));
        return;
    }
    try {
        import_grid::Fill(*grdSModel, read.sheet);
    } catch (const std::exception&) {
        // The grid was left empty; what was loaded before is gone, so nothing may run on it.
        ++m_load;
        m_numberColumns.clear();
        m_carry = {};
        m_lastResults.clear();
        btnExportRefused->setEnabled(false);
        const QString error = import_text::cannotShow(QDir::toNativeSeparators(path));
        MessageBox::warning(this, ErrorBoxCaption, error);
        say(status_text::exportFailed(error));
        return;
    }
    // A new load number outdates a carry from the sheet before. Row numbers alone would not tell
    // them apart, since both workbooks may have a row 501.
    ++m_load;
    // Kept in a member because read ends with this function, while exportRefused needs the column
    // kinds after a later run.
    m_numberColumns = read.sheet.numberColumns();
    m_carry = {};
    m_lastResults.clear();
    btnExportRefused->setEnabled(false);
    QString note = import_text::loaded(static_cast<int>(read.sheet.rows.size()), read.sheet.colCount);
    // The headings are taken from the grid, so the lookup has to come after Fill. A match
    // overwrites the boxes and the options; without one they keep what they held.
    if (const auto saved = mapping_profiles::find(profilePath(), mapping_profiles::headings(*grdSModel))) {
        setMapping(*saved);
        note += QStringLiteral(" - ") + import_text::profileApplied();
    }
    say(note);
}

void ImportTab::Button5Click() { startRun(InsertKind::Basic, false); }
void ImportTab::Button125Click() { startRun(InsertKind::Detail, false); }
void ImportTab::btnPreviewBasicClick() { startRun(InsertKind::Basic, true); }
void ImportTab::btnPreviewDetailClick() { startRun(InsertKind::Detail, true); }

// Decides whether a detail insert continues the one before. If that stopped with next row 501, a
// start at row 501 on the same load gets its state back, while a start at row 2 or after another
// load begins with an empty state. With barcodesInColumns set the state is never carried over.
DetailState ImportTab::carryFor(const ImportMapping& m) const
{
    if (m_carry.valid && m_carry.load == m_load && m_carry.nextRow == m.startRow && !m.barcodesInColumns)
        return m_carry.state;
    return {};
}

// The order is check first, clear second: up to the step count test nothing on the tab's result
// side is reset, so a refused start leaves the last run's results usable. Preview and insert take
// the same path and differ in the dryRun flag.
void ImportTab::startRun(InsertKind kind, bool dryRun)
{
    if (busy())
        return;
    TDM* dm = context().dm();
    if (!dm)
        return;
    const ImportMapping m = mapping();
    ImportRequest request;
    request.kind = kind;
    request.mapping = m;
    request.dryRun = dryRun;
    request.batchRows = m_batchRows;
    // A preview gets the carry as well, so that it numbers details as the real insert from this
    // row would. Only a real run stores a new carry.
    if (kind == InsertKind::Detail)
        request.carry = carryFor(m);
    auto run = std::make_unique<ImportRun>(*dm, *grdSModel, request);
    if (!run->mappingError().isEmpty()) {
        // Checked before the first row: nothing is written.
        lblResultCounts->setText(run->mappingError());
        MessageBox::warning(this, ErrorBoxCaption, run->mappingError());
        return;
    }
    if (run->stepCount() == 0) {
        say(import_text::nothingToRun());
        return;
    }
    // A preview also saves the mapping under the sheet's headings. A failed save is only shown in
    // the status line; the run goes on.
    if (const QString error = mapping_profiles::save(profilePath(), mapping_profiles::headings(*grdSModel), m); !error.isEmpty())
        say(error);

    // Row count and m_shownResults must be reset together, as appendResults adds below the grid's
    // last row and starts at that index.
    grdResultModel->setRowCount(1);
    m_lastResults.clear();
    m_shownResults = 0;
    m_runDry = dryRun;
    m_runKind = kind;
    lblResultCounts->setText(import_text::counts(dryRun, 0, 0, 0, 0));
    // The job's lambdas reach the run through m_run, so it has to be in place before the runner
    // starts. The local run is null from here on.
    m_run = std::move(run);

    LongRun::Job job;
    job.total = m_run->stepCount();
    // The step number is ignored because the ImportRun keeps its own position. Progress is shown
    // after the last step too, since runStepped comes before the return.
    job.step = [this](int) {
        const bool more = m_run->step();
        runStepped();
        return more;
    };
    job.finished = [this](const LongRun::Outcome& outcome) { runFinished(outcome); };
    context().runner().start(std::move(job));
    btnStopImport->setEnabled(true);
}

void ImportTab::runStepped()
{
    Label9->setText(QString::number(m_run->lastRow()));
    // Moving the start row along lets a stopped insert be resumed by pressing the same button
    // again. A preview leaves it alone, so that the real insert starts where the preview did.
    if (!m_runDry)
        SpinEdit2->setValue(m_run->nextRow());
    // Only new results are added: with 500 shown and 620 in the run, entries 500 to 619 go in and
    // m_shownResults becomes 620.
    appendResults(m_shownResults);
    m_shownResults = m_run->results().size();
    const ImportCounts& c = m_run->counts();
    lblResultCounts->setText(import_text::counts(m_runDry, c.inserted, c.updated, c.passedOver, c.refused));
}

// from must not exceed the number of results, because the unsigned subtraction in reserve would
// wrap to a huge size. Refused row numbers go into lstErrRow for real runs only.
void ImportTab::appendResults(size_t from)
{
    const std::vector<RowResult>& results = m_run->results();
    std::vector<GridRow> rows;
    rows.reserve(results.size() - from);
    for (size_t i = from; i < results.size(); ++i) {
        const RowResult& r = results[i];
        rows.push_back({r.row, RowResultText(r.kind), r.reason});
        if (!m_runDry && r.kind == RowResult::Kind::Refuse)
            lstErrRow->addItem(QString::number(r.row));
    }
    // Starting at the present row count puts the new rows below the heading and the earlier
    // batches.
    FillRows(*grdResultModel, ResultColumns(), rows, grdResultModel->rowCount());
}

// finish() comes first, and the results, next row and carry are read after it. Everything needed
// later must be copied out before m_run is reset.
void ImportTab::runFinished(const LongRun::Outcome& outcome)
{
    m_run->finish();
    m_lastResults = m_run->results();
    if (!m_runDry) {
        SpinEdit2->setValue(m_run->nextRow());
        // Only a real detail insert leaves a carry. The values follow the member order of Carry:
        // valid, load, nextRow, state.
        if (m_runKind == InsertKind::Detail)
            m_carry = {true, m_load, m_run->nextRow(), m_run->carry()};
    }
    const QString failure = m_run->failure();
    const int nextRow = m_run->nextRow();
    m_run.reset();
    btnStopImport->setEnabled(false);
    // m_lastResults is filled and m_run is null by now, which setBusy needs to set the export and
    // stop buttons correctly.
    setBusy(false);
    // A failure outranks a stop: if both happened, only the failure is shown.
    if (!failure.isEmpty())
        ShowError(this, failure);
    else if (outcome.stopped)
        say(import_text::stopped(nextRow));
}

void ImportTab::btnStopImportClick()
{
    // The run object is not released here; that is left to runFinished. Switching the button off
    // keeps a second click from asking again.
    if (m_run) {
        context().runner().stop();
        btnStopImport->setEnabled(false);
    }
}

void ImportTab::btnExportRefusedClick()
{
    // The export folder of KivoAdd.ini, as the other exports use it.
    const QString folder = !context().settings().exportFolder.isEmpty() ? context().settings().exportFolder : ProgramDir();
    const QString path = QFileDialog::getSaveFileName(this, import_text::saveRefusedCaption(),
                                                      QDir(folder).filePath(import_text::refusedFileName()),
                                                      import_text::saveFilter());
    if (!path.isEmpty())
        exportRefused(path);
}

// FillRefused combines the present source grid with the last results, so both must come from the
// same load; that is why loading a workbook clears the results. Without a refused row no file is
// written and false is returned.
bool ImportTab::exportRefused(const QString& path)
{
    if (std::none_of(m_lastResults.begin(), m_lastResults.end(), [](const RowResult& r) { return r.kind == RowResult::Kind::Refuse; })) {
        say(import_text::noRefusedRows());
        return false;
    }
    GridModel refused(1, 1);
    import_grid::FillRefused(refused, *grdSModel, m_lastResults);
    if (const QString error = import_grid::ExportRefused(refused, path, m_numberColumns); !error.isEmpty()) {
        MessageBox::warning(this, ErrorBoxCaption, error);
        say(status_text::exportFailed(error));
        return false;
    }
    say(status_text::exported(path));
    return true;
}

void ImportTab::Button13Click() { deleteAll(ProductTable::Detail); }
void ImportTab::Button14Click() { deleteAll(ProductTable::Basic); }

// One click must not empty the product master: the user is told which table and how many rows.
void ImportTab::deleteAll(ProductTable table)
{
    // Checked before the count, so that no query is sent while a run is going on.
    if (busy() || !context().dm())
        return;
    TDM& dm = *context().dm();
    const QString name = TableName(table);
    const long long rows = CountRows(dm, table);
    // Anything but Yes, closing the box included, leaves the table as it is.
    if (MessageBox::question(this, ErrorBoxCaption, import_text::deleteQuestion(name, grouped(rows))) != QMessageBox::Yes)
        return;
    // The message reports the number the delete returned, not the earlier count, as rows may have
    // come or gone while the question was open.
    const long long gone = DeleteAllRows(dm, table);
    say(import_text::deleted(name, grouped(gone)));
}
