#pragma once

#include "ledger/AllPartnerRepair.h"
#include "ledger/RepairRecording.h"

#include <QDialog>

#include <functional>
#include <vector>

class GridModel;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class StringGrid;

// What the all-partner repair did, per partner (변경, 같음, 실패 with the reason), with the counts at
// the top; sortable by a click on a caption, and written as a workbook into the export folder.
// After a Firebird repair, which writes nothing, it lists the partners whose balances differ and
// offers to record those the user keeps ticked (all at first).
class RepairResultDialog : public QDialog
{
    Q_OBJECT

public:
    RepairResultDialog(const AllPartnerRepair::Result& result, QString exportFolder, QWidget* parent = nullptr);

    // Writes the list as "전체조회기록-<time>.xlsx" into the export folder; the label says where, or
    // a message why not. Returns the path written, empty on failure.
    QString exportList();

    // Shows another result in place of the one shown (the recording's, when it ends).
    void showResult(const AllPartnerRepair::Result& result);
    // The ticked partners of the offer, in list order.
    std::vector<RepairRecording::Partner> chosenPartners() const;
    // While the recording runs: its progress and "중지"; the offer idles.
    void setRecording(bool running, int done = 0, int total = 0);

    // "고른 거래처 기록" hands the ticked partners over; "중지" asks the run to stop.
    std::function<void(std::vector<RepairRecording::Partner>)> onRecord;
    std::function<void()> onStop;

    QLabel* lbCounts = nullptr;
    GridModel* resultModel = nullptr;
    StringGrid* grdResult = nullptr;
    QListWidget* lstRecord = nullptr;        // the differing partners, ticked to record
    QPushButton* btnRecordChosen = nullptr;  // 고른 거래처 기록
    QProgressBar* pbRecord = nullptr;
    QPushButton* btnStopRecord = nullptr;    // 중지
    QPushButton* btnExport = nullptr;        // 엑셀로
    QPushButton* btnClose = nullptr;         // 닫기
    QLabel* lbExport = nullptr;

private:
    QString m_exportFolder;
    bool m_wrote = true;
};
