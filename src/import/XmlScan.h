#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

class QIODevice;

// A small pull scanner over one XML part, for the sheet and the shared strings, which may run to
// hundreds of megabytes: several times faster than QXmlStreamReader because it allocates nothing for
// tags and attributes, and it reads the part as a stream through a window of a few megabytes, so the
// part never sits in memory whole. It reads what Excel and the libraries that write .xlsx produce
// (UTF-8, namespace prefixes, the predefined and numeric entities, CDATA) and does not check
// well-formedness beyond what it needs; a cut-off part is caught by the zip's checksum. Line ends in
// text are normalised as XML 1.0 says (CR LF and a lone CR read as LF; &#13; stays a CR).
class XmlScan
{
public:
    enum class Token { Start, End, Text, Eof };

    // Reads from device as it goes (the device must outlive the scanner). A single tag or run of text
    // longer than maxToken bytes is refused.
    explicit XmlScan(QIODevice* device, qint64 maxToken = kDefaultMaxToken);
    // The same over bytes held in memory.
    explicit XmlScan(const QByteArray& bytes);
    ~XmlScan();
    XmlScan(const XmlScan&) = delete;
    XmlScan& operator=(const XmlScan&) = delete;

    static constexpr qint64 kDefaultMaxToken = qint64(16) << 20;

    // Throws std::runtime_error on a tag that never ends, a token beyond the limit or a device error.
    // The views below stay valid until the next call.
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
    // The same as raw bytes when it is one plain run of text (no entity, no CDATA, no child, no CR),
    // as the value of a number or a shared-string cell always is: no string is made. False otherwise,
    // and the element is then read by elementText into `text`. `raw` stays valid until the next call.
    bool elementRaw(std::string_view& raw, QString& text);

private:
    bool nextAttribute(size_t& at, std::string_view& name, std::string_view& value) const;
    // Reads more of the device into the window, keeping the bytes from the current token (or the
    // mark) on; false at the end of the device.
    bool fill();
    const char* begin() const { return m_buf.constData(); }
    const char* end() const { return m_buf.constData() + m_buf.size(); }

    QIODevice* m_device = nullptr;
    qint64 m_maxToken;
    QByteArray m_buf;
    qsizetype m_pos = 0;       // where the next token starts, in m_buf
    qsizetype m_mark = -1;     // bytes from here on are kept by fill() (elementRaw's rewind point)
    qint64 m_base = 0;         // the stream offset of m_buf[0]
    bool m_eof = false;
    bool m_started = false;
    std::string_view m_name;
    std::string_view m_attributes;
    std::string_view m_text;
    bool m_cdata = false;
    bool m_selfClosing = false;
};

inline bool operator==(std::string_view a, const char* b) { return a == std::string_view(b); }
