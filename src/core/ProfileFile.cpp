/*
 * Splits a profile file into classified lines, edits single lines and joins them again into bytes.
 * parse() picks the encoding from the leading bytes, decodes, and lets classify() mark where names
 * and values lie; value(), setValue() and removeKey() then work on those marks without parsing the
 * text again. A decoding error freezes the document: changes are refused and toBytes() returns the
 * original bytes. ProfileFile adds the disk side, where write() is a load, one setValue() and a
 * save.
 */
#include "core/ProfileFile.h"

#include "core/Cp949.h"

#include <limits>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <atomic>

namespace {

// The one piece of changing state that documents share; atomic, so parsing on several threads
// still counts right.
std::atomic<quint64> g_parseCount{0};

const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kBomUtf16Le("\xFF\xFE", 2);
const QByteArray kBomUtf16Be("\xFE\xFF", 2);

QByteArray bomOf(ProfileDocument::Encoding encoding)
{
    switch (encoding) {
    case ProfileDocument::Encoding::Utf8Bom:
        return kBomUtf8;
    case ProfileDocument::Encoding::Utf16Le:
        return kBomUtf16Le;
    case ProfileDocument::Encoding::Utf16Be:
        return kBomUtf16Be;
    case ProfileDocument::Encoding::Cp949:
        break;
    }
    return {};
}

// The three marks differ in their first byte, so the order of the tests does not matter. An empty
// file, or one too short for a mark, counts as code page 949.
ProfileDocument::Encoding encodingOf(const QByteArray& bytes)
{
    if (bytes.startsWith(kBomUtf8))
        return ProfileDocument::Encoding::Utf8Bom;
    if (bytes.startsWith(kBomUtf16Le))
        return ProfileDocument::Encoding::Utf16Le;
    if (bytes.startsWith(kBomUtf16Be))
        return ProfileDocument::Encoding::Utf16Be;
    return ProfileDocument::Encoding::Cp949;
}

struct Decoded
{
    QString text;
    QString error;  // empty when the bytes were clean
};

// Decoded by hand: Qt's UTF-16 decoder lets lone surrogates through, and a file holding one could
// not be written back as it was.
Decoded decodeUtf16(QByteArrayView body, bool bigEndian, qsizetype offset)
{
    // Unsigned bytes matter here: a signed char of 0x80 or more would spread its sign bit over the
    // other half of the unit when the two are joined.
    const auto* p = reinterpret_cast<const uchar*>(body.data());
    const qsizetype units = body.size() / 2;
    const auto unitAt = [&](qsizetype i) {
        const uchar a = p[2 * i];
        const uchar b = p[2 * i + 1];
        return char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    Decoded d;
    // One more than the units, for the replacement character that a leftover odd byte adds.
    d.text.reserve(units + 1);
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c(unitAt(i));
        // A valid pair is taken in one step and i skips its second half. A high surrogate without
        // its partner falls to the next branch, and the unit after it is then judged on its own.
        if (c.isHighSurrogate() && i + 1 < units && QChar(unitAt(i + 1)).isLowSurrogate()) {
            d.text += c;
            d.text += QChar(unitAt(++i));
        } else if (c.isSurrogate()) {
            // The first error is the one kept. offset is the size of the mark, so the position
            // counts from the start of the file: unit 3 after a two-byte mark is at byte 2 + 6 =
            // 8.
            if (d.error.isEmpty())
                d.error = QStringLiteral("an unpaired surrogate at byte %1").arg(offset + 2 * i);
            d.text += QChar::ReplacementCharacter;
        } else {
            d.text += c;
        }
    }
    if (body.size() % 2 != 0) {
        if (d.error.isEmpty())
            d.error = QStringLiteral("an odd number of bytes");
        d.text += QChar::ReplacementCharacter;
    }
    return d;
}

Decoded decodeUtf8(QByteArrayView body)
{
    // A second mark right after the first is text, not to be skipped.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    Decoded d;
    d.text = decoder.decode(body);
    // The round trip also catches what the decoder might take without complaint.
    if (decoder.hasError() || d.text.toUtf8() != body.toByteArray())
        d.error = QStringLiteral("bytes that are not UTF-8");
    return d;
}

// Grows the buffer once and fills it through a pointer, which must be taken after the resize
// because that may move the data. U+AC00 is written as AC 00 in big endian and 00 AC in little
// endian.
void appendUtf16(QByteArray& out, QStringView text, bool bigEndian)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    char* p = out.data() + at;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        *p++ = char(bigEndian ? u >> 8 : u & 0xFF);
        *p++ = char(bigEndian ? u & 0xFF : u >> 8);
    }
}

