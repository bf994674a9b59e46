#include "ledger/LedgerTab.h"

#include "core/GridModel.h"
#include "core/StringGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <typename T, typename... Args>
T* named(QWidget* parent, const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

LedgerTab::LedgerTab(QWidget* parent) : QWidget(parent)
{
    cbBuyerGB = named<QComboBox>(this, "cbBuyerGB");
    cbBuyerGB->addItems({QStringLiteral("전체"), QStringLiteral("매출처"), QStringLiteral("매입처")});
    cbBuyerGB->setCurrentIndex(0);
    txtBuyerNm = named<QLineEdit>(this, "txtBuyerNm");
    btnSearchMIMC = named<QPushButton>(this, "btnSearchMIMC", QStringLiteral("조회"));
    btnInsertMIMC = named<QPushButton>(this, "btnInsertMIMC", QStringLiteral("기록"));
    auto* zanLabel = new QLabel(QStringLiteral("이월잔금:"), this);
    txtZan = named<QLineEdit>(this, "txtZan", QStringLiteral("0"));
    txtZan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnZan = named<QPushButton>(this, "btnZan", QStringLiteral("이월금넣기"));
    btnZan->hide();
    txtLastZan = named<QLineEdit>(this, "txtLastZan");
    txtLastZan->hide();
    lbZan = named<QLabel>(this, "lbZan");

    sgMIModel = new GridModel(2, 31, this);
    sgMIModel->setObjectName(QStringLiteral("sgMIModel"));
    sgMIModel->setDefaultColWidth(70);
    sgMI = named<StringGrid>(this, "sgMI");
    sgMI->setFixedCols(2);
    sgMI->setGridModel(sgMIModel);

    Memo4 = named<QPlainTextEdit>(this, "Memo4");
    Memo4->hide();

    btnAllRepair = named<QPushButton>(this, "btnAllRepair", QStringLiteral("전체조회기록"));
    Label59 = named<QLabel>(this, "Label59", QStringLiteral("정리 제외된 코드"));
    cbNoCode = named<QComboBox>(this, "cbNoCode");
    cbNoName = named<QComboBox>(this, "cbNoName");
    Label65 = named<QLabel>(this, "Label65");
    pbRepair = named<QProgressBar>(this, "pbRepair");
    pbRepair->hide();
    btnStopRepair = named<QPushButton>(this, "btnStopRepair", QStringLiteral("중지"));
    btnStopRepair->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(cbBuyerGB);
    top->addWidget(txtBuyerNm, 1);
    top->addWidget(btnSearchMIMC);
    top->addWidget(btnInsertMIMC);
    top->addSpacing(12);
    top->addWidget(zanLabel);
    top->addWidget(txtZan);
    top->addWidget(btnZan);
    top->addWidget(txtLastZan);
    top->addWidget(lbZan);
    top->addStretch();

    auto* repair = new QHBoxLayout;
    repair->addWidget(btnAllRepair);
    repair->addWidget(Label59);
    repair->addWidget(cbNoCode);
    repair->addWidget(cbNoName, 1);
    repair->addWidget(Label65);
    repair->addWidget(pbRepair);
    repair->addWidget(btnStopRepair);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sgMI, 1);
    layout->addWidget(Memo4);
    layout->addLayout(repair);
}
