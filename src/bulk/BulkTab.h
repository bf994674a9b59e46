#pragma once

#include "bulk/BulkChange.h"
#include "core/Tab.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

// The bulk change tab ("일괄변경"): one column of every row of a table set to one whole number, the
// names checked against the catalogue, what will change counted and asked first, the work in
// batches through the window's long-run runner with progress and "중지". Firebird only.
class BulkTab : public Tab
{
    Q_OBJECT

public:
    explicit BulkTab(TabContext& context, QWidget* parent = nullptr);
    ~BulkTab() override;

    void setBusy(bool busy) override;

    // Handlers.
    void btnExeClick();
    void btnStopClick();

    // Key values per statement (tests make batches small to stop between them).
    int batchKeys = bulk::kBatchKeys;

    QLineEdit* Edit1 = nullptr;  // 테이블명
    QLineEdit* Edit2 = nullptr;  // 필드명
    QSpinBox* seVal = nullptr;   // 변경값
    QLineEdit* Edit3 = nullptr;  // 기준필드명
    QCheckBox* cbNot = nullptr;
    QPushButton* btnExe = nullptr;
    QPushButton* btnStop = nullptr;
    QLabel* Label57 = nullptr;   // 진행상태
    QProgressBar* pbar = nullptr;
    QLabel* Label58 = nullptr;   // n / count

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    void showProgress(bool on);
    void showPassed();
    void finishRun(bool stopped);

    std::unique_ptr<bulk::Runner> m_runner;
    QString m_failure;  // why the run ended early, when the connection went
};
