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

// The workbook readers' reasons (after "\"<file>\" 파일을 엑셀 통합 문서로 읽을 수 없습니다: ").
namespace import_text {

inline QString grouped(long long n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}
inline QString megabytes(long long bytes) { return grouped((bytes + (1 << 20) - 1) >> 20) + QStringLiteral("MB"); }

inline QString outOfMemory() { return QStringLiteral("메모리가 모자랍니다"); }
inline QString cannotShow(const QString& path)
{
    return QStringLiteral("\"%1\" 파일을 그리드에 올리다가 메모리가 모자랐습니다. 그리드를 비웠습니다.").arg(path);
}
inline QString cellOutsideSheet(long long row, long long col)
{
    return QStringLiteral("%1행 %2열의 칸은 엑셀 시트의 범위(1,048,576행 × 16,384열) 밖에 있습니다").arg(grouped(row), grouped(col));
}
inline QString sheetTooLarge(long long rows, long long cols, long long limit)
{
    return QStringLiteral("시트가 너무 큽니다: 값이 있는 범위가 %1행 × %2열 = %3칸으로, 읽는 한도 %4칸을 넘습니다")
        .arg(grouped(rows), grouped(cols), grouped(rows * cols), grouped(limit));
}
inline QString partTooLarge(const QString& part, long long size, long long limit)
{
    return QStringLiteral("%1 부분이 풀면 %2로, 이 부분의 한도 %3를 넘습니다").arg(part, megabytes(size), megabytes(limit));
}
inline QString partRatioTooHigh(const QString& part, long long size, long long compressed, long long ratio)
{
    return QStringLiteral("%1 부분이 %2 바이트에서 %3 바이트로 풀려, 압축률 한도(%4배)를 넘습니다 (압축 폭탄)")
        .arg(part, grouped(compressed), grouped(size), grouped(ratio));
}
// A fault QXmlStreamReader found, in Korean first, its own English words below.
inline QString xmlBroken(const QString& part, long long line, const QString& what, const QString& detail)
{
    return QStringLiteral("%1의 XML이 올바르지 않습니다 (%2행): %3\n(%4)").arg(part).arg(line).arg(what, detail);
}
inline QString xmlTokenTooLong(long long limit)
{
    return QStringLiteral("XML의 태그나 글 하나가 %1를 넘습니다").arg(megabytes(limit));
}

// The .xls side.
inline QString compoundBroken(const QString& why) { return QStringLiteral(".xls 파일의 구조가 손상되었습니다: ") + why; }
inline QString xlsTooLarge(long long size, long long limit)
{
    return QStringLiteral(".xls 파일이 %1로, 읽는 한도 %2를 넘습니다").arg(megabytes(size), megabytes(limit));
}
inline QString helperMissing(const QString& path)
{
    return QStringLiteral(".xls를 읽는 프로그램(%1)이 없거나 시작되지 않습니다").arg(path);
}
inline QString helperTimedOut(int seconds)
{
    return QStringLiteral(".xls를 읽는 데 %1초를 넘겨 멈췄습니다 (시간 한도)").arg(seconds);
}
inline QString helperOutOfMemory(long long limitBytes)
{
    return QStringLiteral(".xls를 읽다가 메모리 한도 %1를 넘었습니다").arg(megabytes(limitBytes));
}
inline QString helperCrashed(int code)
{
    return QStringLiteral(".xls를 읽는 프로그램이 비정상으로 끝났습니다 (손상된 파일로 보입니다, 코드 %1)").arg(code);
}
inline QString helperGarbage(const QString& why)
{
    return QStringLiteral(".xls를 읽는 프로그램의 출력이 올바르지 않습니다: ") + why;
}
inline QString helperOutputTooLarge(long long limit)
{
    return QStringLiteral(".xls를 읽는 프로그램의 출력이 한도 %1를 넘었습니다").arg(megabytes(limit));
}

} // namespace import_text
