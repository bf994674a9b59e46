#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

// The store databases hold Korean text as code page 949 bytes in columns that Firebird takes for
// ISO8859_1 or NONE. The data module converts at its edge, and only there.
namespace cp949 {

// Bytes the code page cannot read (a lead byte without its trail, an unmapped pair) come back as
// U+FFFD, never dropped, so a damaged name still shows that something is there.
QString decode(const std::string& bytes);
QString decode(const QByteArray& bytes);

// Lenient: a character the code page lacks becomes "?" or vanishes. For files and texts where a
// lossy copy is acceptable; what goes to the database takes encodeStrict.
std::string encode(const QString& text);

// Thrown by encodeStrict; message() is the Korean text for the user, naming the character.
class Unencodable : public std::runtime_error
{
public:
    explicit Unencodable(char32_t character);
    char32_t character() const { return m_character; }
    QString message() const;

private:
    char32_t m_character;
};

// The bytes of text, or Unencodable for its first character the code page cannot hold.
std::string encodeStrict(const QString& text);
// The first character (code point; a lone surrogate as itself) that does not survive the code page.
std::optional<char32_t> firstUnencodable(const QString& text);
// The one place of the text that tells the user a character cannot be stored.
QString unencodableMessage(char32_t c);
// Removes the format characters (Unicode category Cf: zero-width space, joiners, byte order mark,
// direction marks, soft hyphen, ...) that a paste brings along unseen.
QString stripInvisible(const QString& text);

// Typed search text made fit to bind: invisible characters removed, blanks trimmed. refusal is set,
// and the search must not run, when the text held only invisible characters or, for a database that
// stores code page 949 (Firebird; SQL Server keeps Unicode), holds a character the code page lacks.
// Text that was blank stays empty without a refusal: what blank means is the caller's rule.
struct SearchText
{
    QString text;
    QString refusal;
};
SearchText searchText(const QString& typed, bool codePage949);

} // namespace cp949
