#pragma once

#include "core/Tab.h"

class GridModel;
class QLineEdit;
class StringGrid;

// The member history tab ("회원 거래 내역"): member code and name boxes over the member grid. The
// boxes follow the partner chosen anywhere in the window.
class MemberTab : public Tab
{
    Q_OBJECT

public:
    explicit MemberTab(QWidget* parent = nullptr);

    void attach(TabContext& context) override;
    void created() override;

    QLineEdit* txtMBRCD = nullptr;
    QLineEdit* txtMBRNm = nullptr;
    GridModel* sgMBModel = nullptr;
    StringGrid* sgMB = nullptr;
};
