/*
 * Shows the result of an all-partner repair in a sortable grid and exports that grid as a
 * workbook. The constructor copies the result into resultModel, so the dialog does not need it
 * afterwards. Both the grid and the export read from that model. The export button calls
 * exportList, which reports success in the label beside the buttons and failure in a message.
 */
#include "ledger/RepairResultDialog.h"

#include "core/GridModel.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "core/XlsxExport.h"
#include "ledger/RepairResult.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RepairResultDialog::RepairResultDialog(const AllPartnerRepair::Result& result, QString exportFolder, QWidget* parent)
    : QDialog(parent), m_exportFolder(std::move(exportFolder))
{
    setObjectName(QStringLiteral("RepairResultDialog"));
    setWindowTitle(QStringLiteral("전체조회기록 결과"));
    lbCounts = named<QLabel>(this, "lbCounts", RepairResultSummary(result));

    const std::vector<GridRow> rows = RepairResultRows(result);
    // One row more than the partners, for the captions. The dialog is the parent and deletes the
    // model with itself.
    resultModel = new GridModel(static_cast<int>(rows.size()) + 1, static_cast<int>(RepairResultColumns().size()), this);
    ApplyColumns(*resultModel, RepairResultColumns());
    FillRows(*resultModel, RepairResultColumns(), rows);
    grdResult = named<StringGrid>(this, "grdResult");
    grdResult->setSortable(true);
    grdResult->setAutoFitColumns(true);
    grdResult->setGridModel(resultModel);

    btnExport = named<QPushButton>(this, "btnExport", QStringLiteral("엑셀로"));
    btnClose = named<QPushButton>(this, "btnClose", QStringLiteral("닫기"));
    lbExport = named<QLabel>(this, "lbExport");
    connect(btnExport, &QPushButton::clicked, this, [this] { exportList(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    // The stretch factor gives the label all spare width, which keeps the buttons at the right
    // edge.
    buttons->addWidget(lbExport, 1);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbCounts);
    layout->addWidget(grdResult, 1);
    layout->addLayout(buttons);
    resize(640, 420);
}

QString RepairResultDialog::exportList()
{
    // The time in the name goes down to the second, so a later export normally gets a file of its
    // own.
    const QString path = QDir(m_exportFolder)
                             .filePath(QStringLiteral("전체조회기록-%1.xlsx")
                                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const ExportResult result = ExportGridToXlsx(*resultModel, RepairResultColumns(), path, QStringLiteral("결과"));
    if (!result.ok) {
        // On failure the label keeps its earlier text, which may still name the last successful
        // export.
        ShowError(this, status_text::exportFailed(result.error));
        return {};
    }
    lbExport->setText(status_text::exported(path));
    return path;
}
