/*
 * Walks a byte buffer from front to back and hands out start tags, end tags and runs of text one
 * at a time. Each call of next() moves m_p past one token and leaves the name, attribute range or
 * text as views into the caller's bytes, so that buffer must outlive the scanner and stay
 * unchanged. Entities are resolved only when text() is asked for the characters. elementText() and
 * elementRaw() drive next() themselves and must be called straight after a Start token, before
 * anything else moves the position.
 */
#include "import/XmlScan.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void broken() { throw std::runtime_error("XML이 올바르지 않습니다 (끝나지 않는 태그)"); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Cuts at the first colon, so "x:row" gives "row" and a name without a prefix comes back whole.
std::string_view localName(std::string_view name)
{
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Picks one to four bytes by the size of the code point. U+20AC falls in the three-byte branch:
// E0|2, 80|02 and 80|2C give E2 82 AC.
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

// Text with its entities resolved, as UTF-8. An entity it does not know stays as written.
std::string resolve(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    size_t i = 0;
    while (i < raw.size()) {
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        const size_t semi = raw.find(';', amp);
        // A ';' more than 12 characters away is taken as unrelated text. Only the '&' is copied
        // then and the scan resumes right after it, so a real entity further on is still found.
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
            // Requires at least one digit after "#" or "#x"; without it "&#x;" would resolve to
            // code point 0.
            bool ok = entity.size() > (hex ? 2u : 1u);
            for (size_t k = hex ? 2 : 1; k < entity.size() && ok; ++k) {
                const char d = entity[k];
                int v = -1;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                // Testing c before the multiplication keeps it below 0x110000, so c * 16 + 15
                // still fits 32 bits however many digits follow. A bad digit leaves v at -1 and
                // ends the loop, and the wrapped c is then discarded. "#x41" runs 4, then 4 * 16 +
                // 1 = 65, the letter A.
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

// Finds the first occurrence of what in [from, end), or null. It jumps with memchr to each
// candidate first byte and compares the rest there.
const char* find(const char* from, const char* end, const char* what)
{
    const size_t n = std::strlen(what);
    for (const char* p = from; p + n <= end; ++p) {
        p = static_cast<const char*>(std::memchr(p, what[0], size_t(end - p)));
        // The length is checked again because memchr may have jumped close to the end, where
        // memcmp would read beyond the buffer.
        if (!p || p + n > end)
            return nullptr;
        if (std::memcmp(p, what, n) == 0)
            return p;
    }
    return nullptr;
}

} // namespace

XmlScan::XmlScan(const QByteArray& bytes) : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size())
{
    // Skips a UTF-8 byte order mark, which would otherwise come out as a first Text token.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        m_p += 3;
}

// Loops only to pass over comments, declarations and processing instructions; everything else
// returns a token at once. Whitespace between tags is returned as Text like any other run.
XmlScan::Token XmlScan::next()
{
    while (m_p < m_end) {
        if (*m_p != '<') {
            const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
            const char* stop = lt ? lt : m_end;
            m_text = std::string_view(m_p, size_t(stop - m_p));
            m_cdata = false;
            m_p = stop;
            return Token::Text;
        }
        if (m_p + 1 < m_end && (m_p[1] == '?' || m_p[1] == '!')) {
            // Tested before the other "<!" forms because its content is text and may hold '<' or
            // '>'. m_cdata tells text() to leave each '&' in it as it stands.
            if (m_end - m_p >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
                const char* close = find(m_p + 9, m_end, "]]>");
                if (!close)
                    broken();
                m_text = std::string_view(m_p + 9, size_t(close - m_p - 9));
                m_cdata = true;
                m_p = close + 3;
                return Token::Text;
            }
            // A comment may contain '>', so it ends only at "-->". The search starts after the
            // four opening characters so that their dashes cannot serve as part of the ending.
            const char* close = m_end - m_p >= 4 && std::memcmp(m_p, "<!--", 4) == 0 ? find(m_p + 4, m_end, "-->")
                                                                                      : find(m_p, m_end, ">");
            if (!close)
                broken();
            // close stands on the first '-' of "-->" or on the '>' itself, hence a step of 3 or 1.
            m_p = close + (*close == '-' ? 3 : 1);
            continue;
        }
        // A tag: find its '>' outside quoted values.
        const char* q = m_p + 1;
        // Holds the quote character that opened the current value, or 0 outside one. In a="x>'y"
        // neither the '>' nor the other kind of quote ends anything.
        char quote = 0;
        for (; q < m_end; ++q) {
            if (quote) {
                if (*q == quote)
                    quote = 0;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            } else if (*q == '>') {
                break;
            }
        }
        if (q >= m_end)
            broken();
        const bool end = m_p[1] == '/';
        const char* nameStart = m_p + (end ? 2 : 1);
        const char* nameEnd = nameStart;
        while (nameEnd < q && !isSpace(*nameEnd) && *nameEnd != '/')
            ++nameEnd;
        // For <x:c r="A1"/> this gives the name "c", selfClosing true and the attribute range '
        // r="A1"' without the slash. An end tag clears both selfClosing and the attributes left by
        // the tag before it.
        m_name = localName(std::string_view(nameStart, size_t(nameEnd - nameStart)));
        m_selfClosing = !end && q[-1] == '/';
        m_attributes = end ? std::string_view() : std::string_view(nameEnd, size_t(q - nameEnd - (m_selfClosing ? 1 : 0)));
        m_p = q + 1;
        return end ? Token::End : Token::Start;
    }
    return Token::Eof;
}

// Reads one attribute from offset i and moves i past its closing quote; start with 0 and pass i
// back unchanged. With ' r="A1" t="s"' the first call gives r and A1 and leaves i at 7. A name
// without a quoted value returns false, which ends the walk, and name may have been overwritten by
// then.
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
    const size_t close = a.find(a[i], i + 1);
    if (close == std::string_view::npos)
        return false;
    value = a.substr(i + 1, close - i - 1);
    i = close + 1;
    return true;
}

std::string_view XmlScan::attribute(std::string_view wanted) const
{
    size_t at = 0;
    std::string_view name, value;
    // Compares local names, so "id" also matches r:id, and the first match wins. Entities in the
    // value are not resolved.
    while (nextAttribute(at, name, value))
        if (name == wanted)
            return value;
    return {};
}

QString XmlScan::text() const
{
    // Text without an '&' is converted straight from the buffer, which spares the intermediate
    // string resolve() builds.
    if (m_cdata || m_text.find('&') == std::string_view::npos)
        return QString::fromUtf8(m_text.data(), qsizetype(m_text.size()));
    const std::string resolved = resolve(m_text);
    return QString::fromUtf8(resolved.data(), qsizetype(resolved.size()));
}

QString XmlScan::elementText()
{
    if (m_selfClosing)
        return QString();
    QString text;
    // Counts the open elements, including the one just started. Text of nested elements is joined
    // in order, so <si><r><t>a</t></r><t>b</t></si> gives "ab". A self-closing child has no End
    // token and must not raise the depth. If the input ends early, the text gathered so far is
    // returned.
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

bool XmlScan::elementRaw(std::string_view& raw, QString& text)
{
    raw = {};
    text.clear();
    if (m_selfClosing)
        return true;
    // Remembered because the attempt below consumes tokens that elementText() may have to read
    // again.
    const char* const start = m_p;
    Token t = next();
    if (t == Token::End)
        return true;
    if (t == Token::Text && !m_cdata && m_text.find('&') == std::string_view::npos) {
        const std::string_view plain = m_text;
        const char* const afterText = m_p;
        // Only an End directly after the text proves there was a single run. In 12<!-- -->3 the
        // next token is the Text "3", so the element is read again and gives "123".
        if (next() == Token::End) {
            raw = plain;
            return true;
        }
        m_p = afterText;
    }
    // Anything else: start over from the element's content.
    m_p = start;
    // A self-closing child met during the attempt would have set this flag, and elementText()
    // would then return an empty string.
    m_selfClosing = false;
    text = elementText();
    return false;
}
