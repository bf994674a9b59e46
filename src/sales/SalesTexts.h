#pragma once

#include <QString>

// Captions and messages of the sales detail ("매출상세"), in one place; those every tab shows come from
// status_text. The grid's headers and bands stay with its layout (SalesDetail.cpp).
namespace sales_text {

inline QString title() { return QStringLiteral("매출상세"); }
// The workbook's sheet and heading, and its file name when no customer is chosen.
inline QString workbookTitle() { return QStringLiteral("매출상세내역"); }

// The top row.
inline QString partnerLabel() { return QStringLiteral("업체명"); }
inline QString print() { return QStringLiteral("인쇄"); }
inline QString savePdf() { return QStringLiteral("PDF로 저장"); }

inline QString columnMissing(const QString& column)
{
    return QStringLiteral("%1 조회 결과에 %2 열이 없습니다.").arg(title(), column);
}

// The printed statement: the balance before the period, the sums' row, the balance after.
inline QString opening(const QString& amount) { return QStringLiteral("전잔금: ") + amount; }
inline QString totals() { return QStringLiteral("합계"); }
inline QString closing(const QString& amount) { return QStringLiteral("현미수금: ") + amount; }

} // namespace sales_text
