#include "import/CellText.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace cell_text {

QString number(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString dateFromSerial(double serial, bool date1904)
{
    long long days = static_cast<long long>(std::floor(serial));
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Excel counts 1900-02-29, which never was: serial 60 is that day, later serials are one
        // day ahead of the calendar.
        if (days >= 61)
            date = QDate(1899, 12, 30).addDays(days);
        else if (days == 60)
            return QStringLiteral("1900-02-29");
        else
            date = QDate(1899, 12, 31).addDays(days);
    }
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : number(serial);
}

bool isDateFormat(int numFmtId, const QString& formatCode)
{
    // 18-21 and 45-47 are times of day, not dates.
    if ((numFmtId >= 14 && numFmtId <= 17) || numFmtId == 22)
        return true;
    if (formatCode.isEmpty())
        return false;
    // Only the first section (positive numbers) decides.
    bool inQuotes = false;
    int bracket = 0;
    bool dayOrYear = false, month = false, clock = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"'))
                inQuotes = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;  // the next character is shown or padded, not a code
        } else if (c == QLatin1Char('[')) {
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0) {
            if (c == QLatin1Char(';'))
                break;
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('y'))
                dayOrYear = true;
            else if (l == QLatin1Char('m'))
                month = true;
            else if (l == QLatin1Char('h') || l == QLatin1Char('s'))
                clock = true;
        }
    }
    // "m" next to hours or seconds means minutes.
    return dayOrYear || (month && !clock);
}

} // namespace cell_text
