// Amount texts: formatting any whole number parses back to it, and any text either fails with
// ConversionError or gives a result that formats and parses back consistently.
#include "FuzzCheck.h"

#include "core/Amounts.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

using fuzzcheck::show;

namespace {

std::optional<std::int64_t> tryToInt(const QString& text)
{
    try {
        return AmountToInt(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<QString> tryFormat(const QString& text)
{
    try {
        return FormatAmount(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// "0", or digits grouped by three with no leading zero, after an optional minus.
bool wellGrouped(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(0|-?[1-9][0-9]{0,2}(,[0-9]{3})*)$"));
    return form.match(text).hasMatch();
}

void checkWhole(std::int64_t value)
{
    const QString formatted = FormatAmount(value);
    FUZZ_CHECK(wellGrouped(formatted), show(value) + " -> " + show(formatted));
    const QString plain = StripCommas(formatted);
    FUZZ_CHECK(AmountToInt(plain) == value, show(value) + " -> " + show(formatted));
    FUZZ_CHECK(FormatAmount(plain) == formatted, show(value) + " -> " + show(formatted));
    FUZZ_CHECK(AmountToInt(QString::number(value)) == value, show(value));
}

// Only the two roundings differ between the parsers, so one may fail alone only at the ends of the range.
bool atRangeEnd(std::int64_t value)
{
    return value >= std::numeric_limits<std::int64_t>::max() - 1 || value <= std::numeric_limits<std::int64_t>::min() + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= sizeof(std::int64_t)) {
        std::int64_t value;
        std::memcpy(&value, data, sizeof value);
        checkWhole(value);
    }

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QString stripped = StripCommas(text);
    FUZZ_CHECK(!stripped.isEmpty() && !stripped.contains(QLatin1Char(',')), show(text) + " -> " + show(stripped));
    FUZZ_CHECK(StripCommas(stripped) == stripped, show(text));
    if (!text.isEmpty() && !text.contains(QLatin1Char(',')))
        FUZZ_CHECK(stripped == text, show(text) + " -> " + show(stripped));

    const std::optional<std::int64_t> whole = tryToInt(text);
    const std::optional<QString> formatted = tryFormat(text);
    if (text.isEmpty()) {
        FUZZ_CHECK(whole == 0 && formatted == QStringLiteral("0"), show(text));
        return 0;
    }
    if (whole)
        checkWhole(*whole);
    std::optional<std::int64_t> formattedValue;
    if (formatted) {
        FUZZ_CHECK(wellGrouped(*formatted), show(text) + " -> " + show(*formatted));
        formattedValue = AmountToInt(StripCommas(*formatted));
        FUZZ_CHECK(FormatAmount(*formattedValue) == *formatted, show(text) + " -> " + show(*formatted));
    }

    // A plain whole number reads as Qt's own conversion reads it, or fails when that finds it out of range.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (wholeNumber.match(trimmed).hasMatch()) {
        bool inRange = false;
        const qlonglong expected = trimmed.toLongLong(&inRange);
        if (inRange) {
            FUZZ_CHECK(whole == expected && formattedValue == expected,
                       show(text) + ": AmountToInt " + show(whole.value_or(0)) + ", FormatAmount " + show(formatted.value_or(QString())));
        } else {
            FUZZ_CHECK(!whole && !formatted, show(text) + " is out of range but reads as " + show(whole.value_or(0)));
        }
    }

    // Without ".00" (which AmountToInt cuts off) both read the same number and differ by rounding only.
    if (text.contains(QLatin1String(".00")))
        return 0;
    if (whole && formattedValue) {
        const std::int64_t a = *whole;
        const std::int64_t b = *formattedValue;
        const bool close = (a >= b ? std::uint64_t(a) - std::uint64_t(b) : std::uint64_t(b) - std::uint64_t(a)) <= 1;
        FUZZ_CHECK(close, show(text) + ": AmountToInt " + show(a) + ", FormatAmount " + show(*formatted));
        const bool wholeNumberText = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        if (wholeNumberText)
            FUZZ_CHECK(a == b, show(text) + ": AmountToInt " + show(a) + ", FormatAmount " + show(*formatted));
    } else if (whole) {
        FUZZ_CHECK(atRangeEnd(*whole), show(text) + ": only AmountToInt reads it, as " + show(*whole));
    } else if (formattedValue) {
        FUZZ_CHECK(atRangeEnd(*formattedValue), show(text) + ": only FormatAmount reads it, as " + show(*formatted));
    }
    return 0;
}
