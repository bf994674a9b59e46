#pragma once

#include <QString>
#include <QStringView>

#include <string_view>
#include <vector>

// Firebird's SQL text cut into pieces the way its own parser cuts it, so that nothing inside a
// comment, a quoted text or a quoted name is ever taken for a keyword or a "?" marker. Works on
// QString text and on the code page 949 bytes sent to the server alike: every character that decides
// a piece is ASCII, and no code page 949 trail byte is one of them.
namespace sql_lex {

enum class Kind {
    Blank,         // spaces, tabs, line breaks (every character up to U+0020)
    LineComment,   // "--" up to the line break, which is not part of it
    BlockComment,  // "/* ... */", not nested
    Text,          // '...' with '' for a quote inside (also the text part of X'..' and _charset'..')
    AltText,       // q'x...x': any delimiter; ( [ { < close with ) ] } >
    QuotedName,    // "..." with "" for a quote inside
    Word,          // letters, digits, _ and $ (and any non-ASCII character)
    Parameter,     // "?": a value bound by position
    Symbol,        // any other single character
};

struct Token
{
    Kind kind;
    qsizetype begin;  // [begin, end) in the text
    qsizetype end;
    // A comment, text or name that runs to the end of the text without its closing mark.
    bool unterminated = false;
};

// The pieces cover the text from its start to its end, in order, without gaps or overlaps.
std::vector<Token> Tokenize(QStringView sql);
std::vector<Token> Tokenize(std::string_view sql);

inline bool IsQuoted(Kind k) { return k == Kind::Text || k == Kind::AltText || k == Kind::QuotedName; }
inline bool IsComment(Kind k) { return k == Kind::LineComment || k == Kind::BlockComment; }

// The value of a Text or AltText token: quotes taken off, '' read as one quote.
QString TextValue(QStringView sql, const Token& token);

} // namespace sql_lex
