#pragma once

#include "ledger/BalanceComparison.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// Shown by "기록" before anything is written: per date the stored opening and closing balance beside
// the one about to be written, the first date that differs marked and in view, and the counts.
// Accepted by "기록", rejected by "취소" or the close box.
class BalanceCompareDialog : public QDialog
{
    Q_OBJECT

public:
    BalanceCompareDialog(const QString& partner, const BalanceComparison& comparison, QWidget* parent = nullptr);

    QLabel* lbSummary = nullptr;
    QTableWidget* grdCompare = nullptr;
    QPushButton* btnWrite = nullptr;   // 기록
    QPushButton* btnCancel = nullptr;  // 취소
};
