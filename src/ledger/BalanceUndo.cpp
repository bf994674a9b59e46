#include "ledger/BalanceUndo.h"

#include "core/Settings.h"
#include "core/StoreTables.h"
#include "core/UndoFile.h"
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

QString backendName(BackendKind backend)
{
    return backend == backend::Firebird ? QStringLiteral("firebird") : backend == backend::SqlServer ? QStringLiteral("sqlserver") : QString();
}

BackendKind backendFromName(const QString& name)
{
    return name == QLatin1String("firebird") ? backend::Firebird : name == QLatin1String("sqlserver") ? backend::SqlServer : backend::None;
}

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

QJsonObject toJson(const UndoRun& run)
{
    QJsonArray partners;
    for (const PartnerBalanceSnapshot& p : run.partners)
        partners.append(toJson(p));
    return {{QStringLiteral("backend"), backendName(run.backend)},
            {QStringLiteral("database"), run.database},
            {QStringLiteral("created"), run.created.toString(Qt::ISODate)},
            {QStringLiteral("partners"), partners}};
}

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A column name of our own file goes into an insert statement: only plain names are taken.
bool plainName(const QString& name)
{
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
    run.backend = backendFromName(o.value(QStringLiteral("backend")).toString());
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

    QSet<QPair<QString, int>> seen;
    const QJsonArray list = partners.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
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
        if (!rowList.isEmpty()) {
            for (const QString& required : requiredColumns(run.backend))
                if (!names.contains(required.toUpper()))
                    return fail(ledger_text::undoColumnMissing(partner, required));
        }
        for (qsizetype r = 0; r < rowList.size(); ++r) {
            const int rowNumber = static_cast<int>(r + 1);
            const QJsonArray values = rowList.at(r).toArray();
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
                    return fail(ledger_text::undoBadValue(at, QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1),
                                                          ledger_text::undoNotText(ledger_text::undoJsonKind(v.type()))));
                }
            }
            snapshot.rows.push_back(std::move(row));
        }
        // The first entry of a partner holds its rows from before the run; a later one (a list that
        // named the partner twice) holds what the run itself wrote.
        const QPair<QString, int> key{snapshot.code, static_cast<int>(snapshot.kind)};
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
    const PartnerBalanceSnapshot* snapshot = nullptr;
    QString insert;
    std::vector<QVariantList> values;
};

// The insert of a partner's kept rows, or why the file must not be written (the first bad value).
std::optional<PreparedPartner> prepare(const PartnerBalanceSnapshot& p, BackendKind backend,
                                       const QHash<QString, StoredColumn>& stored, QString* why)
{
    const QString partner = ledger_text::undoPartner(p.code, p.kind);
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
    out.insert = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                     .arg(QString::fromLatin1(store_tables::DailyBalances), p.columns.join(QStringLiteral(", ")),
                          marks.join(QStringLiteral(", ")));
    out.values.reserve(p.rows.size());
    for (size_t r = 0; r < p.rows.size(); ++r) {
        QVariantList v;
        v.reserve(p.rows[r].size());
        for (qsizetype c = 0; c < p.rows[r].size(); ++c) {
            const QString& text = p.rows[r].at(c);
            const CheckedValue checked = CheckRestoreValue(*columns[static_cast<size_t>(c)], roles[static_cast<size_t>(c)],
                                                           text, p.code, p.kind);
            if (!checked.refusal.isEmpty()) {
                *why = ledger_text::undoBadValue(
                    ledger_text::undoAt(p.code, p.kind, static_cast<int>(r + 1), p.columns.at(c)), text, checked.refusal);
                return std::nullopt;
            }
            v << (checked.isNull ? QVariant() : QVariant(checked.text));
        }
        out.values.push_back(std::move(v));
    }
    return out;
}

} // namespace

QString UndoDatabaseName(const TDM& dm, DbLink link) { return dm.placeOf(link); }


