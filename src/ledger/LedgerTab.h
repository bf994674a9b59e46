#pragma once

#include <QWidget>

class GridModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class StringGrid;

// The partner ledger tab ("매출/매입내역 및 정리"): partner search, the ledger grid with its running
// balance, the balance record buttons and the all-partner repair. The controls keep the names the
// handlers use.
class LedgerTab : public QWidget
{
    Q_OBJECT

public:
    explicit LedgerTab(QWidget* parent = nullptr);

    QComboBox* cbBuyerGB = nullptr;       // 전체 / 매출처 / 매입처
    QLineEdit* txtBuyerNm = nullptr;      // partner name typed, later "(code)name"
    QPushButton* btnSearchMIMC = nullptr; // 조회
    QPushButton* btnInsertMIMC = nullptr; // 기록
    QLineEdit* txtZan = nullptr;          // carried-over balance
    QPushButton* btnZan = nullptr;        // hidden: applies the carried-over balance
    QLineEdit* txtLastZan = nullptr;      // hidden
    QLabel* lbZan = nullptr;
    GridModel* sgMIModel = nullptr;
    StringGrid* sgMI = nullptr;
    QPlainTextEdit* Memo4 = nullptr;      // hidden diagnostic memo
    QPushButton* btnAllRepair = nullptr;  // 전체조회기록
    QLabel* Label59 = nullptr;
    QComboBox* cbNoCode = nullptr;
    QComboBox* cbNoName = nullptr;
    QLabel* Label65 = nullptr;
    QProgressBar* pbRepair = nullptr;     // shown while the all-partner repair runs
    QPushButton* btnStopRepair = nullptr; // 중지, shown while the all-partner repair runs
};
