#pragma once

#include <QString>
#include <QStringList>

// Captions and messages of the margin analysis ("판매이익"), in one place; those every tab shows come
// from status_text. The grids' headers and bands stay with their layouts (MarginAnalysis.cpp).
namespace margin_text {

inline QString title() { return QStringLiteral("판매이익"); }

// The top row.
// The views of the selector, in the order of margin::View.
inline QStringList viewNames()
{
    return {QStringLiteral("상품전체"), QStringLiteral("대분류"), QStringLiteral("매출처"), QStringLiteral("매입처"),
            QStringLiteral("제조사")};
}
inline QString viewLabel() { return QStringLiteral("구분"); }
inline QString detailLabel() { return QStringLiteral("상세구분"); }
inline QString codeLabel() { return QStringLiteral("코드"); }
// The detail choices, the first takes everything: of the product view, and of a grouped view.
inline QStringList productDetails()
{
    return {QStringLiteral("전체"), QStringLiteral("상품코드"), QStringLiteral("대분류"), QStringLiteral("매출처별"),
            QStringLiteral("매입처별"), QStringLiteral("제조사별")};
}
inline QStringList groupDetails() { return {QStringLiteral("전체"), codeLabel()}; }

// Messages.
inline QString onlyOnFirebird() { return QStringLiteral("판매이익은 Firebird 데이터베이스에서만 조회합니다"); }
// A narrowing chosen without its key; `choice` is the detail choice ("매출처별").
inline QString keyMissing(const QString& choice) { return QStringLiteral("%1을(를) 입력하세요").arg(choice); }
inline QString columnMissing(const QString& column)
{
    return QStringLiteral("%1 조회 결과에 %2 열이 없습니다.").arg(title(), column);
}

// The chart.
inline QString chartTitle(int top) { return QStringLiteral("판매금액 상위 %1").arg(top); }
inline QString chartEmpty() { return QStringLiteral("조회한 판매가 없습니다"); }
inline QString salesBars() { return QStringLiteral("판매금액"); }
inline QString profitBars() { return QStringLiteral("이익금액"); }
// Hovering over a pair of bars: the row, then both amounts as the grid shows them.
inline QString barTip(const QString& label, const QString& sales, const QString& profit)
{
    return QStringLiteral("%1\n%2 %3\n%4 %5").arg(label, salesBars(), sales, profitBars(), profit);
}

// The workbook: its file name without the extension ("판매이익-매입처 2026-12") and its heading's part
// for the view ("판매이익 매입처").
inline QString exportName(const QString& view, const QString& period)
{
    return QStringLiteral("%1-%2 %3").arg(title(), view, period);
}
inline QString exportTitle(const QString& view) { return QStringLiteral("%1 %2").arg(title(), view); }

} // namespace margin_text
