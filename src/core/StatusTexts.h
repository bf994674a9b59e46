#pragma once

#include "core/DbErrorText.h"

#include <QDir>
#include <QString>

// Texts the tabs show on the status line and in their pickers, in one place.
namespace status_text {

// A search or lookup the database refused, or a text it cannot take: short, on one line, a common
// refusal told in Korean first.
inline QString searchFailed(QString reason)
{
    return QStringLiteral("조회 실패: ") + db_error_text::ForLine(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}
inline QString nothingFound() { return QStringLiteral("찾는 자료가 없습니다"); }
inline QString exported(const QString& path)
{
    return QStringLiteral("엑셀로 저장했습니다: ") + QDir::toNativeSeparators(path);
}
inline QString exportFailed(QString reason) { return reason.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed(); }
// The picker's line over its rows.
inline QString partnerPickerCaption() { return QStringLiteral("거래처 선택"); }
inline QString conditionLabel(const QString& text) { return QStringLiteral("[검색조건: ") + text + QLatin1Char(']'); }
// A chosen partner in its name box: "(code)name".
inline QString partnerBox(const QString& code, const QString& name) { return QLatin1Char('(') + code + QLatin1Char(')') + name; }

} // namespace status_text
