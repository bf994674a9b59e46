/*
 * Reads whole numbers from typed text and tells a number that is too large from text that is no
 * number.
 */
#include "ledger/WholeNumber.h"

#include "core/Amounts.h"

std::optional<std::int64_t> WholeNumber(const QString& text)
{
    const QString digits = StripCommas(text.trimmed());
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

bool WholeNumberBeyond64Bits(const QString& text)
{
    const QString digits = StripCommas(text.trimmed());
    qsizetype i = digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')) ? 1 : 0;
    // An empty text or a lone sign has no digits to judge.
    if (i == digits.size())
        return false;
    for (; i < digits.size(); ++i) {
        if (digits[i] < QLatin1Char('0') || digits[i] > QLatin1Char('9'))
            return false;
    }
    // Only digits are left after the optional sign, so a failed conversion can only mean overflow.
    return !WholeNumber(text);
}
