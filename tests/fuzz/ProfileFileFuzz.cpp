// Profile files: the input is a file's content. Reading any content is safe, gives the same value
// whatever the fallback (or the fallback itself), never more than asked, and leaves the file alone.
// Writing a usable section/key/value then reading gives the value back as the Windows rules shape it
// (blanks trimmed, one pair of enclosing quotes removed, cut at 254 characters), every other key
// reads as before, and writing the same again changes nothing. Only a file whose byte order mark
// names an encoding its bytes break may refuse the write, and it then stays as it was. Targets: a key
// already in the file, a new key in a section of the file, a new section. A key taken out reads no
// more and leaves every other key as it read.
#include "FuzzCheck.h"

#include "core/Cp949.h"
#include "core/ProfileFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <array>
#include <cstdint>

using fuzzcheck::show;

namespace {

struct Entry
{
    QString section;
    QString key;
};

QString tempPath()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        fuzzcheck::fail("temporary folder", __FILE__, __LINE__, dir.errorString().toUtf8());
    return dir.filePath(QStringLiteral("fuzz.ini"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fuzzcheck::fail("write the input file", __FILE__, __LINE__, path.toUtf8());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

bool sameName(const QString& a, const QString& b)
{
    return trimBlanks(a).compare(trimBlanks(b), Qt::CaseInsensitive) == 0;
}

// The content's lines: a byte order mark (UTF-8, UTF-16 LE or BE) says how the text is stored, as
// Windows keeps it; without one the lines are code page 949.
QStringList linesOf(const QByteArray& content)
{
    QString text;
    if (content.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(content.mid(3));
    } else if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(content.at(0) == '\xFF' ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = utf16.decode(content.mid(2));
    } else {
        QStringList lines;
        for (const QByteArray& raw : content.split('\n'))
            lines << cp949::decode(raw);
        text = lines.join(QLatin1Char('\n'));
    }
    // A carriage return belongs to the line end only before a line feed.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
    }
    return lines;
}

bool hasByteOrderMark(const QByteArray& content)
{
    return content.startsWith("\xEF\xBB\xBF") || content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF");
}

// The sections and keys of the content, in the file's own terms: "[name]" headers, "key=value" lines
// below a header.
struct Layout
{
    QStringList sections;
    QList<Entry> entries;
};

Layout scan(const QByteArray& content)
{
    Layout layout;
    QString current;
    bool inSection = false;
    for (const QString& line : linesOf(content)) {
        const QString t = trimBlanks(line);
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'), 1);
            current = trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
            layout.sections << current;
            inSection = true;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq >= 0)
            layout.entries << Entry{current, trimBlanks(line.left(eq))};
    }
    return layout;
}

bool survivesCp949(const QString& s) { return cp949::decode(cp949::encode(s)) == s; }

bool plainText(const QString& s)
{
    return !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')) && !s.contains(QChar::ReplacementCharacter)
        && survivesCp949(s);
}

// Names a file can hold and give back: a "]" would end the header early, a key starting with "["
// would read as a header.
bool usableSection(const QString& s)
{
    return !trimBlanks(s).isEmpty() && !s.contains(QLatin1Char(']')) && plainText(s);
}

bool usableKey(const QString& k)
{
    const QString t = trimBlanks(k);
    return !t.isEmpty() && !t.startsWith(QLatin1Char('[')) && !k.contains(QLatin1Char('=')) && plainText(k);
}

// What a read gives for a written value.
QString asRead(const QString& value)
{
    QString t = trimBlanks(value);
    if (t.size() >= 2 && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\'')) && t.back() == t.front())
        t = t.mid(1, t.size() - 2);
    return t.left(ProfileFile::kWindowsValueLength);
}

// Whether one character can be part of a written value, found out once per character.
bool plainCharacter(QChar c)
{
    static std::array<signed char, 0x10000> known{};
    signed char& k = known[c.unicode()];
    if (k == 0)
        k = plainText(QString(c)) ? 1 : -1;
    return k > 0;
}

// A value made from the content: its characters that a file line can hold, at most 300 of them.
QString valueFrom(const QByteArray& content)
{
    QString value;
    for (QChar c : cp949::decode(content)) {
        if (value.size() >= 300)
            break;
        if (plainCharacter(c))
            value += c;
    }
    return value;
}

