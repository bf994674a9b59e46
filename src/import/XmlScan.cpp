/*
 * Splits XML into start tags, end tags and text without building a tree, over a window of bytes
 * that is refilled as it is used up. next() advances m_pos by one token and leaves its name,
 * attributes or text as views into that window. fill() shifts and grows the window, so those views
 * hold only until the scanner moves on. elementText() and elementRaw() drive next() to gather an
 * element's content and leave the scanner behind its end tag. Entities and line ends are resolved
 * only when text is asked for, and an unclosed tag or an overlong token throws std::runtime_error.
 */
#include "import/XmlScan.h"

#include "import/ImportTexts.h"

#include <QIODevice>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void broken() { throw std::runtime_error(import_text::xmlUnclosedTag().toStdString()); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where `c` first stands in `s` from `from`, or npos. The texts searched here (names, attribute
// values, a cell's value) are mostly a few bytes: a plain loop beats a call into the C library.
size_t findIn(std::string_view s, char c, size_t from = 0)
{
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] == c)
            return i;
    return std::string_view::npos;
}

// "x:row" gives "row": tags and attributes are matched without their prefix, and the namespace
// behind it is not looked at.
std::string_view localName(std::string_view name)
{
    const size_t colon = findIn(name, ':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The lead byte tells the length and each following byte carries six bits: U+AC00 becomes EA B0
// 80.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Appends text as it stands in the part, its line ends normalised: CR LF and a lone CR become LF.
void appendNormalised(std::string& out, std::string_view raw)
{
    size_t i = 0;
    while (i < raw.size()) {
        const size_t cr = raw.find('\r', i);
        if (cr == std::string_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, cr - i));
        out += '\n';
        i = cr + 1;
        if (i < raw.size() && raw[i] == '\n')
            ++i;
    }
}

// Text with its entities resolved and its line ends normalised, as UTF-8. An entity it does not know
// stays as written. A character reference gives its character as it is (&#13; is a CR).
std::string resolve(std::string_view raw)
{
    // Output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
    std::string out;
    out.reserve(raw.size());
    size_t i = 0;
    while (i < raw.size()) {
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            appendNormalised(out, raw.substr(i));
            break;
        }
        appendNormalised(out, raw.substr(i, amp - i));
        const size_t semi = raw.find(';', amp);
        // An "&" with no ";" within 12 characters is taken as a plain one, and the search goes on
        // right behind it. The longest usual reference, "&#x10FFFF;", has its ";" at distance 9.
        if (semi == std::string_view::npos || semi - amp > 12) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
        if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "amp") out += '&';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            char32_t c = 0;
            // "&#x;" has no digits and stays as written.
            bool ok = entity.size() > (hex ? 2u : 1u);
            for (size_t k = hex ? 2 : 1; k < entity.size() && ok; ++k) {
                const char d = entity[k];
                int v = -1;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                // Testing c before it is multiplied keeps it from overflowing: at most 0x10FFFF *
                // 16 + 15, which fits 32 bits. One more digit after a value that is too large ends
                // the loop.
                ok = v >= 0 && c < 0x110000;
                c = c * (hex ? 16 : 10) + char32_t(v);
            }
            if (ok && c < 0x110000)
                appendUtf8(out, c);
            else
                out.append(raw.substr(amp, semi - amp + 1));
        } else {
            out.append(raw.substr(amp, semi - amp + 1));
        }
        i = semi + 1;
    }
    return out;
}

constexpr qint64 kChunk = qint64(1) << 20;

} // namespace

XmlScan::XmlScan(QIODevice* device, qint64 maxToken) : m_device(device), m_maxToken(maxToken) {}

XmlScan::XmlScan(const QByteArray& bytes) : m_maxToken(std::max<qint64>(kDefaultMaxToken, bytes.size()))
{
    // Scanned in place: the window is the bytes themselves.
    m_buf = bytes;
    // With the end already reached, fill() returns at once and the window does not move. The token
    // limit is raised to the size of the bytes, so it cannot be the smaller of the two.
    m_eof = true;
}

XmlScan::~XmlScan() = default;

