#include "core/UndoJournal.h"

#include "core/UndoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace undo_file {

namespace {

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QString part(const QString& path) { return path + QLatin1String(PartSuffix); }

} // namespace

Journal::Journal(QString folder, const QDateTime& created, QJsonObject head, QString listKey)
    : m_folder(std::move(folder)), m_created(created), m_run(std::move(head)), m_listKey(std::move(listKey))
{
    m_run.insert(m_listKey, QJsonArray());
    // The object's keys come out sorted: when the list is the last, the run without entries ends in
    // "[]}" and the entries' texts go between the brackets.
    m_head = compact(m_run);
    if (m_head.endsWith("[]}"))
        m_head.chop(2);
    else
        m_head.clear();
}

Journal::~Journal()
{
    QString why;
    finish(&why);
}

bool Journal::add(const QJsonObject& entry, QString* why)
{
    // One file per run.
    if (m_path.isEmpty() && (m_path = NewPath(m_folder, m_created, why)).isEmpty())
        return false;
    if (m_head.isEmpty()) {
        QJsonArray entries = m_run.value(m_listKey).toArray();
        entries.append(entry);
        QJsonObject run = m_run;
        run.insert(m_listKey, entries);
        if (!Write(m_path, run, why))
            return false;
        m_run = std::move(run);
        ++m_count;
        return true;
    }
    const QByteArray text = compact(entry);
    if (m_count == 0) {
        const QByteArray whole = m_head + text + "]}";
        if (!Write(m_path, whole, why))
            return false;
        m_entries = text;
        m_fileBytes = whole.size();
    } else {
        // A part beside no file is read by nobody: the entry would not be kept.
        if (!QFileInfo(m_path).isFile()) {
            *why = QDir::toNativeSeparators(m_path);
            return false;
        }
        if (!Append(part(m_path), m_partBytes, text + '\n', why))
            return false;
        m_partBytes += text.size() + 1;
        m_entries += ',';
        m_entries += text;
        // Folding each time the part outgrows the file keeps the bytes written in proportion to the
        // run. A fold that fails leaves the part, which is read with the file.
        QString ignored;
        if (m_partBytes > m_fileBytes)
            fold(&ignored);
    }
    ++m_count;
    return true;
}

bool Journal::fold(QString* why)
{
    if (m_head.isEmpty() || m_count == 0 || (m_partBytes == 0 && !QFile::exists(part(m_path))))
        return true;
    // A file gone (restored, or taken away) is not made again.
    if (!QFileInfo(m_path).isFile()) {
        *why = QDir::toNativeSeparators(m_path);
        return false;
    }
    const QByteArray whole = m_head + m_entries + "]}";
    if (!Write(m_path, whole, why))
        return false;
    m_fileBytes = whole.size();
    // The file holds the part's entries now: a part that stays only repeats them.
    if (!QFile::remove(part(m_path)) && QFile::exists(part(m_path))) {
        m_partBytes = QFileInfo(part(m_path)).size();
        *why = QDir::toNativeSeparators(part(m_path));
        return false;
    }
    m_partBytes = 0;
    return true;
}

bool Journal::finish(QString* why) { return fold(why); }

QString BackendName(BackendKind backend)
{
    return backend == backend::Firebird ? QStringLiteral("firebird") : backend == backend::SqlServer ? QStringLiteral("sqlserver") : QString();
}

BackendKind BackendFromName(const QString& name)
{
    return name == QLatin1String("firebird") ? backend::Firebird : name == QLatin1String("sqlserver") ? backend::SqlServer : backend::None;
}

QString NewestRun(const QString& folder)
{
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*") + QLatin1String(Suffix)}, QDir::Files, QDir::Name | QDir::Reversed);
    return files.isEmpty() ? QString() : QDir(folder).filePath(files.first());
}

RunRead ReadRun(const QString& path, const QString& listKey)
{
    RunRead read;
    const auto fail = [&](RunRead::Problem problem, const QString& file, const QString& detail, int offset = 0, int line = 0) {
        read.problem = problem;
        read.file = QDir::toNativeSeparators(file);
        read.detail = detail;
        read.offset = offset;
        read.partLine = line;
        return read;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(RunRead::Problem::Unreadable, path, file.errorString());
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(RunRead::Problem::NotJson, path, parse.errorString(), int(parse.offset));
    if (!doc.isObject())
        return fail(RunRead::Problem::NotObject, path, {});
    QJsonObject top = doc.object();

    QFile lines(part(path));
    if (lines.exists() && top.value(listKey).isArray()) {
        if (!lines.open(QIODevice::ReadOnly))
            return fail(RunRead::Problem::Unreadable, lines.fileName(), lines.errorString());
        const QByteArray text = lines.readAll();
        QJsonArray entries = top.value(listKey).toArray();
        int number = 0;
        for (qsizetype start = 0, end = 0; (end = text.indexOf('\n', start)) >= 0; start = end + 1) {
            ++number;
            QJsonParseError lineParse;
            const QJsonDocument entry = QJsonDocument::fromJson(text.mid(start, end - start), &lineParse);
            if (lineParse.error == QJsonParseError::NoError && entry.isObject()) {
                entries.append(entry.object());
                continue;
            }
            if (end + 1 == text.size())
                break;
            if (lineParse.error != QJsonParseError::NoError)
                return fail(RunRead::Problem::NotJson, lines.fileName(), lineParse.errorString(), int(lineParse.offset), number);
            return fail(RunRead::Problem::NotObject, lines.fileName(), {}, 0, number);
        }
        top.insert(listKey, entries);
    }
    read.run = std::move(top);
    return read;
}

void MarkRestored(const QString& path)
{
    QFile::rename(path, path + QLatin1String(RestoredSuffix));
    // The part goes with its file, or a later run's restore would read it again.
    if (QFile::exists(part(path)) && !QFile::rename(part(path), path + QLatin1String(RestoredSuffix) + QLatin1String(PartSuffix)))
        QFile::remove(part(path));
}

} // namespace undo_file