PartnerBalanceSnapshot SnapshotBalances(TDM& dm, DbLink link, BackendKind backend, const QString& partnerCode,
                                        LedgerKind kind)
{
    const QString sql = backend == backend::SqlServer ? ledger_sql::sqlServerBalanceRows(kind) : ledger_sql::firebirdBalanceRows(kind);
    QueryResult result = dm.query(link, sql, {partnerCode});
    PartnerBalanceSnapshot snapshot;
    snapshot.code = partnerCode;
    snapshot.kind = kind;
    snapshot.columns = result.columns;
    snapshot.rows = std::move(result.rows);
    return snapshot;
}

UndoJournal::UndoJournal(QString folder, BackendKind backend, QString database) : m_folder(std::move(folder))
{
    m_run.backend = backend;
    m_run.database = std::move(database);
    m_run.created = QDateTime::currentDateTime();
    // The object's keys come out sorted, "partners" last: the run without partners ends in "[]}",
    // and the partners' texts go between the brackets.
    m_head = compact(toJson(m_run));
    if (m_head.endsWith("[]}"))
        m_head.chop(2);
    else
        m_head.clear();
}

UndoJournal::~UndoJournal() { finish(); }

bool UndoJournal::add(PartnerBalanceSnapshot snapshot, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = ledger_text::undoWriteFailed(why);
        return false;
    };
    const QPair<QString, int> key{snapshot.code, static_cast<int>(snapshot.kind)};
    if (m_kept.contains(key))
        return true;
    // One file per run.
    QString why;
    if (m_path.isEmpty() && (m_path = undo_file::NewPath(m_folder, m_run.created, &why)).isEmpty())
        return fail(why);
    if (m_head.isEmpty()) {
        m_run.partners.push_back(std::move(snapshot));
        if (!undo_file::Write(m_path, toJson(m_run), &why))
            return m_run.partners.pop_back(), fail(why);
        m_kept.insert(key);
        ++m_count;
        return true;
    }
    const QByteArray partner = compact(toJson(snapshot));
    if (m_count == 0) {
        const QByteArray text = m_head + partner + "]}";
        if (!undo_file::Write(m_path, text, &why))
            return fail(why);
        m_partnersJson = partner;
        m_fileBytes = text.size();
    } else {
        // A part beside no file is read by nobody: the partner would not be kept.
        if (!QFileInfo(m_path).isFile())
            return fail(QDir::toNativeSeparators(m_path));
        if (!undo_file::Append(m_path + QLatin1String(undo_file::PartSuffix), m_partBytes, partner + '\n', &why))
            return fail(why);
        m_partBytes += partner.size() + 1;
        m_partnersJson += ',';
        m_partnersJson += partner;
        // Folding each time the part outgrows the file keeps the bytes written in proportion to the
        // run. A fold that fails leaves the part, which is read with the file.
        if (m_partBytes > m_fileBytes)
            fold(&why);
    }
    m_kept.insert(key);
    ++m_count;
    return true;
}

bool UndoJournal::fold(QString* why)
{
    const QString part = m_path + QLatin1String(undo_file::PartSuffix);
    if (m_head.isEmpty() || m_count == 0 || (m_partBytes == 0 && !QFile::exists(part)))
        return true;
    // A file gone (restored, or taken away) is not made again.
    if (!QFileInfo(m_path).isFile()) {
        *why = QDir::toNativeSeparators(m_path);
        return false;
    }
    const QByteArray text = m_head + m_partnersJson + "]}";
    if (!undo_file::Write(m_path, text, why))
        return false;
    m_fileBytes = text.size();
    // The file holds the part's partners now: a part that stays only repeats them.
    if (!QFile::remove(part) && QFile::exists(part)) {
        m_partBytes = QFileInfo(part).size();
        *why = QDir::toNativeSeparators(part);
        return false;
    }
    m_partBytes = 0;
    return true;
}

