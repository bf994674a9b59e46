#include "members/PointsFix.h"

#include "core/DataModule.h"
#include "core/DbErrorText.h"
#include "core/Settings.h"
#include "core/UndoJournal.h"
#include "members/MemberTexts.h"
#include "members/PointsSql.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace points_fix {
namespace {

// The dialog makes the same choice when it names the journal's database. The two must agree, or
// RestoreUndo would compare the places of two different links and refuse.
DbLink linkFor(BackendKind backend) { return backend == backend::Firebird ? DbLink::IB_Connection1 : DbLink::ZCon; }

// Written as text, so no value passes through a JSON floating-point number: 123450 hundredths
// become "1234.50". The order earned, used, left is what tripleFrom reads back.
QJsonArray tripleJson(const Triple& t)
{
    return {points_check::PointsValue(t.earned), points_check::PointsValue(t.used), points_check::PointsValue(t.left)};
}

std::optional<Triple> tripleFrom(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 3)
        return std::nullopt;
    Triple t;
    points_check::Points* parts[] = {&t.earned, &t.used, &t.left};
    for (int i = 0; i < 3; ++i) {
        const std::optional<Points> p = points_check::ParsePoints(a.at(i).toString());
        // toString() gives an empty text for a value that is not a string, and ParsePoints reads
        // an empty text as 0. Without the isString() test a bare number in the file would be
        // restored as 0 points.
        if (!p || !a.at(i).isString())
            return std::nullopt;
        *parts[i] = *p;
    }
    return t;
}

QJsonObject toJson(const UndoMember& m)
{
    return {{QStringLiteral("code"), m.code},
            {QStringLiteral("hadRow"), m.hadRow},
            {QStringLiteral("before"), tripleJson(m.before)},
            {QStringLiteral("after"), tripleJson(m.after)}};
}

// The journal's constructor uses this with no members, as the head of the file; the entries are
// added one at a time later.
QJsonObject toJson(const UndoRun& run)
{
    QJsonArray members;
    for (const UndoMember& m : run.members)
        members.append(toJson(m));
    return {{QStringLiteral("backend"), undo_file::BackendName(run.backend)},
            {QStringLiteral("database"), run.database},
            {QStringLiteral("created"), run.created.toString(Qt::ISODate)},
            {QStringLiteral("members"), members}};
}

// One unreadable member rejects the whole run, so a damaged file is not restored in part.
std::optional<UndoRun> fromJson(const QJsonObject& o)
{
    UndoRun run;
    run.backend = undo_file::BackendFromName(o.value(QStringLiteral("backend")).toString());
    run.database = o.value(QStringLiteral("database")).toString();
    run.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    if (run.backend == backend::None || run.database.isEmpty())
        return std::nullopt;
    for (const QJsonValue& v : o.value(QStringLiteral("members")).toArray()) {
        const QJsonObject m = v.toObject();
        const std::optional<Triple> before = tripleFrom(m.value(QStringLiteral("before")));
        const std::optional<Triple> after = tripleFrom(m.value(QStringLiteral("after")));
        const QString code = m.value(QStringLiteral("code")).toString();
        if (!before || !after || code.isEmpty())
            return std::nullopt;
        run.members.push_back({code, m.value(QStringLiteral("hadRow")).toBool(), *before, *after});
    }
    return run;
}

// The order must match the placeholders for TOTALMILE, USEMILE and the points left in the
// statements of points_sql.
QVariantList values(const Triple& t)
{
    return {points_check::PointsValue(t.earned), points_check::PointsValue(t.used), points_check::PointsValue(t.left)};
}

} // namespace

// Takes the time once and hands it on, so the journal and the "created" value inside it carry the
// same moment.
UndoJournal::UndoJournal(QString folder, BackendKind backend, QString database)
    : UndoJournal(std::move(folder), backend, std::move(database), QDateTime::currentDateTime())
{
}

UndoJournal::UndoJournal(QString folder, BackendKind backend, QString database, const QDateTime& created)
    : m_journal(std::move(folder), created, toJson(UndoRun{backend, std::move(database), created, {}}), QStringLiteral("members"))
{
}

bool UndoJournal::add(const UndoMember& member, QString* error)
{
    QString why;
    if (m_journal.add(toJson(member), &why))
        return true;
    if (error)
        *error = member_text::undoNotWritten(why);
    return false;
}

// The leading :: calls the global function; without it this one would call itself.
QString UndoFolder() { return QDir(::UndoFolder()).filePath(QStringLiteral("points")); }

