#pragma once

#include "core/Tab.h"
#include "members/MemberSql.h"

class GridModel;
class QLineEdit;
class QPushButton;
class QueryResult;
class StringGrid;

// The member history tab ("회원 거래 내역"): the member search by code or name (a picker when several
// match) that builds the member's ledger, and the all-members point list with its totals row. The
// boxes follow the partner chosen anywhere in the window.
class MemberTab : public Tab
{
    Q_OBJECT

public:
    explicit MemberTab(TabContext& context, QWidget* parent = nullptr);

    void created() override;

    // Handlers.
    bool txtMBRCDKeyPress(int key);
    bool txtMBRNmKeyPress(int key);
    void SearchMemberByCode();
    void btnSearchMBClick();
    void btnSPointClick();
    void sgMBDblClick();
    void txtMBRCDClick();
    void txtMBRNmDblClick();
    // "포인트 점검": the members whose stored points differ from their vouchers.
    void btnPointsCheckClick();

    QLineEdit* txtMBRCD = nullptr;
    QLineEdit* txtMBRNm = nullptr;
    QPushButton* btnSearchMB = nullptr;
    QPushButton* btnSPoint = nullptr;
    QPushButton* btnPointsCheck = nullptr;
    GridModel* sgMBModel = nullptr;
    StringGrid* sgMB = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    void clearShown();
    // One member found: it becomes the shared partner and its ledger is built.
    void takeMember(const QString& code, const QString& name);
    // The picker over several members; false when nothing was chosen. The chosen code and name land
    // in the boxes.
    bool pickMember(const QueryResult& rows, member_sql::Match match, const QString& condition);
    void showFailure(const QString& message);
    void showNothingFound();
};
