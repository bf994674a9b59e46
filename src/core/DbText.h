#pragma once

#include <QString>

// The texts of the connection failures, in one place.
namespace db_text {
QString connectionLost();
QString notOpen(const QString& linkName);
QString connectTimeout(const QString& server, int seconds);
QString valueNotCarried(const QString& what);
} // namespace db_text