QString encodingName(ProfileDocument::Encoding encoding)
{
    switch (encoding) {
    case ProfileDocument::Encoding::Utf8Bom:
        return QStringLiteral("UTF-8");
    case ProfileDocument::Encoding::Utf16Le:
        return QStringLiteral("UTF-16 LE");
    case ProfileDocument::Encoding::Utf16Be:
        return QStringLiteral("UTF-16 BE");
    case ProfileDocument::Encoding::Cp949:
        break;
    }
    return QStringLiteral("code page 949");
}

// Calls f(text, end) for each line of s; end is the line's own "\r\n" or "\n", empty on a last line
// without one.
template <typename S, typename C, typename F>
void forEachLine(const S& s, C newline, C carriageReturn, F f)
{
    // "a\r\nb" gives ("a", "\r\n") and then ("b", ""). A final line feed adds no empty line after
    // it, and empty input makes no call at all. A carriage return that no line feed follows stays
    // in the text.
    qsizetype start = 0;
    while (start < s.size()) {
        const qsizetype nl = s.indexOf(newline, start);
        if (nl < 0) {
            f(s.mid(start), S());
            break;
        }
        qsizetype textEnd = nl;
        // The test against start keeps an empty line from looking at the character before it,
        // which belongs to the previous line or does not exist.
        if (textEnd > start && s.at(textEnd - 1) == carriageReturn)
            --textEnd;
        f(s.mid(start, textEnd - start), s.mid(textEnd, nl + 1 - textEnd));
        start = nl + 1;
    }
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Windows trims blanks and tabs only.
QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.sliced(b, e - b);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

// Setting a text with a lone surrogate in a UTF file would break the round trip: it has no UTF-8
// form, and decodeUtf16() reports it as an error on the next load.
bool hasLoneSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

ProfileDocument ProfileDocument::parse(const QByteArray& bytes)
{
    ++g_parseCount;
    ProfileDocument doc;
    doc.m_encoding = encodingOf(bytes);
    const qsizetype bomSize = bomOf(doc.m_encoding).size();
    const QByteArrayView body = QByteArrayView(bytes).sliced(bomSize);

    // There is no mark to skip in this branch, so it splits the bytes themselves. It never sets
    // m_error, so a code page 949 document takes changes even when some of its bytes do not
    // decode.
    if (doc.m_encoding == Encoding::Cp949) {
        // Split as bytes (no code page 949 trail byte is a line feed) and keep each line's bytes, since
        // text the code page cannot read would not survive a decode and encode.
        forEachLine(bytes, '\n', '\r', [&doc](const QByteArray& raw, const QByteArray& end) {
            Line line;
            line.raw = raw;
            line.text = cp949::decode(raw);
            line.end = QString::fromLatin1(end);
            classify(line);
            doc.m_lines.append(std::move(line));
        });
        return doc;
    }

    Decoded decoded = doc.m_encoding == Encoding::Utf8Bom
        ? decodeUtf8(body)
        : decodeUtf16(body, doc.m_encoding == Encoding::Utf16Be, bomSize);
    // The lines are still built below, so reads work, but they now hold replacement characters;
    // the original bytes are kept for toBytes().
    if (!decoded.error.isEmpty()) {
        doc.m_error = QStringLiteral("it is marked as %1 but holds %2").arg(encodingName(doc.m_encoding), decoded.error);
        doc.m_undecoded = bytes;
    }
    forEachLine(decoded.text, QLatin1Char('\n'), QLatin1Char('\r'), [&doc](const QString& text, const QString& end) {
        Line line;
        line.text = text;
        line.end = end;
        classify(line);
        doc.m_lines.append(std::move(line));
    });
    return doc;
}

quint64 ProfileDocument::parseCount() { return g_parseCount.load(); }

// Needs line.text to be set and fills in the rest. A line with text but neither a leading "[" nor
// a "=" keeps the default Kind::Other, so it is stored and written back but matches no key.
void ProfileDocument::classify(Line& line)
{
    const QStringView text(line.text);
    const QStringView t = trimBlanks(text);
    if (t.isEmpty()) {
        line.kind = Kind::Blank;
        return;
    }
    if (t.front() == QLatin1Char('[')) {
        // Without a closing bracket the rest of the line is the name: "[abc" gives "abc". Text
        // after the bracket is ignored, so "[a]x" gives "a".
        const qsizetype close = t.indexOf(QLatin1Char(']'), 1);
        line.kind = Kind::Header;
        line.name = trimBlanks(t.sliced(1, (close < 0 ? t.size() : close) - 1)).toString();
        return;
    }
    // The first "=" separates, so "a=b=c" is key "a" with value "b=c". This is why setValue()
    // refuses "=" in a key but takes it in a value.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return;
    line.kind = Kind::Pair;
    line.name = trimBlanks(text.first(eq)).toString();
    const QStringView value = trimBlanks(text.sliced(eq + 1));
    // The trimmed view still points into line.text, so the pointer difference is an offset. In "k
    // =  v " the "=" is at 2 and the value runs from 5 to 6. Offsets stay valid when the Line is
    // copied or moved, which a stored view might not.
    line.valueFrom = value.data() - text.data();
    line.valueTo = line.valueFrom + value.size();
}

ProfileDocument::Line ProfileDocument::makeLine(const QString& text, const QString& end) const
{
    Line line;
    // toBytes() writes raw for code page 949 and text for the other encodings, so a new line must
    // fill the one its encoding uses.
    if (m_encoding == Encoding::Cp949) {
        // Read back as a later read would see it.
        line.raw = QByteArray::fromStdString(cp949::encode(text));
        line.text = cp949::decode(line.raw);
    } else {
        line.text = text;
    }
    line.end = end;
    classify(line);
    return line;
}

QString ProfileDocument::value(const QString& section, const QString& key, const QString& fallback, int maxLength) const
{
    const QString wantSection = trimBlanks(section).toString();
    const QString wantKey = trimBlanks(key).toString();
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Header) {
            // Windows reads the first section of a name only.
            if (inSection)
                break;
            inSection = sameName(line.name, wantSection);
            continue;
        }
        // The first matching key wins. setValue() stops at the same line, so a value just set is
        // the one read back.
        if (!inSection || line.kind != Kind::Pair || !sameName(line.name, wantKey))
            continue;
        QStringView value = QStringView(line.text).sliced(line.valueFrom, line.valueTo - line.valueFrom);
        // A lone quote is a value of its own, hence the minimum of two. Blanks inside the quotes
        // survive, since trimming came first, and the cut to maxLength comes after the quotes are
        // gone.
        if (value.size() >= 2) {
            const QChar q = value.front();
            if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
                value = value.sliced(1, value.size() - 2);
        }
        return value.left(maxLength).toString();
    }
    return fallback.left(maxLength);
}

