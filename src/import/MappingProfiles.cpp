/*
 * Keeps import mappings in one JSON file, keyed by a hash of a workbook's heading texts.
 * headings() turns the grid's heading row into the list that find() and save() both hash, so the
 * two meet on the same key. Nothing is cached between calls: find() and save() each read the file
 * afresh, and save() writes the whole document back.
 */
#include "import/MappingProfiles.h"

#include "core/GridModel.h"
#include "core/Settings.h"
#include "import/ImportTexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace mapping_profiles {

namespace {

// The separator between the headings keeps "ab", "c" and "a", "bc" from hashing alike. A change to
// the separator, the encoding or the hash would leave the saved profiles under keys that find() no
// longer computes.
QString signature(const QStringList& headings)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(headings.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// A file that cannot be opened or parsed gives an empty object, which find() takes as no saved
// mapping.
QJsonObject readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

QString defaultPath() { return QDir(ProgramDir()).filePath(QStringLiteral("KivoAddImport.json")); }

QStringList headings(const GridModel& grid)
{
    QStringList texts;
    if (grid.rowCount() < 2)
        return texts;
    for (int c = 1; c < grid.colCount(); ++c)
        texts << grid.cell(c, 1).trimmed();
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    if (!texts.isEmpty() && texts.last() == import_text::reasonColumn())
        texts.removeLast();
    // Taking off the reason column can bare more empty cells: "Code", "Name", "", reason ends as
    // "Code", "Name".
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

std::optional<ImportMapping> find(const QString& path, const QStringList& headings)
{
    if (headings.isEmpty())
        return std::nullopt;
    const QJsonObject profile = readAll(path).value(QStringLiteral("profiles")).toObject().value(signature(headings)).toObject();
    if (profile.isEmpty())
        return std::nullopt;
    ImportMapping m = ImportMapping::defaults();
    const QJsonObject settings = profile.value(QStringLiteral("settings")).toObject();
    // A setting that the profile lacks, or holds as something other than a string, keeps its
    // default.
    for (const MapFieldInfo& f : MapFields()) {
        const QJsonValue v = settings.value(QLatin1String(f.box));
        if (v.isString())
            m[f.field] = v.toString();
    }
    m.startRow = profile.value(QStringLiteral("startRow")).toInt(m.startRow);
    // A stored 9 becomes 4 and a stored 0 becomes 1.
    m.barWork = std::clamp(profile.value(QStringLiteral("barWork")).toInt(m.barWork), 1, 4);
    m.onlyThis = profile.value(QStringLiteral("onlyThis")).toBool(false);
    m.barcodesInColumns = profile.value(QStringLiteral("barcodesInColumns")).toBool(false);
    return m;
}

QString save(const QString& path, const QStringList& headings, const ImportMapping& m)
{
    if (headings.isEmpty())
        return QString();
    QJsonObject root = readAll(path);
    QJsonObject profiles = root.value(QStringLiteral("profiles")).toObject();
    QJsonObject settings;
    for (const MapFieldInfo& f : MapFields())
        settings.insert(QLatin1String(f.box), m.text[static_cast<size_t>(f.field)]);
    QJsonObject profile;
    profile.insert(QStringLiteral("headings"), QJsonArray::fromStringList(headings));
    profile.insert(QStringLiteral("settings"), settings);
    profile.insert(QStringLiteral("startRow"), m.startRow);
    profile.insert(QStringLiteral("barWork"), m.barWork);
    profile.insert(QStringLiteral("onlyThis"), m.onlyThis);
    profile.insert(QStringLiteral("barcodesInColumns"), m.barcodesInColumns);
    // Replaces an entry with the same signature; the other profiles and root keys read above are
    // written back with it.
    profiles.insert(signature(headings), profile);
    root.insert(QStringLiteral("profiles"), profiles);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit())
        return import_text::profileNotSaved(QDir::toNativeSeparators(path), file.errorString());
    return QString();
}

} // namespace mapping_profiles
