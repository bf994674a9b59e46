/*
 * Drives the points check and the repair of members from one window, cutting the work into steps
 * that the context's LongRun calls by index. The first show starts the check; its differing
 * members are kept in m_differing and drawn in the grid, and selected rows are matched back to
 * those records for a fix run. The finished handlers release the buttons, say the result and emit
 * runFinished. Export and undo do not use the runner and work straight in their click handlers.
 */
#include "members/PointsCheckDialog.h"

#include "core/AppSettings.h"
#include "core/ButtonTexts.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/LongRun.h"
#include "core/MessageBox.h"
#include "core/SaveDialog.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"
#include "members/MemberTexts.h"
#include "members/PointsFix.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

using points_check::MemberPoints;

namespace {

QString caption() { return member_text::pointsCheck(); }

} // namespace

PointsCheckDialog::PointsCheckDialog(TabContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setWindowTitle(caption());
    setObjectName(QStringLiteral("PointsCheckDialog"));
    lbCounts = new QLabel(this);
    lbCounts->setObjectName(QStringLiteral("lbCounts"));
    lbCounts->setWordWrap(true);
    pbar = new QProgressBar(this);
    pbar->setObjectName(QStringLiteral("pbar"));
    btnStop = new QPushButton(button_text::stop(), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    gridModel = new GridModel(1, 1, this);
    ApplyColumns(*gridModel, points_check::DifferingColumns());
    grid = new StringGrid(this);
    grid->setObjectName(QStringLiteral("sgPoints"));
    // chosen() asks for selectedRows(), which reports only rows selected across their whole width,
    // so selection has to go by row.
    grid->setRowSelect(true);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setSortable(true);
    grid->setAutoFitColumns(true);
    grid->setGridModel(gridModel);
    btnExport = new QPushButton(button_text::toExcel(), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnFix = new QPushButton(member_text::fix(), this);
    btnFix->setObjectName(QStringLiteral("btnFix"));
    btnFix->setToolTip(member_text::fixTip());
    btnUndo = new QPushButton(member_text::undo(), this);
    btnUndo->setObjectName(QStringLiteral("btnUndo"));
    btnClose = new QPushButton(button_text::close(), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a QDialog are auto-default, so Enter elsewhere in the window could press
    // one. With it off, Enter does not start a fix or an undo that nobody clicked.
    for (QPushButton* b : {btnStop, btnExport, btnFix, btnUndo, btnClose})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lbCounts, 1);
    top->addWidget(pbar);
    top->addWidget(btnStop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnExport);
    buttons->addStretch();
    buttons->addWidget(btnFix);
    buttons->addWidget(btnUndo);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(1100, 600);

    // One click is enough, so the button goes grey until setRunning(true) enables it for the next
    // run.
    connect(btnStop, &QPushButton::clicked, this, [this] {
        m_context.runner().stop();
        btnStop->setEnabled(false);
    });
    connect(btnExport, &QPushButton::clicked, this, &PointsCheckDialog::btnExportClick);
    connect(btnFix, &QPushButton::clicked, this, &PointsCheckDialog::btnFixClick);
    connect(btnUndo, &QPushButton::clicked, this, &PointsCheckDialog::btnUndoClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The runner belongs to the context, not to this window; naming this as receiver drops the
    // connection when the window is destroyed. A range of 0 to 0 would turn the bar into a busy
    // indicator, so a total of 0 is shown as 0 to 1.
    connect(&m_context.runner(), &LongRun::progressed, this, [this](int done, int total) {
        pbar->setRange(0, std::max(total, 1));
        pbar->setValue(done);
    });
    setRunning(false);
}

PointsCheckDialog::~PointsCheckDialog() = default;

// Show events can come again, for example after minimising, and m_started keeps the check to the
// first one.
void PointsCheckDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        startCheck();
    }
}

// Closing while a run goes stops it between two members first.
void PointsCheckDialog::reject()
{
    // Escape and the title bar's close button also arrive here, even while btnClose is disabled.
    // The job's lambdas use this window, so it must outlive the run: the first call only stops the
    // run, and the user closes again afterwards.
    if (m_context.runner().running()) {
        m_context.runner().stop();
        return;
    }
    QDialog::reject();
}

// Switches two opposite groups: the bar and the stop button show only during a run, the other
// buttons work only outside one. That keeps a fix, an undo or an export from being started here
// while a job is going.
void PointsCheckDialog::setRunning(bool running)
{
    btnStop->setEnabled(running);
    pbar->setVisible(running);
    btnStop->setVisible(running);
    for (QPushButton* b : {btnExport, btnFix, btnUndo, btnClose})
        b->setEnabled(!running);
}

void PointsCheckDialog::say(const QString& text)
{
    lbCounts->setText(text);
    m_context.showStatus(text);
}

void PointsCheckDialog::startCheck()
{
    TDM* dm = m_context.dm();
    const BackendKind backend = m_context.shared().values().BackendKind;
    if (!dm || backend == backend::None) {
        say(db_text::notOpen(QStringLiteral("DB")));
        return;
    }
    // A new Checker starts with empty counts and an empty list. It is a member, not a local,
    // because the job's lambdas use it after this function may have returned.
    m_checker = std::make_unique<points_check::Checker>(*dm, backend);
    try {
        // The codes are read before the job is built because the number of batches is the job's
        // total.
        m_checker->prepare();
    } catch (const DbError& e) {
        say(status_text::searchFailed(e.message()));
        return;
    }
    say(member_text::checking());
    LongRun::Job job;
    job.total = m_checker->steps();
    // Shared by both lambdas: a failing step leaves the error text here and the finished handler
    // reads it.
    auto failure = std::make_shared<QString>();
    job.step = [this, failure](int index) {
        try {
            m_checker->runStep(index);
            return true;
        } catch (const DbError& e) {
            *failure = e.message();
            return false;
        }
    };
    // Also shows what was gathered before a stop or a database error; the error then follows the
    // counts on a second line. m_differing is copied here so that chosen() picks from the same
    // records the grid was filled with.
    job.finished = [this, failure](const LongRun::Outcome& outcome) {
        setRunning(false);
        m_differing = m_checker->differing();
        points_check::ShowDiffering(*gridModel, m_differing);
        QString text = points_check::CountsText(m_checker->counts(), outcome.stopped);
        if (!failure->isEmpty())
            text += QLatin1Char('\n') + status_text::searchFailed(*failure);
        say(text);
        emit runFinished();
    };
    // Set before start(), so that a finished handler called from within it would still have the
    // last word on the buttons. When the runner refuses the job, the state is put back.
    setRunning(true);
    if (!m_context.runner().start(std::move(job))) {
        setRunning(false);
        say(member_text::otherRunGoing());
    }
}

// Goes by the code in column 0, not by row position, because the grid can be sorted while
// m_differing keeps its own order. The header is row 0 of the grid model, so selected index row 0
// is cell row 1.
std::vector<MemberPoints> PointsCheckDialog::chosen() const
{
    std::set<QString> codes;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        codes.insert(gridModel->cell(0, index.row() + 1));
    std::vector<MemberPoints> out;
    for (const MemberPoints& m : m_differing)
        if (codes.count(m.code))
            out.push_back(m);
    return out;
}

void PointsCheckDialog::btnFixClick()
{
    TDM* dm = m_context.dm();
    const BackendKind backend = m_context.shared().values().BackendKind;
    const std::vector<MemberPoints> members = chosen();
    if (!dm || members.empty()) {
        say(member_text::chooseMembers());
        return;
    }
    const QString question = member_text::fixQuestion(static_cast<qsizetype>(members.size()));
    if (MessageBox::question(this, caption(), question) != QMessageBox::Yes)
        return;
    const DbLink link = backend == backend::Firebird ? DbLink::IB_Connection1 : DbLink::ZCon;
    // One journal serves the whole run, so one undo takes back the run and not a single member. It
    // records the back end and the database's place, which RestoreUndo compares before it writes.
    auto journal = std::make_shared<points_fix::UndoJournal>(points_fix::UndoFolder(), backend, dm->placeOf(link));
    auto results = std::make_shared<std::vector<points_fix::Result>>();
    LongRun::Job job;
    job.total = static_cast<int>(members.size());
    job.step = [dm, backend, members, journal, results](int index) {
        results->push_back(points_fix::FixMember(*dm, backend, members.at(static_cast<size_t>(index)), *journal));
        // A refused member is no reason to end the run; its outcome is in results and the next
        // member follows.
        return true;
    };
    job.finished = [this, results, journal](const LongRun::Outcome& outcome) {
        journal->finish();
        setRunning(false);
        // Each member's row found once, not looked for along the grid for every member.
        QHash<QString, QList<int>> rowsOf;
        for (int row = 1; row < gridModel->rowCount(); ++row)
            rowsOf[gridModel->cell(0, row)].append(row);
        int fixed = 0;
        QStringList refused;
        for (const points_fix::Result& r : *results) {
            // simplified() folds line breaks in a database message into spaces, so the text stays
            // one line in the cell and in the warning.
            QString text = points_fix::OutcomeText(r.outcome);
            if (!r.reason.isEmpty())
                text += QStringLiteral(": ") + r.reason.simplified();
            for (const int row : rowsOf.value(r.code))
                gridModel->setCell(points_check::kResultColumn, row, text);
            // With 5 members chosen, a stop after 4 and one of those refused, this gives 3 fixed
            // and 1 refused; the fifth is in neither. m_differing keeps the old values, so fixing
            // the same member again without a new check ends as RowChanged.
            if (r.outcome == points_fix::Outcome::Fixed)
                ++fixed;
            else
                refused << r.code + QStringLiteral(": ") + text;
        }
        const QString summary = member_text::fixSummary(fixed, refused.size(), outcome.stopped);
        say(summary);
        if (!refused.isEmpty())
            MessageBox::warning(this, caption(), summary + QStringLiteral("\n\n") + refused.join(QLatin1Char('\n')));
        emit runFinished();
    };
    setRunning(true);
    if (!m_context.runner().start(std::move(job)))
        setRunning(false);
}

void PointsCheckDialog::btnExportClick()
{
    QString folder = m_context.settings().exportFolder;
    if (folder.isEmpty())
        folder = ProgramDir();
    const QString path =
        ChooseExportPath(this, button_text::toExcel(), QDir(folder).filePath(points_check::ExportFileName(QDate::currentDate())));
    if (path.isEmpty())
        return;
    // Takes the grid model and not m_differing, because the outcomes of a fix are written only
    // into the grid.
    const ExportResult result = points_check::ExportDiffering(*gridModel, path);
    say(result.ok ? status_text::exported(path) : status_text::exportFailed(result.error));
}

void PointsCheckDialog::btnUndoClick()
{
    TDM* dm = m_context.dm();
    if (!dm)
        return;
    QString error;
    const std::optional<points_fix::LoadedUndo> undo = points_fix::LoadLastUndo(points_fix::UndoFolder(), &error);
    // No run and no error text means there is nothing to undo; an error text means a run file was
    // found but could not be used.
    if (!undo) {
        say(error.isEmpty() ? member_text::nothingToUndo() : error);
        return;
    }
    const QString question = member_text::undoQuestion(undo->run.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                          static_cast<qsizetype>(undo->run.members.size()));
    if (MessageBox::question(this, caption(), question) != QMessageBox::Yes)
        return;
    const points_fix::RestoreResult result = points_fix::RestoreUndo(*dm, m_context.shared().values().BackendKind, *undo);
    if (!result.refusal.isEmpty()) {
        MessageBox::warning(this, caption(), result.refusal);
        return;
    }
    QString summary = member_text::undoSummary(result.restored);
    // Members put back stay so even when others were refused; the warning lists the refused ones
    // with their reasons.
    if (!result.refused.isEmpty()) {
        summary += member_text::undoLeft(result.refused.size());
        MessageBox::warning(this, caption(), summary + QStringLiteral("\n\n") + result.refused.join(QLatin1Char('\n')));
    }
    say(summary);
}
