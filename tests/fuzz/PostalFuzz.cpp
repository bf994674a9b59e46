// The postal search's texts: the form encoding keeps only its characters, writes lower-case escapes
// and decodes back to the UTF-8 of its text; a masked text never shows the key (a key without "*",
// which the mask itself is made of); reading any reply is safe and gives the same answer twice.
#include "FuzzCheck.h"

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
            const QString masked = postal::MaskKey(text.mid(newline + 1) + key + QString::fromLatin1(postal::FormEncode(key)), key);
            FUZZ_CHECK(!masked.contains(key), show(key) + " stays in " + show(masked));
        }
    }

    const postal::SearchReply first = postal::ParseSearchReply(bytes);
    const postal::SearchReply second = postal::ParseSearchReply(bytes);
    FUZZ_CHECK(first.error == second.error && first.children.size() == second.children.size(), show(bytes));
    FUZZ_CHECK(first.ok() || first.children.empty(), show(bytes));
    return 0;
}
