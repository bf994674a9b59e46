#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

// Money travels as text in the grids and boxes. These fix how every tab formats and parses it.
// Amounts are computed in 64 bits: a wholesale partner's running total can pass 2^31 won.

// A text that is not a number, as the platform's conversion error reports it.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString& text)
        : std::runtime_error(QStringLiteral("'%1' is not a valid number").arg(text).toStdString()), m_text(text) {}
    // The same error with its own wording (for example "'Null' is not a valid integer value").
    ConversionError(const QString& text, const QString& message)
        : std::runtime_error(message.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }
private:
    QString m_text;
};

// Every comma removed; "0" when nothing is left.
QString StripCommas(const QString& text);
// Raw amount text ("1234567", "1234567.00", "12.5") to "1,234,567"; halves away from zero. Throws
// ConversionError for a text that is not a number (grouping commas included).
QString FormatAmount(const QString& text);
QString FormatAmount(std::int64_t value);
// The whole number FormatAmount(text) shows (halves away from zero). Throws ConversionError.
std::int64_t AmountShown(const QString& text);
// Raw amount text to a whole number: ".00" anywhere drops the last three characters, then halves go
// to the even neighbour. Throws ConversionError.
std::int64_t AmountToInt(const QString& text);

// An amount computation whose exact result does not fit in 64 bits. The message is for the user.
class AmountOverflow : public std::overflow_error
{
public:
    AmountOverflow();
    explicit AmountOverflow(const QString& message) : std::overflow_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

// Exact 64-bit arithmetic for running balances and sums: the result, or AmountOverflow where plain
// arithmetic would wrap (or be undefined) and hand a wrong amount to a grid or the database.
namespace amount_detail {
inline bool add(std::int64_t a, std::int64_t b, std::int64_t& out)
{
#if defined(__GNUC__) || defined(__clang__)
    return !__builtin_add_overflow(a, b, &out);
#else
    if ((b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) ||
        (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b))
        return false;
    out = a + b;
    return true;
#endif
}
inline bool sub(std::int64_t a, std::int64_t b, std::int64_t& out)
{
#if defined(__GNUC__) || defined(__clang__)
    return !__builtin_sub_overflow(a, b, &out);
#else
    if ((b < 0 && a > std::numeric_limits<std::int64_t>::max() + b) ||
        (b > 0 && a < std::numeric_limits<std::int64_t>::min() + b))
        return false;
    out = a - b;
    return true;
#endif
}
inline bool mul(std::int64_t a, std::int64_t b, std::int64_t& out)
{
#if defined(__GNUC__) || defined(__clang__)
    return !__builtin_mul_overflow(a, b, &out);
#else
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    if (a == 0 || b == 0) {
        out = 0;
        return true;
    }
    if ((a == -1 && b == min) || (b == -1 && a == min))
        return false;
    if (a > 0 ? (b > 0 ? a > max / b : b < min / a) : (b > 0 ? a < min / b : a < max / b))
        return false;
    out = a * b;
    return true;
#endif
}
} // namespace amount_detail

inline std::int64_t CheckedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t out;
    if (!amount_detail::add(a, b, out))
        throw AmountOverflow();
    return out;
}
inline std::int64_t CheckedSub(std::int64_t a, std::int64_t b)
{
    std::int64_t out;
    if (!amount_detail::sub(a, b, out))
        throw AmountOverflow();
    return out;
}
inline std::int64_t CheckedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t out;
    if (!amount_detail::mul(a, b, out))
        throw AmountOverflow();
    return out;
}
// The magnitude; the most negative value has none in 64 bits.
inline std::int64_t CheckedAbs(std::int64_t a)
{
    if (a == std::numeric_limits<std::int64_t>::min())
        throw AmountOverflow();
    return a < 0 ? -a : a;
}

// What a column holds, in whole won of either sign.
//
// A store database's smallest amount columns are NUMERIC(15,2): 9,999,999,999,999 whole won. That is
// the bound wherever a column's own cannot be learnt (a catalogue that cannot be read).
inline constexpr std::int64_t kFallbackAmountLimit = 9'999'999'999'999;
// NUMERIC(precision, scale) kept in an integer of at most `storageMax` (the scaled value, amount ×
// 10^scale, is what the database library binds and the server stores; Firebird does not enforce the
// declared precision, so both bounds count). A precision of 0 means undeclared: the storage alone
// decides. nullopt for a negative precision or scale.
std::optional<std::int64_t> NumericWholeLimit(int precision, int scale,
                                              std::int64_t storageMax = std::numeric_limits<std::int64_t>::max());
// Whether `value` lies within ±limit.
inline bool FitsLimit(std::int64_t value, std::int64_t limit)
{
    return value >= -limit && value <= limit;
}
