#pragma once

#include <QByteArray>
#include <QString>

// A Windows profile (INI) file read and written the way GetPrivateProfileString and
// WritePrivateProfileString do it: section and key names match without regard to case, names and
// values lose their surrounding blanks, a value loses one pair of enclosing quotes. The store
// product's files are code page 949 text; a write changes only the line of its key, so comments,
// order and the line-end style of the rest of the file survive (QSettings would rewrite it all).
class ProfileFile
{
public:
    // Windows fills a 255-character buffer, terminator included.
    static constexpr int kWindowsValueLength = 254;

    explicit ProfileFile(QString path);

    // The value of the key, cut to maxLength characters, or fallback when the file, the section or
    // the key is missing. A key present with nothing after "=" gives an empty text.
    QString read(const QString& section, const QString& key, const QString& fallback,
                 int maxLength = kWindowsValueLength) const;

    // Replaces the key's line in place, or adds the key at the end of its section, or adds the
    // section at the end of the file (creating the file). False when the names are unusable (empty,
    // line breaks) or the file cannot be written.
    bool write(const QString& section, const QString& key, const QString& value) const;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};