Result FixMember(TDM& dm, BackendKind backend, const MemberPoints& checked, UndoJournal& journal)
{
    // Starts as Failed, so the return after a journal error needs to set only the reason.
    Result result{checked.code, Outcome::Failed, {}};
    const DbLink link = linkFor(backend);
    try {
        // Opened before the member is read again, so that the reading and the writing belong to
        // one transaction. The early returns below leave without a commit.
        DbTransaction transaction(dm, link);
        const std::optional<MemberPoints> now = points_check::CheckMember(dm, backend, checked.code);
        if (!now) {
            result.outcome = Outcome::NoMember;
            return result;
        }
        // hasRow is compared too, because a missing row and a row of zeros or NULLs give the same
        // stored values, yet one needs an INSERT and the other an UPDATE.
        if (now->hasRow != checked.hasRow || now->stored != checked.stored) {
            result.outcome = Outcome::RowChanged;
            return result;
        }
        // The user agreed to the values in the list, so new voucher sums are refused rather than
        // written unseen.
        if (now->vouchers != checked.vouchers) {
            result.outcome = Outcome::VouchersChanged;
            return result;
        }
        // The way back is on disk before anything changes.
        QString error;
        if (!journal.add({checked.code, checked.hasRow, checked.stored, checked.vouchers}, &error)) {
            result.reason = error;
            return result;
        }
        if (checked.hasRow) {
            // Seven parameters: the three new values, the code, then the three old values the
            // WHERE clause tests. If the check read 100.00 earned and the row now holds 120.00, no
            // row matches and the count is 0, not 1.
            QVariantList params = values(checked.vouchers);
            params << checked.code;
            params += values(checked.stored);
            // Unchanged since it was read just now, unless another program wrote in between.
            if (dm.execute(link, points_sql::updateIfUnchanged(backend), params) != 1) {
                result.outcome = Outcome::RowChanged;
                return result;
            }
        } else {
            QVariantList params = values(checked.vouchers);
            params << checked.code;
            dm.execute(link, points_sql::insertRow(backend), params);
        }
        // Fixed is set only after the commit, so a commit that throws DbError is reported through
        // the catch below.
        transaction.commit();
        result.outcome = Outcome::Fixed;
    } catch (const DbError& e) {
        // A row made by another program in between is a change too.
        result.outcome = db_error_text::Explain(e.message()).kind == db_error_text::Refusal::DuplicateKey ? Outcome::RowChanged
                                                                                                         : Outcome::Failed;
        result.reason = e.message();
    }
    return result;
}

std::optional<LoadedUndo> LoadLastUndo(const QString& folder, QString* error)
{
    const QString path = undo_file::NewestRun(folder);
    if (path.isEmpty())
        return std::nullopt;
    const undo_file::RunRead read = undo_file::ReadRun(path, QStringLiteral("members"));
    if (read.problem == undo_file::RunRead::Problem::Unreadable) {
        if (error)
            *error = member_text::undoNotRead(read.detail);
        return std::nullopt;
    }
    // Any other reading problem, and content that fromJson rejects, ends as a broken file named by
    // its path.
    std::optional<UndoRun> run = read.run ? fromJson(*read.run) : std::nullopt;
    if (!run) {
        if (error)
            *error = member_text::undoBroken(path);
        return std::nullopt;
    }
    return LoadedUndo{path, std::move(*run)};
}

RestoreResult RestoreUndo(TDM& dm, BackendKind backend, const LoadedUndo& undo)
{
    RestoreResult result;
    const DbLink link = linkFor(backend);
    const QString here = dm.placeOf(link);
    // Tested before any member is touched. An empty place means the database cannot be identified,
    // which counts as a mismatch.
    if (undo.run.backend != backend || here.isEmpty() || here != undo.run.database) {
        result.refusal = member_text::undoOtherDatabase(undo.run.database, here.isEmpty() ? member_text::none() : here);
        return result;
    }
    for (const UndoMember& m : undo.run.members) {
        // The try is inside the loop: an error for one member is noted, members already committed
        // stay restored, and the next one follows.
        try {
            DbTransaction transaction(dm, link);
            const std::optional<points_check::MemberPoints> now = points_check::CheckMember(dm, backend, m.code);
            // Only what the run wrote is taken back: a member changed again since is left alone.
            if (!now || !now->hasRow || now->stored != m.after) {
                // With before 80.00 and after 100.00 earned, a member still at 100.00 goes back to
                // 80.00, while one now at 130.00 is listed here and keeps it.
                result.refused << QStringLiteral("%1: %2").arg(m.code, OutcomeText(Outcome::RowChanged));
                continue;
            }
            // Where the run made the row itself, going back means deleting it; writing zeros would
            // leave a row that was not there before.
            if (m.hadRow) {
                QVariantList params = values(m.before);
                params << m.code;
                dm.execute(link, points_sql::updateRow(backend), params);
            } else {
                dm.execute(link, points_sql::deleteRow(backend), {m.code});
            }
            transaction.commit();
            ++result.restored;
        } catch (const DbError& e) {
            result.refused << QStringLiteral("%1: %2").arg(m.code, e.message());
        }
    }
    // A file with refused members stays unmarked, so it still counts as a run not yet put back.
    if (result.refused.isEmpty())
        undo_file::MarkRestored(undo.path);
    return result;
}

QString OutcomeText(Outcome outcome)
{
    // There is no default case, so compilers that check enum switches can point out an Outcome
    // added without a text.
    switch (outcome) {
    case Outcome::Fixed: return member_text::fixed();
    case Outcome::RowChanged: return member_text::rowChanged();
    case Outcome::VouchersChanged: return member_text::vouchersChanged();
    case Outcome::NoMember: return member_text::memberGone();
    case Outcome::Failed: return member_text::failed();
    }
    return {};
}

} // namespace points_fix
