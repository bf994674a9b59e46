#pragma once

#include "ledger/AllPartnerRepair.h"

#include <QDialog>

class GridModel;
class QLabel;
class QPushButton;
class StringGrid;

// What the all-partner repair did, per partner (변경, 같음, 실패 with the reason), with the counts at
// the top; sortable by a click on a caption, and written as a workbook into the export folder.
class RepairResultDialog : public QDialog
{
    Q_OBJECT

public:
    RepairResultDialog(const AllPartnerRepair::Result& result, QString exportFolder, QWidget* parent = nullptr);

    // Writes the list as "전체조회기록-<time>.xlsx" into the export folder; the label says where, or
    // a message why not. Returns the path written, empty on failure.
    QString exportList();

    QLabel* lbCounts = nullptr;
    GridModel* resultModel = nullptr;
    StringGrid* grdResult = nullptr;
    QPushButton* btnExport = nullptr;  // 엑셀로
    QPushButton* btnClose = nullptr;   // 닫기
    QLabel* lbExport = nullptr;

private:
    QString m_exportFolder;
};