QString fixedValue(unsigned pick)
{
    static const QStringList values{
        QStringLiteral("1"),
        QStringLiteral("C:\\KIVO\\DB\\KIVOII.FDB"),
        QStringLiteral("  blanks around\t "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single' inside'"),
        QStringLiteral("\"unbalanced'"),
        QStringLiteral("한글 값 똠방각하"),
        QStringLiteral("a = b ; [c]"),
        QString(),
        QString(300, QLatin1Char('x')),
    };
    return values.at(pick % values.size());
}

// No written value can hold U+FFFD, so this never passes for one.
const QString kFallback = QString(QChar::ReplacementCharacter) + QStringLiteral("missing");

QString readValue(const QString& path, const Entry& e) { return ProfileFile(path).read(e.section, e.key, kFallback); }

// Read checks that hold for any content and any names.
void checkRead(const QString& path, const QByteArray& content, const Entry& e)
{
    const ProfileFile file(path);
    const QString a = file.read(e.section, e.key, QStringLiteral("A"));
    const QString b = file.read(e.section, e.key, QStringLiteral("B"));
    FUZZ_CHECK(a == b || (a == QLatin1String("A") && b == QLatin1String("B")),
               show(content) + " [" + show(e.section) + "] " + show(e.key) + ": " + show(a) + " / " + show(b));
    FUZZ_CHECK(a.size() <= ProfileFile::kWindowsValueLength, show(content) + " " + show(a));
    const QString cut = file.read(e.section, e.key, QStringLiteral("A"), 3);
    FUZZ_CHECK(cut == a.left(3), show(content) + " " + show(a) + " cut to 3: " + show(cut));
}

void checkWrite(const QString& path, const QByteArray& content, const Layout& layout, const Entry& target, const QString& value)
{
    writeFile(path, content);
    QList<Entry> others;
    QStringList before;
    for (const Entry& e : layout.entries) {
        if (others.size() >= 8)
            break;
        if (sameName(e.section, target.section) && sameName(e.key, target.key))
            continue;
        others << e;
        before << readValue(path, e);
    }

    const QByteArray where = show(content) + "\nwrite [" + show(target.section) + "] " + show(target.key) + " = " + show(value);
    if (!ProfileFile(path).write(target.section, target.key, value)) {
        // Refused only for a file whose mark names an encoding its bytes break, and left as it was.
        FUZZ_CHECK(hasByteOrderMark(content), where);
        FUZZ_CHECK(readFile(path) == content, where + "\nrefused, but the file is now " + show(readFile(path)));
        return;
    }
    const QByteArray written = readFile(path);
    const QString got = readValue(path, target);
    FUZZ_CHECK(got == asRead(value), where + "\nreads " + show(got) + "\nfile " + show(written));
    for (qsizetype i = 0; i < others.size(); ++i) {
        const QString now = readValue(path, others[i]);
        FUZZ_CHECK(now == before[i], where + "\n[" + show(others[i].section) + "] " + show(others[i].key) + " was "
                                         + show(before[i]) + ", now " + show(now) + "\nfile " + show(written));
    }
    FUZZ_CHECK(ProfileFile(path).write(target.section, target.key, value), where);
    FUZZ_CHECK(readFile(path) == written, where + "\nfirst write " + show(written) + "\nsecond write " + show(readFile(path)));
}

// Taking a key out (a secret moved to the protected store): it no longer reads in any section of its
// name, every other key reads as before, and taking it out again changes nothing.
void checkRemove(const QByteArray& content, const Layout& layout, const Entry& target)
{
    ProfileDocument doc = ProfileDocument::parse(content);
    if (!doc.error().isEmpty())
        return;
    QList<Entry> others;
    QStringList before;
    for (const Entry& e : layout.entries) {
        if (others.size() >= 8)
            break;
        if (sameName(e.key, target.key) && sameName(e.section, target.section))
            continue;
        others << e;
        before << doc.value(e.section, e.key, kFallback);
    }
    const QByteArray where = show(content) + "\nremove [" + show(target.section) + "] " + show(target.key);
    const int removed = doc.removeKey(target.section, target.key);
    if (removed == 0) {
        FUZZ_CHECK(doc.toBytes() == content, where + "\nnothing taken out, yet the file changed");
        return;
    }
    FUZZ_CHECK(!doc.contains(target.section, target.key), where + "\nstill there: " + show(doc.toBytes()));
    for (qsizetype i = 0; i < others.size(); ++i)
        FUZZ_CHECK(doc.value(others[i].section, others[i].key, kFallback) == before[i],
                   where + "\n[" + show(others[i].section) + "] " + show(others[i].key) + " changed: " + show(doc.toBytes()));
    const QByteArray once = doc.toBytes();
    FUZZ_CHECK(doc.removeKey(target.section, target.key) == 0 && doc.toBytes() == once, where);
    FUZZ_CHECK(once.size() < content.size(), where);
}

// A name of the form base + number that none of the given names matches.
QString freshName(const QString& base, const QStringList& taken)
{
    for (int n = 0;; ++n) {
        const QString name = base + QString::number(n);
        bool clash = false;
        for (const QString& t : taken)
            clash = clash || sameName(t, name);
        if (!clash)
            return name;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = tempPath();
    writeFile(path, content);

    const Layout layout = scan(content);
    // The input's hash picks among the candidates, so every input gets its own but fixed choice.
    const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha1);
    auto pick = [&](int i) { return unsigned(static_cast<unsigned char>(hash.at(i))); };

    QList<Entry> probes = layout.entries.mid(0, 8);
    probes << Entry{QStringLiteral("SYSTEM"), QStringLiteral("APPName")};
    for (const Entry& e : probes)
        checkRead(path, content, e);
    FUZZ_CHECK(readFile(path) == content, show(content));

    QList<Entry> usableEntries;
    for (const Entry& e : layout.entries) {
        if (usableSection(e.section) && usableKey(e.key))
            usableEntries << e;
    }
    QStringList usableSections;
    for (const QString& s : layout.sections) {
        if (usableSection(s))
            usableSections << s;
    }

    QList<Entry> targets;
    if (!usableEntries.isEmpty())
        targets << usableEntries.at(pick(0) % usableEntries.size());
    if (!usableSections.isEmpty()) {
        const QString section = usableSections.at(pick(1) % usableSections.size());
        QStringList keys;
        for (const Entry& e : layout.entries) {
            if (sameName(e.section, section))
                keys << e.key;
        }
        targets << Entry{section, freshName(QStringLiteral("NewKey"), keys)};
    }
    targets << Entry{freshName(QStringLiteral("New Section "), layout.sections), QStringLiteral("Key")};

    if (!usableEntries.isEmpty())
        checkRemove(content, layout, usableEntries.at(pick(5) % usableEntries.size()));

    const QString own = valueFrom(content);
    for (qsizetype i = 0; i < targets.size(); ++i)
        checkWrite(path, content, layout, targets[i], (pick(2 + int(i)) & 1) ? own : fixedValue(pick(6 + int(i))));
    return 0;
}
