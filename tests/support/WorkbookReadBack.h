#pragma once

#include <QJsonObject>
#include <QString>

// Reads a workbook back the way another program would: openpyxl, from Debian's python3-openpyxl.
// The first sheet as JSON: "sheets" (names), "freeze", "filter", "merged" (ranges like "A1:C1"),
// "cells" (rows of {"v" value, "t" type, "f" number format, "date"}), "widths" and "hidden" by
// column letter. Empty when the file cannot be read (the reason goes to the test log).
QJsonObject readWorkbookBack(const QString& path);
