#include "core/SqlLexer.h"

#include <algorithm>

namespace sql_lex {
namespace {

// One character of the text as a number: UTF-16 units of a QString, bytes of a std::string.
inline char32_t unitAt(QStringView s, qsizetype i) { return s[i].unicode(); }
inline char32_t unitAt(std::string_view s, qsizetype i) { return static_cast<unsigned char>(s[static_cast<size_t>(i)]); }
inline qsizetype lengthOf(QStringView s) { return s.size(); }
inline qsizetype lengthOf(std::string_view s) { return static_cast<qsizetype>(s.size()); }

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isNameChar(char32_t c) { return isLetter(c) || isDigit(c) || c == '$'; }

char32_t closingOf(char32_t open)
{
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return open;
    }
}

template <typename View>
std::vector<Token> tokenize(View sql)
{
    std::vector<Token> out;
    const qsizetype n = lengthOf(sql);
    const auto at = [&](qsizetype i) -> char32_t { return i < n ? unitAt(sql, i) : 0; };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        const char32_t c = at(i);
        Token t{Kind::Symbol, start, start + 1};
        if (c <= 0x20) {
            while (i < n && at(i) <= 0x20)
                ++i;
            t = {Kind::Blank, start, i};
        } else if (c == '-' && at(i + 1) == '-' && i + 1 < n) {
            while (i < n && at(i) != '\n')
                ++i;
            t = {Kind::LineComment, start, i};
        } else if (c == '/' && i + 1 < n && at(i + 1) == '*') {
            i += 2;
            while (i + 1 < n && !(at(i) == '*' && at(i + 1) == '/'))
                ++i;
            const bool closed = i + 1 < n;
            i = closed ? i + 2 : n;
            t = {Kind::BlockComment, start, i, !closed};
        } else if ((c == 'q' || c == 'Q') && i + 1 < n && at(i + 1) == '\'') {
            // q'x ... x': nothing inside ends it but the closing delimiter followed by a quote.
            bool closed = false;
            if (i + 2 < n) {
                const char32_t close = closingOf(at(i + 2));
                qsizetype j = i + 3;
                while (j + 1 < n && !(at(j) == close && at(j + 1) == '\''))
                    ++j;
                closed = j + 1 < n;
                i = closed ? j + 2 : n;
            } else {
                i = n;
            }
            t = {Kind::AltText, start, i, !closed};
        } else if (c == '\'' || c == '"') {
            // A doubled quote inside stands for one quote and does not end it.
            bool closed = false;
            ++i;
            while (i < n) {
                if (at(i) == c) {
                    if (i + 1 < n && at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            t = {c == '\'' ? Kind::Text : Kind::QuotedName, start, i, !closed};
        } else if (isDigit(c) || (c == '.' && isDigit(at(i + 1)) && i + 1 < n)) {
            // A number ends where a name or a quoted text may begin (1q'x' is 1 and q'x').
            while (i < n && (isDigit(at(i)) || at(i) == '.'))
                ++i;
            if (i < n && (at(i) == 'e' || at(i) == 'E')) {
                qsizetype j = i + 1;
                if (j < n && (at(j) == '+' || at(j) == '-'))
                    ++j;
                if (j < n && isDigit(at(j))) {
                    i = j;
                    while (i < n && isDigit(at(i)))
                        ++i;
                }
            }
            t = {Kind::Word, start, i};
        } else if (isLetter(c)) {
            while (i < n && isNameChar(at(i)))
                ++i;
            t = {Kind::Word, start, i};
        } else if (c == '?') {
            i = start + 1;
            t = {Kind::Parameter, start, i};
        } else {
            i = start + 1;
        }
        out.push_back(t);
    }
    return out;
}

} // namespace

std::vector<Token> Tokenize(QStringView sql) { return tokenize(sql); }
std::vector<Token> Tokenize(std::string_view sql) { return tokenize(sql); }

QString TextValue(QStringView sql, const Token& token)
{
    const QStringView piece = sql.mid(token.begin, token.end - token.begin);
    if (token.kind == Kind::AltText) {
        // q' + delimiter ... delimiter + '
        if (piece.size() < 3)
            return {};
        const qsizetype tail = token.unterminated ? 0 : 2;
        return piece.mid(3, std::max<qsizetype>(0, piece.size() - 3 - tail)).toString();
    }
    if (token.kind != Kind::Text || piece.isEmpty())
        return {};
    QStringView inner = piece.mid(1, piece.size() - (token.unterminated ? 1 : 2));
    QString value;
    value.reserve(inner.size());
    for (qsizetype k = 0; k < inner.size(); ++k) {
        value += inner[k];
        if (inner[k] == QLatin1Char('\'') && k + 1 < inner.size() && inner[k + 1] == QLatin1Char('\''))
            ++k;
    }
    return value;
}

} // namespace sql_lex
