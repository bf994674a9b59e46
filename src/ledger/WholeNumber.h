#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A whole amount typed into a box or shown in a ledger cell: blanks around it and grouping commas
// are ignored, an empty text is 0; anything else that is not an optional sign followed by digits
// (a lone "-" while the user is still typing, "12.5", "abc") has no value.
std::optional<std::int64_t> WholeNumber(const QString& text);
// A text of that form whose value lies beyond 64 bits ("99999999999999999999"): too large rather
// than not a number.
bool WholeNumberBeyond64Bits(const QString& text);
