#pragma once

#include "core/Amounts.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Captions and messages of the SQL tidier, in one place.
namespace sqlpanel_text {

inline QString caption() { return QStringLiteral("SQL 정리기"); }
inline QString paste() { return QStringLiteral("붙이기"); }
inline QString squeeze() { return QStringLiteral("공백없애기"); }
inline QString copy() { return QStringLiteral("복사하기"); }
inline QString run() { return QStringLiteral("실행"); }

inline QString updateWithoutWhere() { return QStringLiteral("WHERE 없는 UPDATE: 테이블의 모든 행이 바뀝니다."); }
inline QString deleteWithoutWhere() { return QStringLiteral("WHERE 없는 DELETE: 테이블의 모든 행이 지워집니다."); }
inline QString dropsSomething() { return QStringLiteral("DROP: 데이터베이스에서 개체를 지웁니다."); }
inline QString askBeforeRunning(const QStringList& dangers)
{
    return dangers.join(QLatin1Char('\n')) + QStringLiteral("\n\n그래도 실행할까요?");
}

inline QString refused(const QString& reason) { return QStringLiteral("실행 실패: ") + reason; }

// After a select: the count, and how many of them the grid shows when it cannot show them all.
inline QString rowsRead(std::int64_t total, int shown)
{
    QString text = FormatAmount(total) + QStringLiteral("행");
    if (shown < total)
        text += QStringLiteral(" (처음 ") + FormatAmount(std::int64_t{shown}) + QStringLiteral("행 표시)");
    return text;
}
// After a writing statement.
inline QString rowsChanged(std::int64_t count) { return FormatAmount(count) + QStringLiteral("행 변경"); }

} // namespace sqlpanel_text
