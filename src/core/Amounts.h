#pragma once

#include <QString>

#include <cstdint>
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
// Raw amount text to a whole number: ".00" anywhere drops the last three characters, then halves go
// to the even neighbour. Throws ConversionError.
std::int64_t AmountToInt(const QString& text);
