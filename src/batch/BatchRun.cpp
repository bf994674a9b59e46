/*
 * Carries out two jobs without a window, the all-partner balance repair and the member points
 * check, and turns each into log lines, an optional workbook and an exit code. Both go in the same
 * order: log file, settings and database, work, summary, report; a failure in the first two
 * returns CouldNotStart before any work begins. When recording on Firebird, the repair sends the
 * differing partners through a second pass and merges those outcomes into the first list, which
 * then feeds the log, summary, exit code and workbook alike.
 */
#include "batch/BatchRun.h"

#include "core/AppSettings.h"
#include "core/BackendChoice.h"
#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/Global.h"
#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "core/LogLine.h"
#include "core/XlsxExport.h"
#include "ledger/AllPartnerRepair.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerColumns.h"
#include "ledger/LedgerTexts.h"
#include "ledger/RepairRecording.h"
#include "ledger/RepairResult.h"
#include "members/PointsCheck.h"

#include <QDateTime>
#include <QFile>

#include <exception>
#include <memory>

namespace batch {
namespace {

using Outcome = AllPartnerRepair::PartnerOutcome;

// The log file, opened for appending; lines go to the console too.
class Log
{
public:
    Log(const QString& path, QTextStream& out) : m_out(out)
    {
        if (path.isEmpty())
            return;
        m_file.setFileName(path);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            m_stream.setDevice(&m_file);
    }
    // A name without an open file means the open was refused; no name means no log was asked for,
    // which is not a failure.
    bool failed() const { return !m_file.fileName().isEmpty() && !m_file.isOpen(); }
    void line(const QString& message)
    {
        const QString text = FormatLogLine(QDateTime::currentDateTime(), message);
        m_out << text << '\n';
        m_out.flush();
        // The stream has a device only once the file has opened. Flushing after each line keeps
        // the log current while a long run is still going.
        if (m_stream.device()) {
            m_stream << text << '\n';
            m_stream.flush();
        }
    }

private:
    QTextStream& m_out;
    // Declared before the stream that writes to it: members are destroyed in reverse order, so the
    // stream goes first, while its device still exists.
    QFile m_file;
    QTextStream m_stream;
};

QString outcomeLine(const Outcome& o, bool wrote)
{
    QString text = ledger_text::partnerBox(o.code, o.name) + QStringLiteral(" ") + RepairOutcomeWord(o.state, wrote);
    if (o.state == Outcome::Changed)
        text += QStringLiteral(" (%1일)").arg(o.changedDays);
    if (o.state == Outcome::Failed)
        text += QStringLiteral(": ") + o.reason;
    return text;
}

// The repair's list with each recorded partner's outcome in place of what the repair found.
AllPartnerRepair::Result merged(AllPartnerRepair::Result repair, const AllPartnerRepair::Result& recorded)
{
    // Partners are matched by code, and one missing from the recorded list keeps what the repair
    // found. With A, B and C repaired and only B recorded, B's entry alone is replaced.
    for (const Outcome& r : recorded.outcomes)
        for (Outcome& o : repair.outcomes)
            if (o.code == r.code)
                o = r;
    // The report picks its columns by this flag, so a merged list has to carry it.
    repair.wrote = true;
    if (!recorded.error.isEmpty())
        repair.error = recorded.error;
    return repair;
}

bool writeReport(const QString& path, const AllPartnerRepair::Result& result, QString* error)
{
    const GridColumns& columns = RepairResultColumns(result.wrote);
    const std::vector<GridRow> rows = RepairResultRows(result);
    GridModel grid(static_cast<int>(rows.size()) + 1, static_cast<int>(columns.size()));
    ApplyColumns(grid, columns);
    FillRows(grid, columns, rows);
    const ExportResult written = ExportGridToXlsx(grid, columns, path, QStringLiteral("결과"));
    if (!written.ok)
        *error = written.error;
    return written.ok;
}

// Opens the database the settings name; false (with the reason said on `err`) when it cannot be.
bool openDatabase(TGlobal& global, TDM& dm, BackendKind& backend, QTextStream& err)
{
    // A scheduled run leaves the store product's files alone.
    global.SkipWriteOnEnd();
    if (!global.SettingsComplete()) {
        err << QStringLiteral("Environment.ini의 설정이 모자랍니다 (DBPathDB, USERID).") << '\n';
        return false;
    }
    const AppSettings settings = AppSettings::load();
    // Without a window nobody can type a secret that does not read back here: say which, never its value.
    if (!settings.unreadableSecrets.empty()) {
        for (const AppSettings::SecretProblem& p : settings.unreadableSecrets)
            err << QStringLiteral("%1을(를) 읽을 수 없습니다: %2 (창을 열어 다시 입력하세요)").arg(p.caption, p.problem) << '\n';
        return false;
    }
    try {
        backend = OpenConfiguredDatabase(dm, global, settings);
    } catch (const DbError& e) {
        err << QStringLiteral("데이터베이스를 열 수 없습니다: %1").arg(e.message()) << '\n';
        return false;
    } catch (const std::exception& e) {
        err << QStringLiteral("데이터베이스를 열 수 없습니다: %1").arg(QString::fromUtf8(e.what())) << '\n';
        return false;
    }
    // An open that raised no error can still leave no backend chosen. The callers branch on the
    // backend, so that counts as a failure too.
    if (backend == backend::None) {
        err << QStringLiteral("Environment.ini의 APPName이 데이터베이스를 정하지 않습니다 (KIVOII.exe 또는 KIVOStationery.exe).")
            << '\n';
        return false;
    }
    return true;
}

bool openLog(Log& log, const QString& path, QTextStream& err)
{
    if (!log.failed())
        return true;
    err << QStringLiteral("로그 파일을 열 수 없습니다: %1").arg(path) << '\n';
    return false;
}

} // namespace

int RunRepair(const Request& request, QTextStream& out, QTextStream& err)
{
    Log log(request.log, out);
    // The log is tried before the database, so a path that cannot be opened ends the run with no
    // partner touched.
    if (!openLog(log, request.log, err))
        return CouldNotStart;
    TGlobal global;
    TDM dm;
    AppState state;
    if (!openDatabase(global, dm, state.BackendKind, err))
        return CouldNotStart;

    GridModel ledgerGrid(2, kLedgerColumnCount);
    LedgerTargets targets{ledgerGrid, {}, {}, {}, {}};
    // The SQL Server rebuild keeps the rows it replaces in one undo file of the run.
    std::unique_ptr<UndoJournal> journal;
    if (state.BackendKind == backend::SqlServer) {
        journal = std::make_unique<UndoJournal>(UndoFolder(), backend::SqlServer, UndoDatabaseName(dm, DbLink::ZCon1));
        // The callback reaches the journal by reference, which holds because `journal` is declared
        // ahead of `repair` and so outlives it.
        targets.keepOldRows = [&](const PartnerBalanceSnapshot& oldRows, QString* error) {
            return journal->add(oldRows, error);
        };
    }
    AllPartnerRepair repair(dm, state, targets, {});
    const LedgerKind kind = request.kind == ledger_kind::SalesCustomer ? ledger_kind::SalesCustomer : ledger_kind::PurchaseSupplier;
    // With SQL Server, --record changes nothing here and the plain repair runs.
    const bool recording = request.record && state.BackendKind == backend::Firebird;
    const int count = repair.begin(kind, false);
    // Zero partners is a failure only together with a list error; a list that is simply empty goes
    // on to the summary.
    if (count == 0 && !repair.result().listError.isEmpty()) {
        err << QStringLiteral("거래처 목록을 읽을 수 없습니다: %1").arg(repair.result().listError) << '\n';
        return CouldNotStart;
    }
    for (int i = 0; i < count; ++i) {
        const bool goOn = repair.step(i);
        // When recording, partner lines wait for the second pass, since an outcome may still
        // change; otherwise the newest outcome is logged as soon as its step returns.
        if (!repair.result().outcomes.empty() && !recording)
            log.line(outcomeLine(repair.result().outcomes.back(), repair.result().wrote));
        if (!goOn)
            break;
    }
    AllPartnerRepair::Result result = repair.result();
    if (journal)
        journal->finish();

    // Recording starts only from a repair that ended without an error, because its list of
    // differing partners is taken from that result.
    if (recording && result.error.isEmpty()) {
        RepairRecording rec(dm, request.kind, RepairRecording::differing(result), UndoFolder());
        for (int i = 0; i < rec.count(); ++i)
            if (!rec.step(i))
                break;
        result = merged(result, rec.result());
        for (const Outcome& o : result.outcomes)
            log.line(outcomeLine(o, true));
    }
    if (!result.error.isEmpty())
        log.line(QStringLiteral("중단: %1").arg(result.error));
    log.line(RepairResultSummary(result));

    // Success needs both no run error and no failed partner: 200 partners with 1 failed return
    // SomeFailed.
    int code = result.error.isEmpty() && result.count(Outcome::Failed) == 0 ? Succeeded : SomeFailed;
    if (!request.report.isEmpty()) {
        QString why;
        if (!writeReport(request.report, result, &why)) {
            err << QStringLiteral("보고서를 쓸 수 없습니다: %1").arg(why) << '\n';
            code = SomeFailed;
        }
    }
    return code;
}

int RunPointsCheck(const Request& request, QTextStream& out, QTextStream& err)
{
    Log log(request.log, out);
    if (!openLog(log, request.log, err))
        return CouldNotStart;
    TGlobal global;
    TDM dm;
    BackendKind backend = backend::None;
    if (!openDatabase(global, dm, backend, err))
        return CouldNotStart;

    points_check::Checker checker(dm, backend);
    bool complete = true;
    try {
        // prepare gives the number of steps, so it has to come first. A DbError in either call
        // ends the check, yet the members found so far are still listed and exported.
        const int steps = checker.prepare();
        for (int i = 0; i < steps; ++i)
            checker.runStep(i);
    } catch (const DbError& e) {
        log.line(QStringLiteral("중단: %1").arg(e.message()));
        complete = false;
    }
    // Each pair is the stored figure, then the voucher figure: 500 stored against 450 in the
    // vouchers reads 500/450. Passing all values in one arg call keeps a % sign in a member's name
    // from being taken as a placeholder.
    for (const points_check::MemberPoints& m : checker.differing())
        log.line(QStringLiteral("(%1)%2 적립 %3/%4, 사용 %5/%6, 잔여 %7/%8 (저장/전표)")
                     .arg(m.code, m.name, points_check::PointsValue(m.stored.earned), points_check::PointsValue(m.vouchers.earned),
                          points_check::PointsValue(m.stored.used), points_check::PointsValue(m.vouchers.used),
                          points_check::PointsValue(m.stored.left), points_check::PointsValue(m.vouchers.left)));
    log.line(points_check::CountsText(checker.counts(), !complete));

    // Differing members are not a failure: a check that completes and finds 12 of them returns
    // Succeeded, unless the report cannot be written.
    int code = complete ? Succeeded : SomeFailed;
    if (!request.report.isEmpty()) {
        GridModel grid;
        points_check::ShowDiffering(grid, checker.differing());
        const ExportResult written = points_check::ExportDiffering(grid, request.report);
        if (!written.ok) {
            err << QStringLiteral("보고서를 쓸 수 없습니다: %1").arg(written.error) << '\n';
            code = SomeFailed;
        }
    }
    return code;
}

} // namespace batch
