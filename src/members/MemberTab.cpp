#include "members/MemberTab.h"

#include "core/FocusColour.h"
#include "core/GridModel.h"
#include "core/KoreanBox.h"
#include "core/SharedState.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MemberTab::MemberTab(QWidget* parent) : Tab(parent)
{
    txtMBRCD = new QLineEdit(this);
    txtMBRCD->setObjectName(QStringLiteral("txtMBRCD"));
    txtMBRNm = new QLineEdit(this);
    txtMBRNm->setObjectName(QStringLiteral("txtMBRNm"));
    MakeKoreanBox(txtMBRNm, {true, false, false});

    // The grid as designed: the all-members header, whole-row selection.
    const QStringList headers{QStringLiteral("회원코드"), QStringLiteral("회원명"), QStringLiteral("집전화"),
                              QStringLiteral("핸드폰"), QStringLiteral("전체적립금"), QStringLiteral("사용적립금"),
                              QStringLiteral("가용적립금")};
    const int widths[] = {66, 54, 54, 54, 78, 78, 78};
    sgMBModel = new GridModel(2, static_cast<int>(headers.size()), this);
    sgMBModel->setObjectName(QStringLiteral("sgMBModel"));
    for (int c = 0; c < headers.size(); ++c) {
        sgMBModel->setCell(c, 0, headers.at(c));
        sgMBModel->setColWidth(c, widths[c]);
    }
    sgMB = new StringGrid(this);
    sgMB->setObjectName(QStringLiteral("sgMB"));
    sgMB->setRowSelect(true);
    sgMB->setGridModel(sgMBModel);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("회원코드"), this));
    boxes->addWidget(txtMBRCD);
    boxes->addWidget(new QLabel(QStringLiteral("회원명"), this));
    boxes->addWidget(txtMBRNm);
    boxes->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(sgMB, 1);
}

void MemberTab::attach(TabContext& context)
{
    Tab::attach(context);
    connect(&context.shared(), &SharedState::partnerChanged, this, [this](const QString& code, const QString& name) {
        txtMBRCD->setText(code);
        txtMBRNm->setText(name);
    });
}

void MemberTab::created()
{
    sgMBModel->setColWidth(1, 200);
    SetFocusColour(txtMBRCD);
    SetFocusColour(txtMBRNm);
}
