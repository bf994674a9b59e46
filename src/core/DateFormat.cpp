/*
 * Converts dates and time stamps to text and dates back from text, with the patterns shared in
 * date_format.
 */
#include "core/DateFormat.h"

QString FormatDate(const QDate& date)
{
    return date.toString(QLatin1String(date_format::Date));
}

QString FormatTimestamp(const QDateTime& when)
{
    return when.toString(QLatin1String(date_format::Timestamp));
}

QDate ParseDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), QLatin1String(date_format::Date));
}
