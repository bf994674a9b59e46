#pragma once

#include "core/AppState.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDM;

// The business-site address dialog ("사업장 주소 변경"): the postal code and the two address parts of
// the store's own site, first row of SYS_SUJ.
class TSYS_SUJ : public QDialog
{
    Q_OBJECT

public:
    explicit TSYS_SUJ(QWidget* parent = nullptr);

    QLineEdit* txtZipcode = nullptr;
    QLineEdit* txtAddrup = nullptr;
    QLineEdit* txtAddrdn = nullptr;
    QPushButton* btnSearchMB = nullptr;  // 적 용
    QPushButton* NxButton1 = nullptr;    // 취 소
};

// The menu entry: reads the first business-site row, shows the dialog modally and, when the user
// applies, writes the three trimmed boxes to that row. Cancel and the close box write nothing. A
// read or a write the database refuses throws DbError (nothing is written).
void ChangeBusinessSite(QWidget* parent, TDM& dm, BackendKind backend);
