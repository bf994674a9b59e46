/*
 * Shows a repair's result as a sortable grid with its counts, exports it as a workbook and offers
 * the differing partners for recording. It records nothing itself: ticked partners go out through
 * onRecord and the wish to stop through onStop, and whoever runs the recording reports back
 * through setRecording and showResult. The first result and later ones alike pass through
 * showResult, which refills the grid and the offer and ends the running state.
 */
#include "ledger/RepairResultDialog.h"

#include "core/ButtonTexts.h"
#include "core/GridModel.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/SaveDialog.h"
#include "core/StringGrid.h"
#include "core/XlsxExport.h"
#include "ledger/LedgerTexts.h"
#include "ledger/RepairResult.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The item's text joins code and name, so each is also kept apart under its own role for
// chosenPartners to read back.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

} // namespace

RepairResultDialog::RepairResultDialog(const AllPartnerRepair::Result& result, QString exportFolder, QWidget* parent)
    : QDialog(parent), m_exportFolder(std::move(exportFolder))
{
    setObjectName(QStringLiteral("RepairResultDialog"));
    setWindowTitle(ledger_text::repairResultTitle());
    lbCounts = named<QLabel>(this, "lbCounts");
    lbCounts->setWordWrap(true);

    // Starts with one row only; showResult sets the real number of rows.
    resultModel = new GridModel(1, static_cast<int>(RepairResultColumns().size()), this);
    grdResult = named<StringGrid>(this, "grdResult");
    grdResult->setSortable(true);
    grdResult->setAutoFitColumns(true);
    grdResult->setGridModel(resultModel);

    lstRecord = named<QListWidget>(this, "lstRecord");
    lstRecord->setMaximumHeight(120);
    btnRecordChosen = named<QPushButton>(this, "btnRecordChosen", ledger_text::recordChosen());
    btnRecordChosen->setToolTip(ledger_text::recordChosenTip());
    pbRecord = named<QProgressBar>(this, "pbRecord");
    btnStopRecord = named<QPushButton>(this, "btnStopRecord", button_text::stop());
    // Calling an empty std::function throws, so a dialog without a handler simply ignores the
    // click.
    connect(btnRecordChosen, &QPushButton::clicked, this, [this] {
        if (onRecord)
            onRecord(chosenPartners());
    });
    connect(btnStopRecord, &QPushButton::clicked, this, [this] {
        // One click is enough for a run; setRecording(false) enables the button again for the next
        // one.
        btnStopRecord->setEnabled(false);
        if (onStop)
            onStop();
    });
    // Also fires while showResult fills the list, once an item is in it, so showResult sets the
    // button's final state after the loop.
    connect(lstRecord, &QListWidget::itemChanged, this, [this] { btnRecordChosen->setEnabled(!chosenPartners().empty()); });

    btnExport = named<QPushButton>(this, "btnExport", button_text::toExcel());
    btnClose = named<QPushButton>(this, "btnClose", button_text::close());
    lbExport = named<QLabel>(this, "lbExport");
    connect(btnExport, &QPushButton::clicked, this, [this] { exportList(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* offer = new QHBoxLayout;
    offer->addWidget(lstRecord, 1);
    auto* offerButtons = new QVBoxLayout;
    offerButtons->addWidget(btnRecordChosen);
    offerButtons->addWidget(pbRecord);
    offerButtons->addWidget(btnStopRecord);
    offerButtons->addStretch();
    offer->addLayout(offerButtons);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbExport, 1);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbCounts);
    layout->addWidget(grdResult, 1);
    layout->addLayout(offer);
    layout->addLayout(buttons);
    resize(680, 480);
    // Comes last because showResult uses the labels, grid, list and buttons created above.
    showResult(result);
}

void RepairResultDialog::showResult(const AllPartnerRepair::Result& result)
{
    // Kept for exportList, so that the workbook gets the same captions as the list on screen.
    m_wrote = result.wrote;
    lbCounts->setText(RepairResultSummary(result));
    const GridColumns& columns = RepairResultColumns(result.wrote);
    const std::vector<GridRow> rows = RepairResultRows(result);
    // One row more than there are outcomes, for the captions; the size is set before columns and
    // rows are filled in.
    resultModel->setRowCount(static_cast<int>(rows.size()) + 1);
    ApplyColumns(*resultModel, columns);
    FillRows(*resultModel, columns, rows);

    // The offer: only a run that wrote nothing, only partners that differ.
    lstRecord->clear();
    if (!result.wrote)
        for (const RepairRecording::Partner& p : RepairRecording::differing(result)) {
            auto* item = new QListWidgetItem(ledger_text::partnerBox(p.code, p.name), lstRecord);
            item->setData(kCodeRole, p.code);
            item->setData(kNameRole, p.name);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The flag alone shows no box: Qt draws one only after a check state has been set.
            item->setCheckState(Qt::Checked);
        }
    const bool offered = lstRecord->count() > 0;
    lstRecord->setVisible(offered);
    btnRecordChosen->setVisible(offered);
    btnRecordChosen->setEnabled(offered);
    setRecording(false);
}

std::vector<RepairRecording::Partner> RepairResultDialog::chosenPartners() const
{
    std::vector<RepairRecording::Partner> chosen;
    for (int i = 0; i < lstRecord->count(); ++i) {
        const QListWidgetItem* item = lstRecord->item(i);
        if (item->checkState() == Qt::Checked)
            chosen.push_back({item->data(kCodeRole).toString(), item->data(kNameRole).toString()});
    }
    return chosen;
}

// done and total count only while running: (true, 3, 12) shows a bar at a quarter. With the
// default total of 0 the range is 0 to 0, which Qt shows as a busy bar.
void RepairResultDialog::setRecording(bool running, int done, int total)
{
    pbRecord->setVisible(running);
    btnStopRecord->setVisible(running);
    if (running) {
        pbRecord->setRange(0, total);
        pbRecord->setValue(done);
    } else {
        btnStopRecord->setEnabled(true);
    }
    lstRecord->setEnabled(!running);
    // Looks at the ticks again, so a run that ends with nothing ticked leaves the button disabled.
    btnRecordChosen->setEnabled(!running && !chosenPartners().empty());
    btnClose->setEnabled(!running);
}

QString RepairResultDialog::exportList()
{
    // Asked as every export is: the proposed name in the export folder, no silent overwrite.
    const QString path = ChooseExportPath(
        this, button_text::toExcel(), QDir(m_exportFolder).filePath(ledger_text::repairExportFile(QDateTime::currentDateTime())));
    // Leaving the file choice returns an empty path without a message; a failed write returns the
    // same but shows the error first.
    if (path.isEmpty())
        return {};
    const ExportResult result = ExportGridToXlsx(*resultModel, RepairResultColumns(m_wrote), path, ledger_text::resultCaption());
    if (!result.ok) {
        ShowError(this, ledger_text::exportFailed(result.error));
        return {};
    }
    lbExport->setText(ledger_text::exported(path));
    return path;
}