bool UndoJournal::finish(QString* error)
{
    QString why;
    if (fold(&why))
        return true;
    if (error)
        *error = ledger_text::undoWriteFailed(why);
    return false;
}

std::optional<LoadedUndo> LoadLastUndo(const QString& folder, QString* error)
{
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*") + QLatin1String(undo_file::Suffix)}, QDir::Files, QDir::Name | QDir::Reversed);
    if (files.isEmpty())
        return std::nullopt;
    const QString path = QDir(folder).filePath(files.first());
    const QString shown = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ledger_text::undoFileUnreadable(shown, file.errorString()));
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(ledger_text::undoFileRefused(shown, ledger_text::undoNotJson(parse.offset, parse.errorString())));
    if (!doc.isObject())
        return fail(ledger_text::undoFileRefused(shown, ledger_text::undoNoObject()));
    QJsonObject top = doc.object();

    // The partners a run appended after the file was last written whole, one line each. A last line
    // cut off or unreadable is one whose add() never returned true: that partner was not rewritten.
    QFile part(path + QLatin1String(undo_file::PartSuffix));
    if (part.exists() && top.value(QStringLiteral("partners")).isArray()) {
        const QString shownPart = QDir::toNativeSeparators(part.fileName());
        if (!part.open(QIODevice::ReadOnly))
            return fail(ledger_text::undoFileUnreadable(shownPart, part.errorString()));
        const QByteArray lines = part.readAll();
        QJsonArray partners = top.value(QStringLiteral("partners")).toArray();
        int number = 0;
        for (qsizetype start = 0, end = 0; (end = lines.indexOf('\n', start)) >= 0; start = end + 1) {
            ++number;
            QJsonParseError lineParse;
            const QJsonDocument entry = QJsonDocument::fromJson(lines.mid(start, end - start), &lineParse);
            if (lineParse.error == QJsonParseError::NoError && entry.isObject()) {
                partners.append(entry.object());
                continue;
            }
            if (end + 1 == lines.size())
                break;
            return fail(ledger_text::undoFileRefused(
                shownPart, ledger_text::undoPartLine(number, lineParse.error != QJsonParseError::NoError
                                                                 ? ledger_text::undoNotJson(lineParse.offset, lineParse.errorString())
                                                                 : ledger_text::undoNoObject())));
        }
        top.insert(QStringLiteral("partners"), partners);
    }
    QString why;
    std::optional<UndoRun> run = fromJson(top, &why);
    if (!run)
        return fail(ledger_text::undoFileRefused(shown, why));
    return LoadedUndo{path, std::move(*run)};
}

RestoreResult RestoreUndo(TDM& dm, DbLink link, const LoadedUndo& undo)
{
    RestoreResult result;
    const QString shown = QDir::toNativeSeparators(undo.path);
    const bool sqlServer = undo.run.backend == backend::SqlServer;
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
            dm.execute(link,
                       sqlServer ? ledger_sql::sqlServerBalanceDelete(p.snapshot->kind)
                                 : ledger_sql::firebirdBalanceDelete(p.snapshot->kind),
                       {p.snapshot->code});
            if (!p.values.empty())
                dm.executeMany(link, p.insert, p.values);
        }
        transaction.commit();
    } catch (const DbError& e) {
        result.refusal = ledger_text::undoRestoreFailed(shown, e.message());
        return result;
    }
    result.restored = static_cast<int>(prepared.size());
    QFile::rename(undo.path, undo.path + QLatin1String(undo_file::RestoredSuffix));
    // The part goes with its file, or a later run's restore would read it again.
    const QString part = undo.path + QLatin1String(undo_file::PartSuffix);
    if (QFile::exists(part) && !QFile::rename(part, undo.path + QLatin1String(undo_file::RestoredSuffix) + QLatin1String(undo_file::PartSuffix)))
        QFile::remove(part);
    return result;
}
