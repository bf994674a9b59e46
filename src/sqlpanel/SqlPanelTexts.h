#pragma once

#include "core/Amounts.h"
#include "core/DbErrorText.h"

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

// The dangers name what they touch, in words where the store's tables are known ("상품 재고
// BAS_PDSTOCK"); with nothing readable they speak of the table in general.
inline QString updateWithoutWhere(const QStringList& tables = {})
{
    return QStringLiteral("WHERE 없는 UPDATE: ") + (tables.isEmpty() ? QStringLiteral("테이블") : tables.join(QStringLiteral(", ")))
        + QStringLiteral("의 모든 행이 바뀝니다.");
}
inline QString deleteWithoutWhere(const QStringList& tables = {})
{
    return QStringLiteral("WHERE 없는 DELETE: ") + (tables.isEmpty() ? QStringLiteral("테이블") : tables.join(QStringLiteral(", ")))
        + QStringLiteral("의 모든 행이 지워집니다.");
}
inline QString dropsSomething(const QStringList& objects = {})
{
    if (objects.isEmpty())
        return QStringLiteral("DROP: 데이터베이스에서 개체를 지웁니다.");
    return QStringLiteral("DROP: ") + objects.join(QStringLiteral(", ")) + QStringLiteral("을(를) 데이터베이스에서 지웁니다.");
}
inline QString askBeforeRunning(const QStringList& dangers)
{
    return dangers.join(QLatin1Char('\n')) + QStringLiteral("\n\n그래도 실행할까요?");
}

// The result line under the text: a common refusal in Korean first, the server's words after it.
inline QString refused(const QString& reason) { return QStringLiteral("실행 실패: ") + db_error_text::ForLine(reason); }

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
