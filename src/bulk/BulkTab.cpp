/*
 * Lets the user set one column across a table, with nothing changed until the counts have been
 * shown and agreed to. A click on btnExe goes from the typed names to a checked plan, a question,
 * and then a Runner that LongRun drives one batch per step. m_runner is set only from that
 * agreement until finishRun takes it, so btnStopClick uses it to tell whether a run is on.
 * m_failure carries a database error from the failing step to finishRun, which reports it.
 */
#include "bulk/BulkTab.h"

#include "bulk/BulkTexts.h"
#include "core/AppState.h"
#include "core/ButtonTexts.h"
#include "core/DataModule.h"
#include "core/LongRun.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/SharedState.h"
#include "core/TabContext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

BulkTab::BulkTab(TabContext& context, QWidget* parent) : Tab(context, parent)
{
    Edit1 = named<QLineEdit>(this, "Edit1", QStringLiteral("BAS_PDSTOCK"));
    Edit2 = named<QLineEdit>(this, "Edit2", QStringLiteral("CURRSTQTY"));
    seVal = named<QSpinBox>(this, "seVal");
    // A spin box starts out with the range 0 to 99, so the range is widened to hold negative and
    // large values.
    seVal->setRange(INT_MIN, INT_MAX);
    seVal->setValue(0);
    Edit3 = named<QLineEdit>(this, "Edit3", QStringLiteral("PDCODE"));
    cbNot = named<QCheckBox>(this, "cbNot", bulk_text::skipShortcuts());
    btnExe = named<QPushButton>(this, "btnExe", bulk_text::run());
    btnStop = named<QPushButton>(this, "btnStop", button_text::stop());
    Label57 = named<QLabel>(this, "Label57", bulk_text::progressCaption());
    pbar = named<QProgressBar>(this, "pbar");
    Label58 = named<QLabel>(this, "Label58", bulk_text::currentCaption());
    showProgress(false);

    auto* form = new QFormLayout;
    form->addRow(bulk_text::tableLabel(), Edit1);
    form->addRow(bulk_text::columnLabel(), Edit2);
    form->addRow(bulk_text::valueLabel(), seVal);
    form->addRow(bulk_text::keyLabel(), Edit3);
    form->addRow(QString(), cbNot);

    auto* run = new QHBoxLayout;
    run->addWidget(btnExe);
    run->addWidget(Label57);
    run->addWidget(pbar, 1);
    run->addWidget(Label58);
    run->addWidget(btnStop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(bulk_text::note(), this));
    layout->addLayout(form);
    layout->addLayout(run);
    layout->addStretch();
    wire();
}

BulkTab::~BulkTab() = default;

void BulkTab::wire()
{
    connect(btnExe, &QPushButton::clicked, this, [this] { btnExeClick(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
}

void BulkTab::setBusy(bool busy)
{
    // The run's own progress and "중지" stay usable.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(seVal),
                       static_cast<QWidget*>(Edit3), static_cast<QWidget*>(cbNot), static_cast<QWidget*>(btnExe)})
        w->setEnabled(!busy);
}

void BulkTab::showProgress(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(Label57), static_cast<QWidget*>(pbar), static_cast<QWidget*>(Label58),
                       static_cast<QWidget*>(btnStop)})
        w->setVisible(on);
}

void BulkTab::showPassed()
{
    const bulk::Plan& plan = m_runner->plan();
    // The bar counts rows; a table too big for its int range is shown in proportion.
    const double scale = plan.totalRows > INT_MAX ? double(INT_MAX) / double(plan.totalRows) : 1.0;
    // With 4,294,967,294 rows the scale is 0.5, so 2,147,483,647 passed rows put the bar at
    // 1,073,741,823, half of its range. The label beside it keeps the true counts.
    pbar->setValue(static_cast<int>(double(m_runner->passedRows()) * scale));
    Label58->setText(bulk_text::progress(m_runner->passedRows(), plan.totalRows));
    pbar->repaint();
    Label58->repaint();
}

