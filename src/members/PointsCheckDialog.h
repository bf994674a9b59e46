#pragma once

#include "members/PointsCheck.h"

#include <QDialog>

#include <memory>

class GridModel;
class QLabel;
class QProgressBar;
class QPushButton;
class StringGrid;
class TabContext;

// "포인트 점검": runs the points check through the window's long-run runner as soon as it opens
// (progress, "중지"), lists the members whose stored points differ from their vouchers, and writes
// them to a workbook. "맞추기" rewrites the chosen members after a question, one transaction each,
// with an undo file; "되돌리기" puts the last such run back.
class PointsCheckDialog : public QDialog
{
    Q_OBJECT

public:
    PointsCheckDialog(TabContext& context, QWidget* parent = nullptr);
    ~PointsCheckDialog() override;

    void startCheck();
    void btnFixClick();
    void btnExportClick();
    void btnUndoClick();
    // Closing while a run goes stops it between two members first.
    void reject() override;

    QLabel* lbCounts = nullptr;
    QProgressBar* pbar = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnFix = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnClose = nullptr;
    GridModel* gridModel = nullptr;
    StringGrid* grid = nullptr;

signals:
    // A check or a "맞추기" run ended (stopped or not).
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setRunning(bool running);
    void say(const QString& text);
    // The members of the selected rows.
    std::vector<points_check::MemberPoints> chosen() const;

    TabContext& m_context;
    std::unique_ptr<points_check::Checker> m_checker;
    std::vector<points_check::MemberPoints> m_differing;
    bool m_started = false;
};
