#include "core/Settings.h"

#include "core/Cp949.h"
#include "core/ProfileFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace {
QString& programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString ProgramDir()
{
    const QString& dir = programDirOverride();
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

void SetProgramDir(const QString& dir) { programDirOverride() = dir; }

QString ResolveSettingsPath(const QString& fileName)
{
    QString name;
    if (fileName.contains(QLatin1String(".DA0"), Qt::CaseInsensitive)
        || fileName.contains(QLatin1String(".DA_"), Qt::CaseInsensitive) || fileName.contains(QLatin1Char('.')))
        name = fileName;
    else if (fileName.isEmpty())
        name = QStringLiteral("Kivo.dat");
    else
        name = fileName + QStringLiteral(".dat");
#ifndef Q_OS_WIN
    // The store product names sub-folders with backslashes ("temp\KivoUpdate").
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return ProgramDir() + QLatin1Char('/') + name;
}

QString ReadIniValue(const QString& fileName, const QString& section, const QString& key)
{
    return ProfileFile(ResolveSettingsPath(fileName))
        .read(section, key, QStringLiteral("Null"), ProfileFile::kWindowsValueLength);
}

bool WriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    return ProfileFile(ResolveSettingsPath(fileName)).write(section, key, value);
}

void MergePendingOptions()
{
    const QString pendingPath = ResolveSettingsPath(QStringLiteral("Kivo.da0"));
    QFile file(pendingPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = cp949::decode(file.readAll());
    file.close();

    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();  // the line end of the last line starts no line of its own
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    const auto lineAt = [&lines](qsizetype i) { return i < lines.size() ? lines.at(i) : QString(); };

    qsizetype p = 0;
    while (p < lines.size()) {
        if (!lines.at(p).contains(QLatin1Char('['))) {
            ++p;
            continue;
        }
        const QString header = lines.at(p).trimmed();
        const QString section = header.mid(1, header.size() - 2);
        qsizetype q = p + 1;
        for (;; ++q) {
            const QString line = lineAt(q);
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                break;
            // A pair that cannot be written is skipped; the rest still goes in.
            WriteIniValue(QStringLiteral("Kivo"), section, line.left(eq), line.mid(eq + 1));
        }
        p = lineAt(q).trimmed().isEmpty() ? q + 1 : q;
    }
    QFile::remove(pendingPath);
}
