#pragma once

#include <QString>

// How the workbook readers turn stored cell values into the text Excel shows.
namespace cell_text {

// A number in the general format: a whole value without a fraction ("1550", "-3"), others with up to
// 15 significant digits as Excel keeps them ("0.3", "1234.5").
QString number(double value);
// A date cell's serial day number as "yyyy-mm-dd" (the 1900 date system, with Excel's phantom
// 1900-02-29 counted; the 1904 system when date1904). The time of day is dropped.
QString dateFromSerial(double serial, bool date1904 = false);
// Whether an Excel number format shows a date: the built-in date formats (14-17, 22) or a format
// code with day, month or year letters outside quotes, brackets and escapes.
bool isDateFormat(int numFmtId, const QString& formatCode);

} // namespace cell_text
