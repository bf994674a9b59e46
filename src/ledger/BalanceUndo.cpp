#include "ledger/BalanceUndo.h"

#include "core/Settings.h"
#include "core/StoreTables.h"
#include "ledger/LedgerSql.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr auto kSuffix = ".json";
constexpr auto kRestoredSuffix = ".restored";

QString backendName(BackendKind backend)
{
    return backend == backend::Firebird ? QStringLiteral("firebird") : backend == backend::SqlServer ? QStringLiteral("sqlserver") : QString();
}

BackendKind backendFromName(const QString& name)
{
    return name == QLatin1String("firebird") ? backend::Firebird : name == QLatin1String("sqlserver") ? backend::SqlServer : backend::None;
}

QJsonObject toJson(const UndoRun& run)
{
    QJsonArray partners;
    for (const PartnerBalanceSnapshot& p : run.partners) {
        QJsonArray rows;
        for (const QStringList& row : p.rows)
            rows.append(QJsonArray::fromStringList(row));
        partners.append(QJsonObject{{QStringLiteral("code"), p.code},
                                    {QStringLiteral("kind"), static_cast<int>(p.kind)},
                                    {QStringLiteral("columns"), QJsonArray::fromStringList(p.columns)},
                                    {QStringLiteral("rows"), rows}});
    }
    return {{QStringLiteral("backend"), backendName(run.backend)},
            {QStringLiteral("database"), run.database},
            {QStringLiteral("created"), run.created.toString(Qt::ISODate)},
            {QStringLiteral("partners"), partners}};
}

QStringList strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out << v.toString();
    return out;
}

// A column name of our own file goes into an insert statement: only plain names are taken.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

std::optional<UndoRun> fromJson(const QJsonObject& o, QString* error)
{
    UndoRun run;
    run.backend = backendFromName(o.value(QStringLiteral("backend")).toString());
    run.database = o.value(QStringLiteral("database")).toString();
    run.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    for (const QJsonValue& v : o.value(QStringLiteral("partners")).toArray()) {
        const QJsonObject p = v.toObject();
        PartnerBalanceSnapshot snapshot;
        snapshot.code = p.value(QStringLiteral("code")).toString();
        const int kind = p.value(QStringLiteral("kind")).toInt();
        snapshot.kind = kind == static_cast<int>(ledger_kind::SalesCustomer) ? ledger_kind::SalesCustomer
                        : kind == static_cast<int>(ledger_kind::PurchaseSupplier) ? ledger_kind::PurchaseSupplier
                                                                                   : ledger_kind::None;
        snapshot.columns = strings(p.value(QStringLiteral("columns")));
        for (const QJsonValue& row : p.value(QStringLiteral("rows")).toArray())
            snapshot.rows.push_back(strings(row));
        // A partner that had no rows keeps none (and a result without rows may name no columns).
        const bool columnsOk = (snapshot.rows.empty() || !snapshot.columns.isEmpty())
                               && std::all_of(snapshot.columns.begin(), snapshot.columns.end(), plainName);
        const bool rowsOk = std::all_of(snapshot.rows.begin(), snapshot.rows.end(),
                                        [&](const QStringList& r) { return r.size() == snapshot.columns.size(); });
        if (snapshot.code.isEmpty() || snapshot.kind == ledger_kind::None || !columnsOk || !rowsOk) {
            if (error)
                *error = QStringLiteral("되돌리기 파일의 내용이 올바르지 않습니다.");
            return std::nullopt;
        }
        run.partners.push_back(std::move(snapshot));
    }
    if (run.backend == backend::None || run.database.isEmpty()) {
        if (error)
            *error = QStringLiteral("되돌리기 파일의 내용이 올바르지 않습니다.");
        return std::nullopt;
    }
    return run;
}

} // namespace

QString UndoDatabaseName(const TDM& dm, DbLink link) { return dm.placeOf(link); }

