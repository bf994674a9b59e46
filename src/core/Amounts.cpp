/*
 * Converts amounts between text and whole 64-bit numbers and works out the largest whole amount a
 * numeric column holds. Parsing goes through toWhole, which first tries the exact roundDecimal and
 * leaves what that declines to roundFloating, where unusable text ends in ConversionError.
 * AmountShown and AmountToInt differ in the rounding of halves and in the cut at ".00";
 * FormatAmount for text formats what AmountShown returns.
 */
#include "core/Amounts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// With AwayFromZero, 2.5 becomes 3 and -2.5 becomes -3; with ToEven, 2.5 becomes 2 and 3.5 becomes
// 4.
enum class Halves { AwayFromZero, ToEven };

// A plain decimal ("-1234", "1234.50", "1.", ".5", surrounding blanks allowed) rounded exactly in
// 64 bits; nullopt when the text is not of that form or too large.
std::optional<std::int64_t> roundDecimal(const QString& text, Halves halves)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    std::uint64_t whole = 0;
    int digits = 0;
    // isDigit also accepts digits of other scripts, whose codes minus '0' are not 0 to 9; the
    // bound of 128 keeps them out.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
        const unsigned d = t[i].unicode() - '0';
        if (whole > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
            return std::nullopt;
        whole = whole * 10 + d;
    }
    int firstFraction = 0;     // the digit that decides the rounding
    bool restNonZero = false;  // anything after it
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (int n = 0; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++n, ++digits) {
            const int d = t[i].unicode() - '0';
            if (n == 0)
                firstFraction = d;
            else if (d != 0)
                restNonZero = true;
        }
    }
    // Text without a digit or with something left over, such as "1E3" or "1,234", is not settled
    // here.
    if (digits == 0 || i != t.size())
        return std::nullopt;

    // The magnitude is rounded and the sign put back later. For ToEven an exact half moves only an
    // odd number: "2.5" stays 2, "2.51" gives 3.
    bool up = false;
    if (halves == Halves::AwayFromZero)
        up = firstFraction >= 5;
    else
        up = firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1));
    if (up)
        ++whole;

    // The negative side reaches one further, to 2^63, which has no positive 64-bit counterpart;
    // for that value the minimum is returned directly instead of negating.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (whole > limit)
        return std::nullopt;
    if (negative)
        return whole == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(whole);
    return static_cast<std::int64_t>(whole);
}

// Anything else a floating-point conversion takes ("1E3"); grouping commas are refused.
std::int64_t roundFloating(const QString& text, Halves halves)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    // 2^63 is the first double past the 64-bit range.
    if (!ok || !std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0)
        throw ConversionError(text);
    // nearbyint follows the current rounding mode, which is to the even neighbour by default.
    const double rounded = halves == Halves::AwayFromZero ? std::round(value) : std::nearbyint(value);
    return static_cast<std::int64_t>(rounded);
}

std::int64_t toWhole(const QString& text, Halves halves)
{
    if (std::optional<std::int64_t> exact = roundDecimal(text, halves))
        return *exact;
    return roundFloating(text, halves);
}

} // namespace

QString StripCommas(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(','));
    return out.isEmpty() ? QStringLiteral("0") : out;
}

QString FormatAmount(std::int64_t value)
{
    // Unsigned, so the most negative value has a magnitude too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: in 1234567 before the 2 and
        // the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString FormatAmount(const QString& text) { return FormatAmount(AmountShown(text)); }

std::int64_t AmountShown(const QString& text)
{
    return toWhole(text.isEmpty() ? QStringLiteral("0") : text, Halves::AwayFromZero);
}

std::int64_t AmountToInt(const QString& text)
{
    QString t = text.isEmpty() ? QStringLiteral("0") : text;
    // Database amounts come as "1500.00"; the cut is as blunt as it looks ("1.005" becomes "1.").
    if (t.contains(QLatin1String(".00")))
        t.chop(3);
    return toWhole(t, Halves::ToEven);
}

AmountOverflow::AmountOverflow()
    : AmountOverflow(QStringLiteral("금액 계산 결과가 처리할 수 있는 범위(±%1)를 벗어났습니다.")
                         .arg(FormatAmount(std::numeric_limits<std::int64_t>::max())))
{
}

std::optional<std::int64_t> NumericWholeLimit(int precision, int scale, std::int64_t storageMax)
{
    if (precision < 0 || scale < 0 || storageMax < 0)
        return std::nullopt;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // 10^n, or nullopt past 64 bits.
    auto power = [](int n) -> std::optional<std::int64_t> {
        std::int64_t p = 1;
        for (int i = 0; i < n; ++i) {
            if (!amount_detail::mul(p, 10, p))
                return std::nullopt;
        }
        return p;
    };
    // Declared: 10^(precision - scale) - 1 whole won.
    std::int64_t declared = max;
    // NUMERIC(15,2) leaves 13 whole digits, so 9,999,999,999,999. From 19 whole digits on the
    // power no longer fits, and the storage alone decides.
    if (precision > 0) {
        const int wholeDigits = precision - scale;
        if (wholeDigits <= 0)
            declared = 0;
        else if (const std::optional<std::int64_t> p = power(wholeDigits))
            declared = *p - 1;
    }
    // Stored: the scaled value must fit the integer.
    const std::optional<std::int64_t> factor = power(scale);
    // With scale 2 and a storage maximum of 2,147,483,647 this gives 21,474,836. A factor past 64
    // bits leaves room for no whole won, hence 0.
    const std::int64_t stored = factor ? storageMax / *factor : 0;
    return std::min(declared, stored);
}
