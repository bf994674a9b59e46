#include "address/PostalReply.h"

#include <QXmlStreamReader>

namespace postal {
namespace {

QString readerError(const QXmlStreamReader& xml)
{
    return QStringLiteral("XML: %1 (%2행 %3열)").arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber());
}

// The first three child elements' texts; further ones belong to the postal service and are passed over.
FoundAddress readAddress(QXmlStreamReader& xml)
{
    FoundAddress found;
    QString* fields[] = {&found.zipCode, &found.roadAddress, &found.lotAddress};
    int n = 0;
    while (xml.readNextStartElement()) {
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (n < 3)
            *fields[n] = text;
        ++n;
    }
    return found;
}

} // namespace

SearchReply ParseSearchReply(const QByteArray& bytes)
{
    SearchReply reply;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement()) {
        reply.error = xml.hasError() ? readerError(xml) : QStringLiteral("XML: 문서에 요소가 없습니다");
        return reply;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("newAddressList")) {
            reply.children.emplace_back(readAddress(xml));
        } else {
            reply.children.emplace_back();
            xml.skipCurrentElement();
        }
    }
    // The rest of the document must be well-formed too: a reply cut short is not a reply.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        reply.children.clear();
        reply.error = readerError(xml);
    }
    return reply;
}

} // namespace postal