// Returns whether new bytes came. The buffer may move, so pointers and views taken before a call
// are void after it; offsets from m_pos stay right, which is why next() counts in those.
bool XmlScan::fill()
{
    if (m_eof || !m_device)
        return false;
    // Keeps the current token (and the mark) and drops what lies before.
    const qsizetype keep = m_mark >= 0 ? std::min(m_mark, m_pos) : m_pos;
    // Tested on the bytes that must be kept, before more are read, so the window holds at most the
    // limit and one chunk.
    if (m_buf.size() - keep > m_maxToken)
        throw std::runtime_error(import_text::xmlTokenTooLong(m_maxToken).toStdString());
    if (keep > 0) {
        m_buf.remove(0, keep);
        m_pos -= keep;
        if (m_mark >= 0)
            m_mark -= keep;
        // m_base is the position in the stream of the window's first byte; m_base plus an index
        // names a byte regardless of later shifts.
        m_base += keep;
    }
    const qsizetype old = m_buf.size();
    m_buf.resize(old + qsizetype(kChunk));
    const qint64 n = m_device->read(m_buf.data() + old, kChunk);
    if (n < 0) {
        m_buf.resize(old);
        const QString why = m_device->errorString();
        throw std::runtime_error((why.isEmpty() ? import_text::readError() : why).toStdString());
    }
    // A read may bring less than a chunk; only one that brings nothing counts as the end.
    m_buf.resize(old + qsizetype(n));
    if (n == 0)
        m_eof = true;
    return n > 0;
}

