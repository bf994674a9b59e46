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
