// Code page 949: decoding any bytes is safe and both overloads agree; bytes that decode cleanly (no
// U+FFFD) encode back to themselves; text made of characters that survive the trip alone survives it
// as a whole, encoded as the concatenation of its characters.
#include "FuzzCheck.h"

#include "core/Cp949.h"

#include <array>
#include <cstdint>
#include <string>

using fuzzcheck::show;

namespace {

// Whether a single character survives encode then decode, found out once per character.
bool survives(char16_t c)
{
    static std::array<signed char, 0x10000> known{};
    signed char& k = known[c];
    if (k == 0) {
        const QString one(QChar{c});
        k = cp949::decode(cp949::encode(one)) == one ? 1 : -1;
    }
    return k > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string raw(bytes.constData(), size);

    const QString decoded = cp949::decode(bytes);
    FUZZ_CHECK(cp949::decode(raw) == decoded, show(bytes));
    if (!decoded.contains(QChar::ReplacementCharacter)) {
        const std::string again = cp949::encode(decoded);
        FUZZ_CHECK(again == raw, show(bytes) + " decodes to " + show(decoded) + ", encodes to " + show(again));
    }

    // The same bytes read as UTF-16 code units, keeping the characters that survive alone.
    QString text;
    std::string expected;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        if (QChar::isSurrogate(c) || c == QChar::ReplacementCharacter || !survives(c))
            continue;
        text += QChar{c};
        expected += cp949::encode(QString(QChar{c}));
    }
    const std::string encoded = cp949::encode(text);
    FUZZ_CHECK(encoded == expected, show(text) + " encodes to " + show(encoded) + ", its characters to " + show(expected));
    const QString back = cp949::decode(encoded);
    FUZZ_CHECK(back == text, show(text) + " comes back as " + show(back));
    return 0;
}
