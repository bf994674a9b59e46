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
    // Set when the text is not a well-formed XML document, is nested deeper than MaxDepth or is in an
    // encoding that cannot be read: the reason. The children then mean nothing.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Elements nested deeper than this (the root counting as 1) make the reply unreadable. The reply is
// read in one loop, never by recursion, whatever its depth.
inline constexpr int MaxDepth = 32;

// `contentType` is the reply's Content-Type header: its charset, when there is one, names the
// encoding before the XML declaration does. Code page 949 under any of its names (EUC-KR, CP949,
// KS_C_5601-1987, ...) is read by our own converter, which also knows the extended syllables.
SearchReply ParseSearchReply(const QByteArray& body, const QByteArray& contentType = {});

} // namespace postal
