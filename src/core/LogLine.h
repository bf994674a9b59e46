#pragma once

#include <QDateTime>
#include <QString>

// One line of the main window's activity log: "[yyyy mm dd hh:nn:ss] " then the message.
QString FormatLogLine(const QDateTime& when, const QString& message);
