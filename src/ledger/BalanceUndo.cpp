/*
 * Keeps a partner's daily balance rows as JSON before a rewrite and puts them back on request.
 * SnapshotBalances reads the rows and UndoJournal adds them to the run's file through toJson;
 * later LoadLastUndo turns the newest file into an UndoRun through fromJson, and RestoreUndo
 * writes it back. The content is checked in two stages: fromJson looks at form alone and needs no
 * database, while prepare compares names and values with the live table. An entry is identified by
 * partner code and kind together, both when it is kept and when it is read.
 */
#include "ledger/BalanceUndo.h"

#include "core/Settings.h"
#include "core/StoreTables.h"
#include "core/UndoFile.h"
#include "core/UndoJournal.h"
#include "ledger/BalanceColumns.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// The kind goes out as its enum number and fromJson compares with the same numbers, so renumbering
// LedgerKind would break files already written. A row is a plain array in column order, so its
// values have meaning only next to "columns".
QJsonObject toJson(const PartnerBalanceSnapshot& p)
{
    QJsonArray rows;
    for (const QStringList& row : p.rows)
        rows.append(QJsonArray::fromStringList(row));
    return {{QStringLiteral("code"), p.code},
            {QStringLiteral("kind"), static_cast<int>(p.kind)},
            {QStringLiteral("columns"), QJsonArray::fromStringList(p.columns)},
            {QStringLiteral("rows"), rows}};
}

// UndoJournal calls this with no partners, which gives the run's fields and an empty list; the
// entries follow one at a time through add. Qt::ISODate keeps whole seconds, so a time read back
// has lost its milliseconds.
QJsonObject toJson(const UndoRun& run)
{
    QJsonArray partners;
    for (const PartnerBalanceSnapshot& p : run.partners)
        partners.append(toJson(p));
    return {{QStringLiteral("backend"), undo_file::BackendName(run.backend)},
            {QStringLiteral("database"), run.database},
            {QStringLiteral("created"), run.created.toString(Qt::ISODate)},
            {QStringLiteral("partners"), partners}};
}

