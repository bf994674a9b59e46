#pragma once

#include <QWidget>

class GridModel;
class QLineEdit;
class StringGrid;

// The member history tab ("회원 거래 내역"): member code and name boxes over the member grid.
class MemberTab : public QWidget
{
    Q_OBJECT

public:
    explicit MemberTab(QWidget* parent = nullptr);

    QLineEdit* txtMBRCD = nullptr;
    QLineEdit* txtMBRNm = nullptr;
    GridModel* sgMBModel = nullptr;
    StringGrid* sgMB = nullptr;
};
