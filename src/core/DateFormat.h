#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The one date format of the program: dates are "yyyy-mm-dd" in queries, grids and date boxes, time
// stamps "yyyy-mm-dd hh:nn:ss". Everything that turns a date into text goes through here.
namespace date_format {
inline constexpr QChar Separator = u'-';
inline constexpr const char* Date = "yyyy-MM-dd";          // Qt notation
inline constexpr const char* Timestamp = "yyyy-MM-dd HH:mm:ss";
} // namespace date_format

QString FormatDate(const QDate& date);
QString FormatTimestamp(const QDateTime& when);
// The text of a date box back as a date; an invalid date when the text is not "yyyy-mm-dd".
QDate ParseDate(const QString& text);