// A column name of our own file goes into an insert statement: only plain names are taken.
bool plainName(const QString& name)
{
    // One letter or underscore, then up to 62 more characters: a name of 64 letters fails, and so
    // does one with a space, comma or quote. prepare joins the names into the insert unquoted and
    // relies on this.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

// The code and the side columns name whose rows a partner's entry holds: without them no row could be
// checked against the partner and side the file names.
QStringList requiredColumns(BackendKind backend)
{
    return backend == backend::SqlServer ? QStringList{QStringLiteral("BuyerCD"), QStringLiteral("JAGB")}
                                         : QStringList{QStringLiteral("BUYERCD"), QStringLiteral("JAGB")};
}

// The file as this program writes it, and nothing else: every field there and of its type, every
// value a text (or null). The first thing that is not is the reason, naming its place.
std::optional<UndoRun> fromJson(const QJsonObject& o, QString* why)
{
    const auto fail = [&](const QString& reason) {
        *why = reason;
        return std::nullopt;
    };
    const QString file = ledger_text::undoFilePlace();
    UndoRun run;
    run.backend = undo_file::BackendFromName(o.value(QStringLiteral("backend")).toString());
    if (run.backend == backend::None)
        return fail(ledger_text::undoMissing(file, QStringLiteral("backend")));
    const QJsonValue database = o.value(QStringLiteral("database"));
    if (!database.isString() || database.toString().isEmpty())
        return fail(ledger_text::undoMissing(file, QStringLiteral("database")));
    run.database = database.toString();
    run.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    if (!run.created.isValid())
        return fail(ledger_text::undoMissing(file, QStringLiteral("created")));
    const QJsonValue partners = o.value(QStringLiteral("partners"));
    if (!partners.isArray())
        return fail(ledger_text::undoMissing(file, QStringLiteral("partners")));

    // Keyed by code and kind, because one partner code may have a customer side and a supplier
    // side, and both entries count.
    QSet<QPair<QString, int>> seen;
    const QJsonArray list = partners.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Until code and kind are known an entry can be named only by its position in the list;
        // after that the messages name the partner.
        const QString place = ledger_text::undoPartnerPlace(static_cast<int>(i));
        if (!list.at(i).isObject())
            return fail(ledger_text::undoMissing(file, place));
        const QJsonObject p = list.at(i).toObject();
        PartnerBalanceSnapshot snapshot;
        const QJsonValue code = p.value(QStringLiteral("code"));
        if (!code.isString() || code.toString().isEmpty())
            return fail(ledger_text::undoMissing(place, QStringLiteral("code")));
        snapshot.code = code.toString();
        const QJsonValue kind = p.value(QStringLiteral("kind"));
        // JSON numbers are doubles, and the comparison stays in double so that a fraction matches
        // neither kind instead of being cut down to one.
        if (kind.isDouble() && kind.toDouble() == static_cast<int>(ledger_kind::SalesCustomer))
            snapshot.kind = ledger_kind::SalesCustomer;
        else if (kind.isDouble() && kind.toDouble() == static_cast<int>(ledger_kind::PurchaseSupplier))
            snapshot.kind = ledger_kind::PurchaseSupplier;
        else
            return fail(ledger_text::undoMissing(place, QStringLiteral("kind")));
        const QString partner = ledger_text::undoPartner(snapshot.code, snapshot.kind);

        const QJsonValue columns = p.value(QStringLiteral("columns"));
        const QJsonValue rows = p.value(QStringLiteral("rows"));
        if (!columns.isArray())
            return fail(ledger_text::undoMissing(partner, QStringLiteral("columns")));
        if (!rows.isArray())
            return fail(ledger_text::undoMissing(partner, QStringLiteral("rows")));
        // Compared in upper case, as prepare looks the names up: "BuyerCD" and "BUYERCD" are one
        // column and would stand twice in the insert.
        QSet<QString> names;
        for (const QJsonValue& c : columns.toArray()) {
            if (!c.isString() || !plainName(c.toString()))
                return fail(ledger_text::undoBadColumnName(partner, c.isString() ? c.toString() : ledger_text::undoJsonKind(c.type())));
            if (names.contains(c.toString().toUpper()))
                return fail(ledger_text::undoColumnTwice(partner, c.toString()));
            names.insert(c.toString().toUpper());
            snapshot.columns << c.toString();
        }
        const QJsonArray rowList = rows.toArray();
        // An entry without rows is valid and needs no columns: the partner had nothing before the
        // run, and restoring it just deletes what is there now.
        if (!rowList.isEmpty()) {
            for (const QString& required : requiredColumns(run.backend))
                if (!names.contains(required.toUpper()))
                    return fail(ledger_text::undoColumnMissing(partner, required));
        }
        for (qsizetype r = 0; r < rowList.size(); ++r) {
            const int rowNumber = static_cast<int>(r + 1);
            const QJsonArray values = rowList.at(r).toArray();
            // prepare pairs values with columns by position and binds one value to each mark, so
            // the widths must agree: with 3 columns a row of 2 is refused as 2 against 3. An entry
            // that is not an array is reported as width 0.
            if (!rowList.at(r).isArray() || values.size() != snapshot.columns.size())
                return fail(ledger_text::undoRowWidth(partner, rowNumber, rowList.at(r).isArray() ? values.size() : 0,
                                                      snapshot.columns.size()));
            QStringList row;
            row.reserve(values.size());
            for (qsizetype c = 0; c < values.size(); ++c) {
                const QJsonValue v = values.at(c);
                if (v.isNull()) {
                    row << QString();
                } else if (v.isString()) {
                    row << v.toString();
                } else {
                    const QString at = ledger_text::undoAt(snapshot.code, snapshot.kind, rowNumber, snapshot.columns.at(c));
                    // QJsonDocument takes an array or object, not a bare value, so the value is
                    // wrapped and the brackets are cut off again: 12 becomes [12], then 12.
                    return fail(ledger_text::undoBadValue(at, QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1),
                                                          ledger_text::undoNotText(ledger_text::undoJsonKind(v.type()))));
                }
            }
            snapshot.rows.push_back(std::move(row));
        }
        // The first entry of a partner holds its rows from before the run; a later one (a list that
        // named the partner twice) holds what the run itself wrote.
        const QPair<QString, int> key{snapshot.code, static_cast<int>(snapshot.kind)};
        // The test comes after the checks above, so a repeated entry must be well formed too,
        // although its rows are dropped.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        run.partners.push_back(std::move(snapshot));
    }
    return run;
}

// One partner's rows made ready to bind, every value checked.
struct PreparedPartner
{
    // Points into the LoadedUndo being restored, which must outlive this object.
    const PartnerBalanceSnapshot* snapshot = nullptr;
    QString insert;
    std::vector<QVariantList> values;
};

