#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// A small pull scanner over the bytes of one XML part, for the sheet and the shared strings, which
// may run to tens of megabytes: several times faster than QXmlStreamReader because it allocates
// nothing for tags and attributes. It reads what Excel and the libraries that write .xlsx produce
// (UTF-8, namespace prefixes, the predefined and numeric entities, CDATA) and does not check
// well-formedness beyond what it needs; a cut-off part is caught by the zip's checksum.
class XmlScan
{
public:
    enum class Token { Start, End, Text, Eof };

    explicit XmlScan(const QByteArray& bytes);

    // Throws std::runtime_error on a tag that never ends.
    Token next();

    // Of the last Start or End: the local name (without a prefix).
    std::string_view name() const { return m_name; }
    // Of the last Start: whether it closed itself ("<v/>").
    bool selfClosing() const { return m_selfClosing; }
    // Of the last Start: the raw value of an attribute by its local name; empty when absent.
    std::string_view attribute(std::string_view localName) const;
    // Each attribute of the last Start in turn: (local name, raw value).
    template <typename Fn>
    void attributes(Fn&& fn) const
    {
        size_t at = 0;
        std::string_view name, value;
        while (nextAttribute(at, name, value))
            fn(name, value);
    }
    // Of the last Text: its characters with the entities resolved.
    QString text() const;
    // The text up to the end of the element just started (an empty element gives an empty text).
    QString elementText();
    // The same as raw bytes when it is one plain run of text (no entity, no CDATA, no child), as the
    // value of a number or a shared-string cell always is: no string is made. False otherwise, and
    // the element is then read by elementText into `text`.
    bool elementRaw(std::string_view& raw, QString& text);

private:
    bool nextAttribute(size_t& at, std::string_view& name, std::string_view& value) const;

    const char* m_p;
    const char* m_end;
    std::string_view m_name;
    std::string_view m_attributes;
    std::string_view m_text;
    bool m_cdata = false;
    bool m_selfClosing = false;
};

inline bool operator==(std::string_view a, const char* b) { return a == std::string_view(b); }