// A null fallback marks a missing section or key, while a key with nothing after "=" gives an
// empty text that is not null.
bool ProfileDocument::contains(const QString& section, const QString& key) const
{
    // A value never reads as a null text when the key is there.
    return !value(section, key, QString(), std::numeric_limits<int>::max()).isNull();
}

int ProfileDocument::removeKey(const QString& section, const QString& key)
{
    if (!m_error.isEmpty())
        return 0;
    const QString wantSection = trimBlanks(section).toString();
    const QString wantKey = trimBlanks(key).toString();
    int removed = 0;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size();) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Header)
            inSection = sameName(line.name, wantSection);
        // After a removal the next line has moved to index i, so i must not advance, and the
        // reference line must not be used again.
        if (inSection && line.kind == Kind::Pair && sameName(line.name, wantKey)) {
            m_lines.removeAt(i);
            ++removed;
            continue;
        }
        ++i;
    }
    return removed;
}

// All refusals come before the first change, so false leaves the lines as they were. The trimmed
// names serve for matching only; a new line is written with the names as passed, and classify()
// trims them again.
bool ProfileDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!m_error.isEmpty())
        return false;
    const QString sectionName = trimBlanks(section).toString();
    const QString keyName = trimBlanks(key).toString();
    if (sectionName.isEmpty() || keyName.isEmpty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)
        || keyName.contains(QLatin1Char('=')))
        return false;
    // Code page 949 is exempt: makeLine() encodes the text and reads it back, so the line holds
    // whatever the code page kept.
    if (m_encoding != Encoding::Cp949 && (hasLoneSurrogate(section) || hasLoneSurrogate(key) || hasLoneSurrogate(value)))
        return false;

    // Keep the file's own line ends; a new file gets Windows ones.
    QString eol = QStringLiteral("\r\n");
    // The first line end found stands for the file. With mixed ends it applies to added lines
    // only, as a replaced line keeps its own.
    for (const Line& l : m_lines) {
        if (!l.end.isEmpty()) {
            eol = l.end;
            break;
        }
    }

    qsizetype header = -1;    // header line of the section
    qsizetype lastEntry = -1; // last non-blank line inside it
    qsizetype keyLine = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Header) {
            // The next header ends the search, even one of the same name, so a change lands in the
            // section that value() reads.
            if (header >= 0)
                break;
            if (sameName(line.name, sectionName)) {
                header = i;
                // Starting at the header puts the first key of an empty section directly below it.
                lastEntry = i;
            }
            continue;
        }
        if (header < 0)
            continue;
        // Blank lines before the next section stay below a new key. With "[A]", "x=1", a blank and
        // "[B]", lastEntry is 1, the key goes in at index 2 and the blank moves to 3.
        if (line.kind != Kind::Blank)
            lastEntry = i;
        if (line.kind == Kind::Pair && sameName(line.name, keyName)) {
            keyLine = i;
            break;
        }
    }

    const QString entry = key + QLatin1Char('=') + value;
    if (keyLine >= 0) {
        m_lines[keyLine] = makeLine(entry, m_lines.at(keyLine).end);
    } else if (header >= 0) {
        // Only the last line of a document can lack a line end, so closing it is needed just when
        // the new key goes after it.
        if (lastEntry == m_lines.size() - 1)
            closeLastLine(eol);
        m_lines.insert(lastEntry + 1, makeLine(entry, eol));
    } else {
        // In an empty document there is nothing to close, and the result is
        // "[section]\r\nkey=value\r\n".
        closeLastLine(eol);
        m_lines.append(makeLine(QLatin1Char('[') + section + QLatin1Char(']'), eol));
        m_lines.append(makeLine(entry, eol));
    }
    return true;
}

