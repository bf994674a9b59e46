#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The reply of the road-name address search: an XML document whose root holds one "newAddressList"
// child per address found, among other children (the reply header).
namespace postal {

struct FoundAddress
{
    QString zipCode;
    QString roadAddress;
    QString lotAddress;  // 지번주소
};

struct SearchReply
{
    // One entry per child element of the root, in document order; empty for children that are not
    // "newAddressList".
    std::vector<std::optional<FoundAddress>> children;
    // Set when the text is not a well-formed XML document: the XML reader's message. The children
    // then mean nothing.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

SearchReply ParseSearchReply(const QByteArray& xml);

} // namespace postal
