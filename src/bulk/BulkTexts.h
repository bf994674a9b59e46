/*
 * Builds the wording the bulk change shows, from fixed captions to sentences with counts in them.
 * Each function returns a new QString and keeps no state; the text from preview is meant to go
 * into confirmation, and stopped is put together from changed and progress.
 */
#pragma once

#include "core/Amounts.h"
#include "core/StoreTableWords.h"

#include <QString>

#include <cstdint>

// Captions and messages of the bulk change ("일괄변경"), in one place.
namespace bulk_text {

inline QString note() { return QStringLiteral("값을 일괄 변경할 때 사용하십시오"); }
inline QString tableLabel() { return QStringLiteral("테이블명"); }
inline QString columnLabel() { return QStringLiteral("필드명"); }
inline QString valueLabel() { return QStringLiteral("변경값"); }
inline QString keyLabel() { return QStringLiteral("기준필드명"); }
inline QString skipShortcuts() { return QStringLiteral("단축키(바코드 두자리 상품)는 제외"); }
inline QString run() { return QStringLiteral("실행"); }
inline QString progressCaption() { return QStringLiteral("진행상태"); }
inline QString currentCaption() { return QStringLiteral("현재값"); }
inline QString progress(std::int64_t row, std::int64_t count)
{
    // Plain digits without grouping, unlike the counts that go through FormatAmount.
    return QString::number(row) + QStringLiteral(" / ") + QString::number(count);
}

inline QString questionCaption() { return QStringLiteral("재고조정"); }
inline QString question() { return QStringLiteral("모든 상품의 재고가 적용됩니다. 그래도 계속할까요?"); }
// What the change will do, counted before it is asked, the table in words and by name.
inline QString preview(const QString& table, std::int64_t totalRows, std::int64_t changingRows, const QString& column,
                       const QString& value, bool skipping, std::int64_t skippedRows)
{
    QString text = store_tables::Described(table) + QStringLiteral("의 ") + FormatAmount(totalRows) + QStringLiteral("행 중 ")
        + FormatAmount(changingRows) + QStringLiteral("행의 ") + column + QStringLiteral("를 ") + value
        + QStringLiteral("(으)로 바꿉니다");
    // The passed-over count is shown whenever skipping is on, even at 0, so the reader sees that
    // the option is in force.
    if (skipping)
        text += QStringLiteral(" (두 자리 코드 ") + FormatAmount(skippedRows) + QStringLiteral("행 제외)");
    return text + QLatin1Char('.');
}
// One question: the counts, then the question the store product's users know.
inline QString confirmation(const QString& previewText) { return previewText + QStringLiteral("\n\n") + question(); }

inline QString tableMissing(const QString& name)
{
    return QStringLiteral("테이블명 '%1'은(는) 데이터베이스의 테이블 목록에 없습니다.").arg(name);
}
inline QString columnMissing(const QString& label, const QString& name, const QString& table)
{
    // The three texts go in with one arg call, so a typed name holding %3 is shown as typed
    // instead of receiving the table name.
    return QStringLiteral("%1 '%2'은(는) 테이블 %3의 필드 목록에 없습니다.").arg(label, name, table);
}

inline QString changed(std::int64_t rows) { return FormatAmount(rows) + QStringLiteral("행 변경"); }
inline QString stopped(std::int64_t rows, std::int64_t passed, std::int64_t count)
{
    // For 1,234 rows changed, 5,000 passed and 20,000 in all this gives "중지: 1,234행 변경 (5000 /
    // 20000)".
    return QStringLiteral("중지: ") + changed(rows) + QStringLiteral(" (") + progress(passed, count) + QLatin1Char(')');
}
inline QString refused(std::int64_t rows, const QString& firstReason)
{
    // One arg call for both values leaves a % sign in the database's own reason untouched.
    return QStringLiteral("데이터베이스가 %1행의 변경을 거부했습니다.\n첫 이유: %2").arg(FormatAmount(rows), firstReason);
}
inline QString failed(const QString& reason) { return QStringLiteral("일괄변경이 멈췄습니다: ") + reason; }

} // namespace bulk_text
