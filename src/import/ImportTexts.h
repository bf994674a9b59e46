#pragma once

#include "core/StoreTableWords.h"

#include <QString>

// The product import's own texts, in one place.
namespace import_text {

inline QString notAColumn(const QString& setting) { return QStringLiteral("설정 %1 이(가) 열 번호가 아닙니다").arg(setting); }
inline QString notAPrice(const QString& setting)
{
    return QStringLiteral("설정 %1 이(가) 열 번호나 퍼센트(예. 80%)가 아닙니다").arg(setting);
}
inline QString notAColumnOrZero(const QString& setting)
{
    return QStringLiteral("설정 %1 이(가) 열 번호나 0이 아닙니다").arg(setting);
}
inline QString cannotEncode(const QString& character) { return QStringLiteral("코드 페이지 949로 쓸 수 없는 글자: ") + character; }
inline QString emptyProductCode() { return QStringLiteral("상품코드(PDCODE)가 비어 있습니다"); }
inline QString consumerPriceNotNumber(const QString& cell)
{
    return QStringLiteral("소비자가(SBJAMT) \"%1\"이(가) 숫자가 아니어서 퍼센트 판매가를 정할 수 없습니다").arg(cell);
}
inline QString duplicateBarcode(const QString& barcode, const QString& code, const QString& seq)
{
    return QStringLiteral("바코드 중복: %1 (이미 %2의 %3번 상세에 있음)").arg(barcode, code, seq);
}
inline QString passedOver() { return QStringLiteral("건너뜀"); }
inline QString inserted() { return QStringLiteral("새로 넣음"); }
inline QString updated() { return QStringLiteral("고침"); }
inline QString refused() { return QStringLiteral("거부"); }
// The table in words and by name: "상품 상세(바코드·가격) BAS_PRODDETAIL 93행을 모두 지웁니다. 계속할까요?"
inline QString deleteQuestion(const QString& table, const QString& rows)
{
    return QStringLiteral("%1 %2행을 모두 지웁니다. 계속할까요?").arg(store_tables::Described(table), rows);
}
inline QString progressCaption() { return QStringLiteral("진행상태"); }
inline QString reasonColumn() { return QStringLiteral("사유"); }

} // namespace import_text

namespace import_text {

inline QString counts(bool dryRun, int inserted, int updated, int passed, int refusedRows)
{
    return (dryRun ? QStringLiteral("[미리보기 - 바뀐 것 없음] ") : QString()) +
           QStringLiteral("새로 넣음 %1 · 고침 %2 · 건너뜀 %3 · 거부 %4").arg(inserted).arg(updated).arg(passed).arg(refusedRows);
}
inline QString profileApplied() { return QStringLiteral("머리글이 같은 엑셀의 저장된 열 설정을 불러왔습니다"); }
inline QString loaded(int rows, int cols) { return QStringLiteral("엑셀 자료를 불러왔습니다: %1행 %2열").arg(rows).arg(cols); }
inline QString nothingToRun() { return QStringLiteral("시작 행부터 처리할 행이 없습니다"); }
inline QString stopped(int nextRow) { return QStringLiteral("중지했습니다. 다음 시작 행: %1").arg(nextRow); }
inline QString deleted(const QString& table, const QString& rows) { return QStringLiteral("%1의 %2행을 지웠습니다").arg(table, rows); }
inline QString noRefusedRows() { return QStringLiteral("거부된 행이 없습니다"); }

} // namespace import_text