bool KeepSqlServerRows(TDM& dm, UndoJournal& journal, const QString& partnerCode, LedgerKind kind, QString* error)
{
    try {
        return journal.add(SnapshotBalances(dm, DbLink::ZCon, backend::SqlServer, partnerCode, kind), error);
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
}

QString UndoFolder() { return QDir(ProgramDir()).filePath(QStringLiteral("undo")); }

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
}

bool UndoJournal::add(PartnerBalanceSnapshot snapshot, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("되돌리기 파일을 쓰지 못했습니다: %1").arg(why);
        return false;
    };
    if (m_path.isEmpty()) {
        if (!QDir().mkpath(m_folder))
            return fail(m_folder);
        // One file per run; the name sorts by time, a counter keeps two runs of one second apart.
        const QString stamp = m_run.created.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        QString path;
        for (int n = 0; path.isEmpty() || QFile::exists(path) || QFile::exists(path + QLatin1String(kRestoredSuffix)); ++n)
            path = QDir(m_folder).filePath(QStringLiteral("%1-%2%3").arg(stamp).arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(kSuffix)));
        m_path = path;
    }
    m_run.partners.push_back(std::move(snapshot));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return m_run.partners.pop_back(), fail(file.errorString());
    file.write(QJsonDocument(toJson(m_run)).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return m_run.partners.pop_back(), fail(file.errorString());
    return true;
}

std::optional<LoadedUndo> LoadLastUndo(const QString& folder, QString* error)
{
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*") + QLatin1String(kSuffix)}, QDir::Files, QDir::Name | QDir::Reversed);
    if (files.isEmpty())
        return std::nullopt;
    const QString path = QDir(folder).filePath(files.first());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("되돌리기 파일을 읽지 못했습니다: %1").arg(file.errorString());
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("되돌리기 파일의 내용이 올바르지 않습니다.");
        return std::nullopt;
    }
    std::optional<UndoRun> run = fromJson(doc.object(), error);
    if (!run)
        return std::nullopt;
    return LoadedUndo{path, std::move(*run)};
}

RestoreResult RestoreUndo(TDM& dm, DbLink link, const LoadedUndo& undo)
{
    RestoreResult result;
    const bool sqlServer = undo.run.backend == backend::SqlServer;
    const bool linkMatches = (link == DbLink::ZCon || link == DbLink::ZCon1) == sqlServer;
    if (!linkMatches || dm.placeOf(link).isEmpty() || dm.placeOf(link) != undo.run.database) {
        result.refusal = QStringLiteral("되돌리기 파일은 다른 데이터베이스(%1)의 것입니다. 지금 열린 데이터베이스: %2")
                             .arg(undo.run.database, dm.placeOf(link).isEmpty() ? QStringLiteral("없음") : dm.placeOf(link));
        return result;
    }
    for (const PartnerBalanceSnapshot& p : undo.run.partners) {
        QStringList marks;
        for (int i = 0; i < p.columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                                   .arg(QString::fromLatin1(store_tables::DailyBalances), p.columns.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        std::vector<QVariantList> values;
        values.reserve(p.rows.size());
        for (const QStringList& row : p.rows) {
            QVariantList v;
            for (const QString& text : row)
                v << (text.isEmpty() ? QVariant() : QVariant(text));  // an empty text was a NULL
            values.push_back(std::move(v));
        }
        try {
            DbTransaction transaction(dm, link);
            dm.execute(link, sqlServer ? ledger_sql::sqlServerBalanceDelete(p.kind) : ledger_sql::firebirdBalanceDelete(p.kind),
                       {p.code});
            if (!values.empty())
                dm.executeMany(link, insert, values);
            transaction.commit();
            ++result.restored;
        } catch (const DbError& e) {
            result.failures << QStringLiteral("%1: %2").arg(p.code, e.message());
        }
    }
    if (result.failures.isEmpty())
        QFile::rename(undo.path, undo.path + QLatin1String(kRestoredSuffix));
    return result;
}