// The insert of a partner's kept rows, or why the file must not be written (the first bad value).
std::optional<PreparedPartner> prepare(const PartnerBalanceSnapshot& p, BackendKind backend,
                                       const QHash<QString, StoredColumn>& stored, QString* why)
{
    const QString partner = ledger_text::undoPartner(p.code, p.kind);
    // Both lists run parallel to p.columns, so index c means the same column in all three. The
    // pointers refer to entries of `stored`, which must not change while they are in use.
    std::vector<const StoredColumn*> columns;
    std::vector<BalanceRole> roles;
    for (const QString& name : p.columns) {
        const auto found = stored.constFind(name.toUpper());
        if (found == stored.constEnd()) {
            *why = ledger_text::undoUnknownColumn(partner, name);
            return std::nullopt;
        }
        columns.push_back(&*found);
        roles.push_back(BalanceColumnRole(backend, name));
    }
    PreparedPartner out;
    out.snapshot = &p;
    QStringList marks;
    for (int i = 0; i < p.columns.size(); ++i)
        marks << QStringLiteral("?");
    // Names go into the text and values are bound: columns BUYERCD and JAGB give "(BUYERCD, JAGB)
    // Values (?, ?)".
    out.insert = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                     .arg(QString::fromLatin1(store_tables::DailyBalances), p.columns.join(QStringLiteral(", ")),
                          marks.join(QStringLiteral(", ")));
    out.values.reserve(p.rows.size());
    for (size_t r = 0; r < p.rows.size(); ++r) {
        QVariantList v;
        v.reserve(p.rows[r].size());
        for (qsizetype c = 0; c < p.rows[r].size(); ++c) {
            const QString& text = p.rows[r].at(c);
            // The code and kind of the entry go along so that a row's own code and side can be
            // compared with the partner it is filed under.
            const CheckedValue checked = CheckRestoreValue(*columns[static_cast<size_t>(c)], roles[static_cast<size_t>(c)],
                                                           text, p.code, p.kind);
            if (!checked.refusal.isEmpty()) {
                *why = ledger_text::undoBadValue(
                    ledger_text::undoAt(p.code, p.kind, static_cast<int>(r + 1), p.columns.at(c)), text, checked.refusal);
                return std::nullopt;
            }
            // What is bound is the text the check returns, not the one from the file. The check
            // also decides whether a value goes back as NULL, since the snapshot holds NULL as an
            // empty text.
            v << (checked.isNull ? QVariant() : QVariant(checked.text));
        }
        out.values.push_back(std::move(v));
    }
    return out;
}

} // namespace

// RestoreUndo compares this same text with the name in the file, so a journal must be created with
// the name given here for its run to be restorable.
QString UndoDatabaseName(const TDM& dm, DbLink link) { return dm.placeOf(link); }


PartnerBalanceSnapshot SnapshotBalances(TDM& dm, DbLink link, BackendKind backend, const QString& partnerCode,
                                        LedgerKind kind)
{
    const QString sql = backend == backend::SqlServer ? ledger_sql::sqlServerBalanceRows(kind) : ledger_sql::firebirdBalanceRows(kind);
    QueryResult result = dm.query(link, sql, {partnerCode});
    PartnerBalanceSnapshot snapshot;
    snapshot.code = partnerCode;
    snapshot.kind = kind;
    // The names come from the same result as the rows, so both have the same order and the restore
    // does not depend on the column order of the table.
    snapshot.columns = result.columns;
    snapshot.rows = std::move(result.rows);
    return snapshot;
}

// The clock is read once here, so the journal and the "created" field inside it get the same
// moment.
UndoJournal::UndoJournal(QString folder, BackendKind backend, QString database)
    : UndoJournal(std::move(folder), backend, std::move(database), QDateTime::currentDateTime())
{
}

UndoJournal::UndoJournal(QString folder, BackendKind backend, QString database, const QDateTime& created)
    : m_journal(std::move(folder), created, toJson(UndoRun{backend, std::move(database), created, {}}), QStringLiteral("partners"))
{
}

bool UndoJournal::add(PartnerBalanceSnapshot snapshot, QString* error)
{
    const QPair<QString, int> key{snapshot.code, static_cast<int>(snapshot.kind)};
    // Success without writing: the rows from before the run are already in the file, and the ones
    // passed now may be what the run itself wrote.
    if (m_kept.contains(key))
        return true;
    QString why;
    if (!m_journal.add(toJson(snapshot), &why)) {
        if (error)
            *error = ledger_text::undoWriteFailed(why);
        return false;
    }
    // Marked as kept only after the write succeeded, so a failed partner can be tried again.
    m_kept.insert(key);
    return true;
}

