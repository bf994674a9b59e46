#include "core/ProfileFile.h"

#include "core/Cp949.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include <optional>

namespace {

// One line of the file as stored: its text bytes and its own line end (empty on a last line
// without one), so untouched lines are written back byte for byte.
struct RawLine
{
    QByteArray text;
    QByteArray end;
};

QList<RawLine> splitLines(const QByteArray& bytes)
{
    QList<RawLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            lines.append({bytes.mid(start), {}});
            break;
        }
        qsizetype textEnd = nl;
        if (textEnd > start && bytes.at(textEnd - 1) == '\r')
            --textEnd;
        lines.append({bytes.mid(start, textEnd - start), bytes.mid(textEnd, nl + 1 - textEnd)});
        start = nl + 1;
    }
    return lines;
}

// Windows trims blanks and tabs only.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s.at(b) == QLatin1Char(' ') || s.at(b) == QLatin1Char('\t')))
        ++b;
    while (e > b && (s.at(e - 1) == QLatin1Char(' ') || s.at(e - 1) == QLatin1Char('\t')))
        --e;
    return s.mid(b, e - b);
}

// The section named by a header line ("[name]"), if the line is one.
std::optional<QString> sectionOf(const QString& line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    qsizetype close = t.indexOf(QLatin1Char(']'), 1);
    return trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
}

struct KeyLine
{
    QString key;
    QString value;
};

std::optional<KeyLine> keyOf(const QString& line)
{
    qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return KeyLine{trimBlanks(line.left(eq)), trimBlanks(line.mid(eq + 1))};
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool unusableName(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QString ProfileFile::read(const QString& section, const QString& key, const QString& fallback, int maxLength) const
{
    const std::optional<QByteArray> bytes = readAll(m_path);
    if (!bytes)
        return fallback.left(maxLength);
    const QString wantSection = trimBlanks(section);
    const QString wantKey = trimBlanks(key);
    bool inSection = false;
    for (const RawLine& raw : splitLines(*bytes)) {
        const QString line = cp949::decode(raw.text);
        if (std::optional<QString> name = sectionOf(line)) {
            // Windows reads the first section of a name only.
            if (inSection)
                break;
            inSection = sameName(*name, wantSection);
            continue;
        }
        if (!inSection)
            continue;
        std::optional<KeyLine> kv = keyOf(line);
        if (!kv || !sameName(kv->key, wantKey))
            continue;
        QString value = kv->value;
        if (value.size() >= 2) {
            const QChar q = value.front();
            if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
                value = value.mid(1, value.size() - 2);
        }
        return value.left(maxLength);
    }
    return fallback.left(maxLength);
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value) const
{
    const QString sectionName = trimBlanks(section);
    const QString keyName = trimBlanks(key);
    if (sectionName.isEmpty() || keyName.isEmpty() || unusableName(section) || unusableName(key)
        || unusableName(value) || keyName.contains(QLatin1Char('=')))
        return false;

    const std::optional<QByteArray> existing = readAll(m_path);
    if (!existing && QFile::exists(m_path))
        return false;  // there but unreadable: never replace what we could not read
    QList<RawLine> lines = existing ? splitLines(*existing) : QList<RawLine>{};

    // Keep the file's own line ends; a new file gets Windows ones.
    QByteArray eol = "\r\n";
    for (const RawLine& l : lines) {
        if (!l.end.isEmpty()) {
            eol = l.end;
            break;
        }
    }
    const QByteArray newLine = QByteArray::fromStdString(cp949::encode(key + QLatin1Char('=') + value));

    qsizetype header = -1;    // header line of the section
    qsizetype lastEntry = -1; // last non-blank line inside it
    qsizetype keyLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = cp949::decode(lines[i].text);
        if (std::optional<QString> name = sectionOf(line)) {
            if (header >= 0)
                break;
            if (sameName(*name, sectionName)) {
                header = i;
                lastEntry = i;
            }
            continue;
        }
        if (header < 0)
            continue;
        if (!trimBlanks(line).isEmpty())
            lastEntry = i;
        std::optional<KeyLine> kv = keyOf(line);
        if (kv && sameName(kv->key, keyName)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        lines[keyLine].text = newLine;
    } else if (header >= 0) {
        if (lines[lastEntry].end.isEmpty())
            lines[lastEntry].end = eol;
        lines.insert(lastEntry + 1, RawLine{newLine, eol});
    } else {
        if (!lines.isEmpty() && lines.back().end.isEmpty())
            lines.back().end = eol;
        lines.append(RawLine{QByteArray::fromStdString(cp949::encode(QLatin1Char('[') + section + QLatin1Char(']'))), eol});
        lines.append(RawLine{newLine, eol});
    }

    QByteArray out;
    for (const RawLine& l : lines)
        out += l.text + l.end;
    // Written aside and renamed, so a failure halfway never leaves a cut-off settings file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size())
        return false;
    return file.commit();
}