XmlScan::Token XmlScan::next()
{
    // A UTF-8 byte order mark is skipped once, at the very start. The loop is there because one
    // read may bring fewer than three bytes.
    if (!m_started) {
        m_started = true;
        while (m_buf.size() - m_pos < 3 && fill()) {
        }
        if (m_buf.size() - m_pos >= 3 && std::memcmp(begin() + m_pos, "\xEF\xBB\xBF", 3) == 0)
            m_pos += 3;
    }
    // Bytes after the token start that are in the window.
    const auto have = [this] { return m_buf.size() - m_pos; };
    for (;;) {
        if (have() <= 0 && !fill())
            return Token::Eof;
        if (m_buf.at(m_pos) != '<') {
            // Counts the bytes already searched, so a refill continues behind them instead of
            // starting over. When the input ends without another "<", the rest is returned as
            // text.
            qsizetype scanned = 0;
            for (;;) {
                const void* lt = std::memchr(begin() + m_pos + scanned, '<', size_t(have() - scanned));
                if (lt) {
                    scanned = static_cast<const char*>(lt) - (begin() + m_pos);
                    break;
                }
                scanned = have();
                if (!fill())
                    break;
            }
            m_text = std::string_view(begin() + m_pos, size_t(scanned));
            m_cdata = false;
            m_pos += scanned;
            return Token::Text;
        }
        // Nine bytes are enough to recognise "<![CDATA["; near the end of the input there may be
        // fewer, hence the length tests below.
        while (have() < 9 && fill()) {
        }
        const char* p = begin() + m_pos;
        if (have() >= 2 && (p[1] == '?' || p[1] == '!')) {
            const bool cdata = have() >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0;
            const bool comment = !cdata && have() >= 4 && std::memcmp(p, "<!--", 4) == 0;
            const std::string_view close = cdata ? "]]>" : comment ? "-->" : ">";
            const qsizetype open = cdata ? 9 : comment ? 4 : 2;
            qsizetype from = open;
            qsizetype at = -1;
            for (;;) {
                const std::string_view window(begin() + m_pos, size_t(have()));
                const size_t found = window.find(close, size_t(from));
                if (found != std::string_view::npos) {
                    at = qsizetype(found);
                    break;
                }
                // Steps back by one byte less than the closing mark, which may be split between
                // two reads: with 100 bytes searched for "]]>", the search resumes at 98.
                from = std::max(open, have() - qsizetype(close.size()) + 1);
                if (!fill())
                    broken();
            }
            if (cdata) {
                m_text = std::string_view(begin() + m_pos + 9, size_t(at - 9));
                m_cdata = true;
                m_pos += at + 3;
                return Token::Text;
            }
            m_pos += at + qsizetype(close.size());
            // Comments, declarations and processing instructions produce no token, so the text
            // around a comment arrives as two Text tokens.
            continue;
        }
        // A tag: find its '>' outside quoted values.
        qsizetype q = 1;
        // A ">" inside quotes does not end the tag, as in a="x>y". The quote and q both outlive a
        // refill, so a tag split between reads is picked up where it stopped.
        char quote = 0;
        for (;;) {
            const char* b = begin() + m_pos;
            for (; q < have(); ++q) {
                const char c = b[q];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (q < have())
                break;
            if (!fill())
                broken();
        }
        // Taken only now, as the last fill() may have moved the buffer.
        const char* b = begin() + m_pos;
        const char* gt = b + q;
        const bool endTag = b[1] == '/';
        const char* nameStart = b + (endTag ? 2 : 1);
        const char* nameEnd = nameStart;
        while (nameEnd < gt && !isSpace(*nameEnd) && *nameEnd != '/')
            ++nameEnd;
        m_name = localName(std::string_view(nameStart, size_t(nameEnd - nameStart)));
        m_selfClosing = !endTag && gt[-1] == '/' && gt - 1 >= nameStart;
        // The slash of a self-closing tag is left off, so that it is not read as an attribute.
        m_attributes = endTag ? std::string_view() : std::string_view(nameEnd, size_t(std::max<qsizetype>(0, gt - nameEnd - (m_selfClosing ? 1 : 0))));
        m_pos += q + 1;
        // A self-closing tag gives a Start and no End; whoever counts depth or waits for the End
        // has to ask selfClosing() first.
        return endTag ? Token::End : Token::Start;
    }
}

// i is the caller's place in the attribute text and starts at 0; each success leaves it behind the
// closing quote. A value without quotes or without its closing quote ends the walk like the end of
// the text, so attributes after it are not seen.
bool XmlScan::nextAttribute(size_t& i, std::string_view& name, std::string_view& value) const
{
    const std::string_view a = m_attributes;
    while (i < a.size() && isSpace(a[i]))
        ++i;
    const size_t nameStart = i;
    while (i < a.size() && a[i] != '=' && !isSpace(a[i]))
        ++i;
    name = localName(a.substr(nameStart, i - nameStart));
    while (i < a.size() && (isSpace(a[i]) || a[i] == '='))
        ++i;
    if (i >= a.size() || (a[i] != '"' && a[i] != '\''))
        return false;
    const size_t close = findIn(a, a[i], i + 1);
    if (close == std::string_view::npos)
        return false;
    value = a.substr(i + 1, close - i - 1);
    i = close + 1;
    return true;
}

// The value is returned as written, entities unresolved. A missing attribute and an empty one both
// give an empty view.
std::string_view XmlScan::attribute(std::string_view wanted) const
{
    size_t at = 0;
    std::string_view name, value;
    while (nextAttribute(at, name, value))
        if (name == wanted)
            return value;
    return {};
}

QString XmlScan::text() const
{
    // Most text needs no change and is converted straight from the window. In CDATA an "&" is an
    // ordinary character, so only a CR matters there.
    const bool plain = m_text.find('\r') == std::string_view::npos && (m_cdata || m_text.find('&') == std::string_view::npos);
    if (plain)
        return QString::fromUtf8(m_text.data(), qsizetype(m_text.size()));
    std::string resolved;
    if (m_cdata)
        appendNormalised(resolved, m_text);
    else
        resolved = resolve(m_text);
    return QString::fromUtf8(resolved.data(), qsizetype(resolved.size()));
}

// Call it on the element's Start token. The text of nested elements is included: <t>a<b>c</b></t>
// gives "ac", with depth going 1, 2, 1, 0. Names of end tags are not compared, only counted.
QString XmlScan::elementText()
{
    if (m_selfClosing)
        return QString();
    QString text;
    int depth = 1;
    for (Token t = next(); t != Token::Eof; t = next()) {
        if (t == Token::Text)
            text += this->text();
        else if (t == Token::Start && !m_selfClosing)
            ++depth;
        else if (t == Token::End && --depth == 0)
            break;
    }
    return text;
}

// The quick way for short values: true means raw is the content as bytes in the window, to be used
// before the scanner moves; false means the content needed decoding or had markup in it, and is in
// text.
bool XmlScan::elementRaw(std::string_view& raw, QString& text)
{
    raw = {};
    text.clear();
    if (m_selfClosing)
        return true;
    // The rewind point survives the window moving: fill() keeps the bytes from the mark on.
    m_mark = m_pos;
    // Cleared on every way out, exceptions included; a mark left behind would make fill() keep all
    // bytes from there on.
    const auto unmark = qScopeGuard([this] { m_mark = -1; });
    Token t = next();
    if (t == Token::End)
        return true;
    if (t == Token::Text && !m_cdata && findIn(m_text, '&') == std::string_view::npos && findIn(m_text, '\r') == std::string_view::npos) {
        const qsizetype textAt = m_text.data() - begin();
        const qsizetype textSize = qsizetype(m_text.size());
        // The next() below may refill and shift the window, so the place is kept as a stream
        // position: text at index 1000 with m_base 0 is at index 100 once m_base has become 900.
        // The mark keeps its bytes from being dropped.
        const qint64 textStream = m_base + textAt;
        const qsizetype afterText = m_pos;
        const qint64 afterStream = m_base + afterText;
        if (next() == Token::End) {
            raw = std::string_view(begin() + (textStream - m_base), size_t(textSize));
            return true;
        }
        m_pos = qsizetype(afterStream - m_base);
    }
    // Anything else: start over from the element's content.
    m_pos = m_mark;
    // The look ahead may have stopped at a nested self-closing tag; with its flag still set,
    // elementText() would return nothing.
    m_selfClosing = false;
    text = elementText();
    return false;
}