bool UndoJournal::finish(QString* error)
{
    QString why;
    if (m_journal.finish(&why))
        return true;
    if (error)
        *error = ledger_text::undoWriteFailed(why);
    return false;
}

std::optional<LoadedUndo> LoadLastUndo(const QString& folder, QString* error)
{
    const QString path = undo_file::NewestRun(folder);
    // No run to restore is not an error: `error` stays as the caller left it, so it must be empty
    // beforehand to tell this case from a refused file.
    if (path.isEmpty())
        return std::nullopt;
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    using Problem = undo_file::RunRead::Problem;
    const undo_file::RunRead read = undo_file::ReadRun(path, QStringLiteral("partners"));
    if (read.problem == Problem::Unreadable)
        return fail(ledger_text::undoFileUnreadable(read.file, read.detail));
    if (read.problem != Problem::None) {
        const QString why = read.problem == Problem::NotJson ? ledger_text::undoNotJson(read.offset, read.detail) : ledger_text::undoNoObject();
        return fail(ledger_text::undoFileRefused(read.file, read.partLine > 0 ? ledger_text::undoPartLine(read.partLine, why) : why));
    }
    QString why;
    std::optional<UndoRun> run = fromJson(*read.run, &why);
    if (!run)
        return fail(ledger_text::undoFileRefused(QDir::toNativeSeparators(path), why));
    return LoadedUndo{path, std::move(*run)};
}

RestoreResult RestoreUndo(TDM& dm, DbLink link, const LoadedUndo& undo)
{
    RestoreResult result;
    const QString shown = QDir::toNativeSeparators(undo.path);
    const bool sqlServer = undo.run.backend == backend::SqlServer;
    // ZCon and ZCon1 count as the SQL Server links, the others as Firebird. A SQL Server run on
    // IB_Connection1 compares false with true and is refused.
    const bool linkMatches = (link == DbLink::ZCon || link == DbLink::ZCon1) == sqlServer;
    if (!linkMatches || dm.placeOf(link).isEmpty() || dm.placeOf(link) != undo.run.database) {
        result.refusal = ledger_text::undoOtherDatabase(shown, undo.run.database, dm.placeOf(link));
        return result;
    }

    // Every value checked before the first write: a file that is wrong anywhere writes nothing.
    QHash<QString, StoredColumn> stored;
    try {
        stored = ReadStoredColumns(dm, link, QString::fromLatin1(store_tables::DailyBalances));
    } catch (const DbError& e) {
        result.refusal = ledger_text::undoFileRefused(shown, ledger_text::undoNoColumns(e.message()));
        return result;
    }
    // Without this an empty description of the table would show up as an unknown column in the
    // file.
    if (stored.isEmpty()) {
        result.refusal = ledger_text::undoFileRefused(shown, ledger_text::undoNoColumns(QString::fromLatin1(store_tables::DailyBalances)));
        return result;
    }
    std::vector<PreparedPartner> prepared;
    prepared.reserve(undo.run.partners.size());
    for (const PartnerBalanceSnapshot& p : undo.run.partners) {
        QString why;
        std::optional<PreparedPartner> ready = prepare(p, undo.run.backend, stored, &why);
        if (!ready) {
            result.refusal = ledger_text::undoFileRefused(shown, why);
            return result;
        }
        prepared.push_back(std::move(*ready));
    }

    // One transaction for the whole run: all of it back, or nothing.
    try {
        DbTransaction transaction(dm, link);
        for (const PreparedPartner& p : prepared) {
            // The delete comes first, so the kept rows replace what the run wrote instead of being
            // added beside it.
            dm.execute(link,
                       sqlServer ? ledger_sql::sqlServerBalanceDelete(p.snapshot->kind)
                                 : ledger_sql::firebirdBalanceDelete(p.snapshot->kind),
                       {p.snapshot->code});
            // A partner that had no rows before the run ends up with none again.
            if (!p.values.empty())
                dm.executeMany(link, p.insert, p.values);
        }
        transaction.commit();
    } catch (const DbError& e) {
        result.refusal = ledger_text::undoRestoreFailed(shown, e.message());
        return result;
    }
    // Counts partners, not rows: three partners, one of them without kept rows, give 3.
    result.restored = static_cast<int>(prepared.size());
    // Marked only after the commit; a restore that failed leaves the file unmarked, so it can be
    // tried again.
    undo_file::MarkRestored(undo.path);
    return result;
}