void BulkTab::btnExeClick()
{
    if (busy())
        return;
    // The bulk change works on Firebird alone; with SQL Server the click ends here without a
    // message.
    if (context().shared().values().BackendKind == backend::SqlServer)
        return;
    TDM* dm = context().dm();
    if (!dm || !dm->isOpen(DbLink::IB_Connection1) || !dm->isFirebird(DbLink::IB_Connection1)) {
        ShowError(window(), db_text::notOpen(QStringLiteral("IB_Connection1")));
        return;
    }

    bulk::Request request;
    request.table = Edit1->text().trimmed();
    request.column = Edit2->text().trimmed();
    request.key = Edit3->text().trimmed();
    request.value = seVal->value();
    request.skipTwoCharacterKeys = cbNot->isChecked();

    bulk::Plan plan;
    try {
        const bulk::CheckedNames names = bulk::CheckNames(*dm, request);
        if (!names.ok()) {
            MessageBox::warning(window(), bulk_text::questionCaption(), names.refusal);
            return;
        }
        // This step only reads: rows are counted and the keys cut into batches of batchKeys, so
        // 12,000 keys with none passed over make 3 batches at the default 5,000.
        plan = bulk::ReadPlan(*dm, names, request, batchKeys);
    } catch (const DbError& e) {
        ShowError(window(), e.message());
        return;
    }
    const QString preview = bulk_text::preview(plan.table, plan.totalRows, plan.changingRows, plan.column, plan.value,
                                               plan.skipping, plan.skippedRows);
    if (MessageBox::question(window(), bulk_text::questionCaption(), bulk_text::confirmation(preview)) != QMessageBox::Yes)
        return;

    // The plan is moved into the runner, so from here on it must be read through m_runner->plan();
    // the local one is spent.
    m_runner = std::make_unique<bulk::Runner>(*dm, std::move(plan));
    m_failure.clear();
    btnExe->setEnabled(false);
    // The upper end is capped at the same INT_MAX that showPassed scales to; the two must agree or
    // the bar would not fill correctly.
    pbar->setRange(0, static_cast<int>(std::min<std::int64_t>(m_runner->plan().totalRows, INT_MAX)));
    pbar->setValue(0);
    Label58->setText(bulk_text::progress(0, m_runner->plan().totalRows));
    btnStop->setEnabled(true);
    showProgress(true);

    LongRun::Job job;
    job.total = m_runner->batches();
    // Returning false ends the run. Batches finished before the failure stay changed, as each one
    // is committed on its own.
    job.step = [this](int index) {
        try {
            m_runner->runBatch(index);
        } catch (const DbError& e) {
            m_failure = e.message();
            return false;
        }
        showPassed();
        return true;
    };
    job.finished = [this](const LongRun::Outcome& outcome) { finishRun(outcome.stopped); };
    // If the runner does not accept the job, the preparations above are taken back here.
    if (!context().runner().start(std::move(job))) {
        m_runner.reset();
        showProgress(false);
        btnExe->setEnabled(true);
    }
}

void BulkTab::finishRun(bool stopped)
{
    // Taking the runner out of the member first makes btnStopClick do nothing from here on. The
    // local keeps it alive for `plan`, which refers into it.
    const std::unique_ptr<bulk::Runner> runner = std::move(m_runner);
    showProgress(false);
    btnExe->setEnabled(true);
    const bulk::Plan& plan = runner->plan();
    if (stopped)
        context().showStatus(bulk_text::stopped(runner->changedRows(), runner->passedRows(), plan.totalRows));
    else
        context().showStatus(bulk_text::changed(runner->changedRows()));
    if (!m_failure.isEmpty())
        ShowError(window(), bulk_text::failed(m_failure));
    if (runner->refusedRows() > 0)
        MessageBox::warning(window(), bulk_text::questionCaption(),
                            bulk_text::refused(runner->refusedRows(), runner->firstRefusal()));
}

void BulkTab::btnStopClick()
{
    if (!m_runner)
        return;
    // m_runner stays in place until finishRun reports the counts. The button is greyed against a
    // second press, and btnExeClick enables it again for the next run.
    context().runner().stop();
    btnStop->setEnabled(false);
}
