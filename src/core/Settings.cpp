/*
 * Turns short settings names into full paths in the program folder, and reads, writes and merges
 * the profile files found there. Paths are built on ProgramDir(), so a folder set with
 * SetProgramDir() moves the settings files and the undo folder together. Single values go straight
 * through ProfileFile. The merge instead loads two whole documents, changes the options in memory
 * and saves them once before it deletes the pending file.
 */
#include "core/Settings.h"

#include "core/ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace {
// Empty means no override. SetProgramDir() assigns through this reference without a lock, so it
// has to run before other threads ask for paths.
QString& programDirOverride()
{
    static QString dir;
    return dir;
}

// Whatever fails, the pending file stays for the next start: it is deleted only once merged.
[[noreturn]] void throwNotMerged(const QString& pendingPath, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1 was not merged and is kept. %2").arg(pendingPath, why).toStdString());
}
} // namespace

QString ProgramDir()
{
    const QString& dir = programDirOverride();
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

QString UndoFolder() { return QDir(ProgramDir()).filePath(QStringLiteral("undo")); }

void SetProgramDir(const QString& dir) { programDirOverride() = dir; }

QString ResolveSettingsPath(const QString& fileName)
{
    QString name;
    // The last test covers the first two: a full stop anywhere in the name, even in a folder part,
    // keeps ".dat" off. "Kivo" becomes "Kivo.dat", "Kivo.da0" stays as it is, and
    // "temp\KivoUpdate" ends up as "temp/KivoUpdate.dat".
    if (fileName.contains(QLatin1String(".DA0"), Qt::CaseInsensitive)
        || fileName.contains(QLatin1String(".DA_"), Qt::CaseInsensitive) || fileName.contains(QLatin1Char('.')))
        name = fileName;
    else if (fileName.isEmpty())
        name = QStringLiteral("Kivo.dat");
    else
        name = fileName + QStringLiteral(".dat");
    // The store product names sub-folders with backslashes ("temp\KivoUpdate"); Qt takes "/" on
    // every system.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ProgramDir() + QLatin1Char('/') + name;
}

QString ReadIniValue(const QString& fileName, const QString& section, const QString& key)
{
    // A key whose stored value is the text "Null" looks the same to the caller as a missing one.
    return ProfileFile(ResolveSettingsPath(fileName))
        .read(section, key, QStringLiteral("Null"), ProfileFile::kWindowsValueLength);
}

bool WriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    return ProfileFile(ResolveSettingsPath(fileName)).write(section, key, value);
}

void MergePendingOptions()
{
    const ProfileFile pendingFile(ResolveSettingsPath(QStringLiteral("Kivo.da0")));
    if (!QFile::exists(pendingFile.path()))
        return;
    const ProfileFile optionsFile(ResolveSettingsPath(QStringLiteral("Kivo")));
    QString error;
    // Two failures are told apart for both files: no document at all when the file cannot be read,
    // and a document with error() set when it cannot be decoded. Both files pass these tests
    // before anything is changed.
    const std::optional<ProfileDocument> pending = pendingFile.load(&error);
    if (!pending)
        throwNotMerged(pendingFile.path(), error);
    if (!pending->error().isEmpty())
        throwNotMerged(pendingFile.path(), QStringLiteral("It cannot be decoded: %1.").arg(pending->error()));
    std::optional<ProfileDocument> options = optionsFile.load(&error);
    if (!options)
        throwNotMerged(pendingFile.path(), error);
    if (!options->error().isEmpty())
        throwNotMerged(pendingFile.path(), QStringLiteral("%1 cannot be decoded: %2.").arg(optionsFile.path(), options->error()));

    QStringList lines = pending->lines();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Past the last line this gives an empty string, which has no "=" and so ends the pair loop
    // below without a bounds check there.
    const auto lineAt = [&lines](qsizetype i) { return i < lines.size() ? lines.at(i) : QString(); };

    bool changed = false;
    qsizetype p = 0;
    while (p < lines.size()) {
        if (!lines.at(p).contains(QLatin1Char('['))) {
            ++p;
            continue;
        }
        const QString header = lines.at(p).trimmed();
        // Drops the first and last character of the trimmed line: "[Main]" has 6, so mid(1, 4)
        // gives "Main".
        const QString section = header.mid(1, header.size() - 2);
        qsizetype q = p + 1;
        for (;; ++q) {
            const QString line = lineAt(q);
            // The first "=" splits the pair, so "a=b=c" gives the name "a" and the value "b=c".
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                break;
            // A pair that cannot be written (an empty name) is skipped; the rest still goes in.
            changed = options->setValue(section, line.left(eq), line.mid(eq + 1)) || changed;
        }
        // A blank line after the pairs is stepped over. Any other line goes back to the outer
        // loop, so a header directly behind the last pair is not lost: with "[A]", "x=1", "[B]" at
        // 0 to 2, q stops at 2 and p becomes 2.
        p = lineAt(q).trimmed().isEmpty() ? q + 1 : q;
    }
    // All pairs go in with one write, so a failure leaves the options file as it was.
    if (changed && !optionsFile.save(*options, &error))
        throwNotMerged(pendingFile.path(), error);
    // Also reached when no pair changed the options and nothing had to be saved.
    if (!QFile::remove(pendingFile.path()))
        throw std::runtime_error(QStringLiteral("%1 was merged but cannot be deleted, so it will be merged again at the next start.")
                                     .arg(pendingFile.path())
                                     .toStdString());
}
