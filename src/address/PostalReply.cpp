#include "address/PostalReply.h"

#include "address/AddressTexts.h"
#include "core/Cp949.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace postal {

namespace {

QString readerError(const QXmlStreamReader& xml)
{
    return address_text::replyXmlFault(xml.errorString(), xml.lineNumber(), xml.columnNumber());
}

// Printable ASCII only: a name from outside is shown in a message.
QString shownName(const QString& name)
{
    QString out;
    for (const QChar c : name.left(40))
        out += (c.unicode() > 0x20 && c.unicode() < 0x7f) ? c : QLatin1Char('?');
    return out;
}

QString normalized(const QString& label)
{
    QString out;
    for (const QChar c : label)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

bool isCp949(const QString& label)
{
    static const QStringList names{
        QStringLiteral("euckr"),       QStringLiteral("cseuckr"),     QStringLiteral("cp949"),
        QStringLiteral("windows949"),  QStringLiteral("xwindows949"), QStringLiteral("ms949"),
        QStringLiteral("uhc"),         QStringLiteral("ksc56011987"), QStringLiteral("ksc5601"),
        QStringLiteral("ksc56011989"), QStringLiteral("korean"),      QStringLiteral("csksc56011987"),
        QStringLiteral("isoir149"),
    };
    return names.contains(normalized(label));
}

bool isUtf8(const QString& label) { return normalized(label) == QLatin1String("utf8"); }

QString headerCharset(const QByteArray& contentType)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]*)"), QRegularExpression::CaseInsensitiveOption);
    return charset.match(QString::fromLatin1(contentType)).captured(1);
}

// The encoding named in the XML declaration at the very start (ASCII-compatible encodings only).
QString declaredEncoding(const QByteArray& body)
{
    if (!body.startsWith("<?xml"))
        return {};
    const qsizetype end = body.indexOf("?>");
    if (end < 0 || end > 512)
        return {};
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    return encoding.match(QString::fromLatin1(body.left(end))).captured(1);
}

bool hasBom(const QByteArray& body)
{
    return body.startsWith("\xEF\xBB\xBF") || body.startsWith("\xFE\xFF") || body.startsWith("\xFF\xFE");
}

// Decoded to text here, the declaration must not make the reader decode it again.
QString withUtf8Declaration(QString text)
{
    static const QRegularExpression encoding(QStringLiteral("^(<\\?xml[^>]*?encoding\\s*=\\s*[\"'])[^\"']*([\"'])"));
    return text.replace(encoding, QStringLiteral("\\1UTF-8\\2"));
}

// The document as the reader gets it: the bytes as they are (UTF-8 or UTF-16 it tells apart itself,
// and whatever its declaration names), or text we decoded. Empty with `error` set when it cannot be read.
struct Input
{
    std::optional<QString> text;
    QString error;
};

Input decodeFor(const QByteArray& body, const QByteArray& contentType)
{
    if (hasBom(body))
        return {};
    const QString declared = declaredEncoding(body);
    QString label = headerCharset(contentType);
    if (!label.isEmpty() && isUtf8(label) && isCp949(declared)) {
        // A server that labels every reply UTF-8: the document's own declaration decides when the
        // bytes are not UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString asUtf8 = utf8.decode(body);
        if (utf8.hasError() || asUtf8.isNull())
            label = declared;
    }
    if (label.isEmpty())
        label = declared;
    if (label.isEmpty())
        return {};
    if (isCp949(label))
        return {withUtf8Declaration(cp949::decode(body)), {}};
    QStringDecoder decoder(label.toLatin1().constData());
    if (!decoder.isValid())
        return {std::nullopt, address_text::replyUnknownEncoding(shownName(label))};
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return {std::nullopt, address_text::replyNotInItsEncoding(shownName(label))};
    return {withUtf8Declaration(std::move(text)), {}};
}

} // namespace

SearchReply ParseSearchReply(const QByteArray& body, const QByteArray& contentType)
{
    SearchReply reply;
    const Input input = decodeFor(body, contentType);
    if (!input.error.isEmpty()) {
        reply.error = input.error;
        return reply;
    }
    QXmlStreamReader xml = input.text ? QXmlStreamReader(*input.text) : QXmlStreamReader(body);

    // One loop over the whole document. Depth 1 is the root, 2 its children, 3 the fields of an
    // address; the text of a field includes that of any elements inside it.
    int depth = 0;
    bool sawRoot = false;
    bool inAddress = false;
    int field = -1;
    FoundAddress found;
    QString* fields[] = {&found.zipCode, &found.roadAddress, &found.lotAddress};
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > MaxDepth) {
                reply.children.clear();
                reply.error = address_text::replyTooDeep(MaxDepth);
                return reply;
            }
            sawRoot = true;
            if (depth == 2) {
                inAddress = xml.name() == QLatin1String("newAddressList");
                field = -1;
                found = {};
                reply.children.emplace_back();
            } else if (depth == 3 && inAddress) {
                ++field;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2 && inAddress) {
                reply.children.back() = found;
                inAddress = false;
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (inAddress && depth >= 3 && field >= 0 && field < 3)
                *fields[field] += xml.text();
            break;
        default:
            break;
        }
    }
    // The whole document must be well-formed: a reply cut short is not a reply.
    if (xml.hasError()) {
        reply.children.clear();
        reply.error = readerError(xml);
    } else if (!sawRoot) {
        reply.error = address_text::replyEmpty();
    }
    return reply;
}

} // namespace postal
