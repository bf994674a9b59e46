/*
 * Joins a zero-padded, 24-hour timestamp in square brackets to a message.
 */
#include "core/LogLine.h"

QString FormatLogLine(const QDateTime& when, const QString& message)
{
    return QLatin1Char('[') + when.toString(QStringLiteral("yyyy MM dd HH:mm:ss")) + QStringLiteral("] ") + message;
}
