#pragma once

#include <QString>

// The captions of the buttons every tab and dialog has, in one place.
namespace button_text {

inline QString search() { return QStringLiteral("조  회"); }
inline QString toExcel() { return QStringLiteral("엑셀로"); }
inline QString stop() { return QStringLiteral("중지"); }
inline QString close() { return QStringLiteral("닫기"); }

} // namespace button_text
