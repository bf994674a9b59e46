#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text of a Windows profile (INI) file, parsed once: it answers any number of reads, takes
// changes, and gives back the file's bytes. The rules are those of GetPrivateProfileString and
// WritePrivateProfileString: section and key names match without regard to case, names and values
// lose their surrounding blanks, a value loses one pair of enclosing quotes, only the first section of
// a name counts. A change touches only the line of its key, so comments, order, line ends and the
// encoding of the rest survive byte for byte (QSettings would rewrite it all).
//
// The encoding comes from the byte order mark, as Windows keeps it: UTF-16 LE (FF FE), UTF-16 BE
// (FE FF), UTF-8 (EF BB BF); without one the store product's code page 949.
class ProfileDocument
{
public:
    // Windows fills a 255-character buffer, terminator included.
    static constexpr int kWindowsValueLength = 254;

    enum class Encoding { Cp949, Utf8Bom, Utf16Le, Utf16Be };

    // What a missing file is: no lines, code page 949, Windows line ends once written.
    ProfileDocument() = default;

    // Never fails. Bytes that break the encoding their byte order mark names make error() say so;
    // such a document still answers reads (the broken places read as U+FFFD) but takes no change,
    // and toBytes() gives the parsed bytes back untouched.
    static ProfileDocument parse(const QByteArray& bytes);

    Encoding encoding() const { return m_encoding; }
    // Empty when the bytes decoded cleanly; otherwise why they did not.
    const QString& error() const { return m_error; }

    // The value of the key, cut to maxLength characters, or fallback when the section or the key is
    // missing. A key present with nothing after "=" gives an empty text.
    QString value(const QString& section, const QString& key, const QString& fallback,
                  int maxLength = kWindowsValueLength) const;

    // Replaces the key's line in place, or adds the key after the last entry of its section, or adds
    // the section at the end. False, and nothing changed, when the names are unusable (empty, line
    // breaks, "=" in the key), when a UTF file would get a text that is not Unicode (a lone
    // surrogate), or when error() is set.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // Whether the key is there (with any value, empty included) in the section that counts.
    bool contains(const QString& section, const QString& key) const;

    // Takes the key's lines out of every section of that name (a secret moved elsewhere must leave
    // no copy behind, not even in a second section that Windows would not read); every other line
    // stays byte for byte. The number of lines taken out; 0 when error() is set.
    int removeKey(const QString& section, const QString& key);

    // The file's bytes: its byte order mark, then every line in the file's encoding with its own line
    // end. Unchanged, a document gives exactly the bytes it was parsed from.
    QByteArray toBytes() const;

    // The decoded lines, without their line ends.
    QStringList lines() const;

    // How many documents this process has parsed: lets a test show that a caller reads a file once.
    static quint64 parseCount();

private:
    enum class Kind { Other, Blank, Header, Pair };
    struct Line
    {
        QString text;      // decoded
        QByteArray raw;    // code page 949 only: the bytes as stored, written back as they were
        QString end;       // "\r\n", "\n", or empty on a last line without one
        Kind kind = Kind::Other;
        QString name;      // of the section (Header) or of the key (Pair)
        qsizetype valueFrom = 0;  // Pair: the value, blanks trimmed, within text
        qsizetype valueTo = 0;
    };

    Line makeLine(const QString& text, const QString& end) const;
    // Gives the last line a line end if it has none, before a line goes after it.
    void closeLastLine(const QString& eol);
    static void classify(Line& line);

    Encoding m_encoding = Encoding::Cp949;
    QList<Line> m_lines;
    QString m_error;
    QByteArray m_undecoded;  // the parsed bytes, kept only when error() is set
};

// A profile file on disk, read and written through ProfileDocument. Every call reads the file anew,
// so an edit made meanwhile by the store product counts.
class ProfileFile
{
public:
    static constexpr int kWindowsValueLength = ProfileDocument::kWindowsValueLength;

    explicit ProfileFile(QString path);

    // The value of the key, or fallback when the file, the section or the key is missing (see
    // ProfileDocument::value). One read of the file per call: for many keys, load() once.
    QString read(const QString& section, const QString& key, const QString& fallback,
                 int maxLength = kWindowsValueLength) const;

    // Sets one key (see ProfileDocument::setValue), in the file's own encoding; a missing file is
    // created. False, and why in *error, when the names are unusable, the file cannot be read or
    // decoded (it is then left as it is), or it cannot be written.
    bool write(const QString& section, const QString& key, const QString& value, QString* error = nullptr) const;

    // The whole file parsed once: an empty document when the file is missing; nullopt, and why in
    // *error, when it is there but cannot be read. A document that did not decode comes back with
    // its error() set.
    std::optional<ProfileDocument> load(QString* error = nullptr) const;

    // Who may read a file written by save(): OwnerOnly gives it owner-only permissions before the
    // first byte is written (for secrets); Keep leaves the file's own (a new one: the default).
    enum class Access { Keep, OwnerOnly };

    // Writes the document aside and renames it into place, so a failure halfway never leaves a
    // cut-off file. Refuses a document whose error() is set.
    bool save(const ProfileDocument& document, QString* error = nullptr, Access access = Access::Keep) const;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};
