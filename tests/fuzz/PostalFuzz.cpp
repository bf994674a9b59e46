// The postal search's texts: the form encoding keeps only its characters, writes lower-case escapes
// and decodes back to the UTF-8 of its text; a masked text never shows the key (a key without "*",
// which the mask itself is made of) as typed or percent-encoded in any case; a safe text has no
// address with a query left; reading any reply is safe, gives the same answer twice, and a reply
// nested deeper than the bound (the input wrapped in more elements) is refused, never read by
// recursion.
#include "FuzzCheck.h"

#include "address/AddressTexts.h"
#include "address/PostalReply.h"
#include "address/PostalRequest.h"

#include <cstdint>

using fuzzcheck::show;

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;  // upper case is not what we write
}

bool keptCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || QByteArray("*@._-$!'()").contains(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    const QByteArray encoded = postal::FormEncode(text);
    QByteArray decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            FUZZ_CHECK(i + 2 < encoded.size(), show(text) + " encodes to " + show(encoded));
            const int hi = hexValue(encoded.at(i + 1));
            const int lo = hexValue(encoded.at(i + 2));
            FUZZ_CHECK(hi >= 0 && lo >= 0, show(text) + " encodes to " + show(encoded));
            decoded += char(hi * 16 + lo);
            i += 2;
        } else {
            FUZZ_CHECK(keptCharacter(c), show(text) + " encodes to " + show(encoded));
            decoded += c;
        }
    }
    FUZZ_CHECK(decoded == text.toUtf8(), show(text) + " encodes to " + show(encoded));

    // The first line is the key, the rest the text that may carry it.
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    if (newline > 0) {
        const QString key = text.left(newline);
        if (!key.contains(QLatin1Char('*'))) {
            const QString encoded = QString::fromLatin1(postal::FormEncode(key));
            const QString masked = postal::MaskKey(text.mid(newline + 1) + key + encoded + encoded.toUpper(), key);
            FUZZ_CHECK(!masked.contains(key), show(key) + " stays in " + show(masked));
            FUZZ_CHECK(encoded == key || !masked.contains(encoded, Qt::CaseInsensitive), show(key) + " stays in " + show(masked));
            const QString safe = postal::SafeText("http://h:1/p?ServiceKey=" + encoded + "&w=" + text.mid(newline + 1) + " x", key);
            FUZZ_CHECK(!safe.startsWith(QLatin1String("http://h:1/p?")) && !safe.contains(key), show(safe));
        }
    }

    const postal::SearchReply first = postal::ParseSearchReply(bytes);
    const postal::SearchReply second = postal::ParseSearchReply(bytes);
    FUZZ_CHECK(first.error == second.error && first.children.size() == second.children.size(), show(bytes));
    FUZZ_CHECK(first.ok() || first.children.empty(), show(bytes));
    // The same reply in a charset header changes nothing for plain ASCII, and never breaks the reader.
    const postal::SearchReply labelled = postal::ParseSearchReply(bytes, "text/xml; charset=EUC-KR");
    FUZZ_CHECK(labelled.ok() || labelled.children.empty(), show(bytes));

    // Wrapped deeper than the bound, any reply is refused before anything in it is read.
    if (size < 4096) {
        // As valid UTF-8: the reader would refuse broken bytes before it reads a single element.
        const QByteArray deep = QByteArray("<a>").repeated(postal::MaxDepth) + "<b>" + text.toUtf8();
        const postal::SearchReply refused = postal::ParseSearchReply(deep);
        FUZZ_CHECK(refused.children.empty(), show(bytes));
        FUZZ_CHECK(refused.error == address_text::replyTooDeep(postal::MaxDepth), show(bytes) + " gives " + show(refused.error));
    }
    return 0;
}
