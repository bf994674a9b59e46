#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// The store databases hold Korean text as code page 949 bytes in columns that Firebird takes for
// ISO8859_1 or NONE. The data module converts at its edge, and only there.
namespace cp949 {

QString decode(const std::string& bytes);
QString decode(const QByteArray& bytes);
std::string encode(const QString& text);

} // namespace cp949