void ProfileDocument::closeLastLine(const QString& eol)
{
    if (m_lines.isEmpty() || !m_lines.back().end.isEmpty())
        return;
    // A carriage return ending the text would join a "\n" and become the line end, leaving the text.
    const bool endsInCr = m_lines.back().text.endsWith(QLatin1Char('\r'));
    // With "\n", a last text of "a\r" would read back as "a". With "\r\n" the bytes are "a\r\r\n",
    // and since forEachLine() strips one carriage return, "a\r" stays whole.
    m_lines.back().end = endsInCr ? QStringLiteral("\r\n") : eol;
}

QByteArray ProfileDocument::toBytes() const
{
    // The lines of such a document hold replacement characters, so building the bytes from them
    // would lose the original ones.
    if (!m_error.isEmpty())
        return m_undecoded;
    QByteArray out = bomOf(m_encoding);
    switch (m_encoding) {
    case Encoding::Cp949:
        // The stored bytes are used, not the text, because decoding and encoding again may not
        // give the same bytes.
        for (const Line& l : m_lines)
            out += l.raw + l.end.toLatin1();
        break;
    case Encoding::Utf8Bom:
        for (const Line& l : m_lines)
            out += l.text.toUtf8() + l.end.toLatin1();
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        for (const Line& l : m_lines) {
            appendUtf16(out, l.text, m_encoding == Encoding::Utf16Be);
            appendUtf16(out, l.end, m_encoding == Encoding::Utf16Be);
        }
        break;
    }
    return out;
}

QStringList ProfileDocument::lines() const
{
    QStringList out;
    out.reserve(m_lines.size());
    for (const Line& l : m_lines)
        out.append(l.text);
    return out;
}

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

std::optional<ProfileDocument> ProfileFile::load(QString* error) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file is no error, which lets write() create it; a file that exists but does
        // not open must not pass for an empty one, or a later save would replace its content.
        if (!QFile::exists(m_path))
            return ProfileDocument();
        setError(error, QStringLiteral("%1 cannot be read: %2").arg(m_path, file.errorString()));
        return std::nullopt;
    }
    return ProfileDocument::parse(file.readAll());
}

bool ProfileFile::save(const ProfileDocument& document, QString* error, Access access) const
{
    if (!document.error().isEmpty()) {
        setError(error, QStringLiteral("%1 was left unchanged: %2.").arg(m_path, document.error()));
        return false;
    }
    const QByteArray out = document.toBytes();
    QSaveFile file(m_path);
    // The permissions go onto the file being written, while it is still empty.
    const bool opened = file.open(QIODevice::WriteOnly)
                        && (access == Access::Keep || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Each step runs only if the one before succeeded, so a refused permission means nothing is
    // written. Without a successful commit() QSaveFile drops its temporary file and the old one
    // stays in place.
    if (!opened || file.write(out) != out.size() || !file.commit()) {
        setError(error, QStringLiteral("%1 cannot be written: %2").arg(m_path, file.errorString()));
        return false;
    }
    return true;
}

QString ProfileFile::read(const QString& section, const QString& key, const QString& fallback, int maxLength) const
{
    // No error pointer is passed, so a file that cannot be read gives the fallback just as a
    // missing one does, cut to maxLength in both cases.
    const std::optional<ProfileDocument> doc = load();
    return doc ? doc->value(section, key, fallback, maxLength) : fallback.left(maxLength);
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value, QString* error) const
{
    // Never replace what could not be read or decoded.
    std::optional<ProfileDocument> doc = load(error);
    // load() has already put the reason in *error.
    if (!doc)
        return false;
    // Checked before setValue(), which would also refuse but could not say that decoding was the
    // cause.
    if (!doc->error().isEmpty()) {
        setError(error, QStringLiteral("%1 was left unchanged: %2.").arg(m_path, doc->error()));
        return false;
    }
    if (!doc->setValue(section, key, value)) {
        setError(error, QStringLiteral("[%1] %2 cannot be written to %3: the name or the value cannot be stored there.")
                            .arg(section, key, m_path));
        return false;
    }
    return save(*doc, error);
}
