/*
 * Builds the Korean captions, questions and error messages of the product import as inline
 * functions without shared state, so several sources can include them. Most messages have numbered
 * places that QString::arg fills, and the caller passes raw numbers, ready-made text or another
 * function's result. Messages nest: a reader's reason goes behind the colon of cannotRead,
 * compoundBroken or helperGarbage, and a chain name such as compoundMiniFat goes into the compound
 * file reasons. Argument order and place numbers therefore have to be changed together.
 */
#pragma once

#include "core/StoreTableWords.h"
#include "import/ImportMapping.h"

#include <QString>
#include <QStringList>

// The product import's own texts, in one place.
namespace import_text {

inline QString notAColumn(const QString& setting) { return QStringLiteral("설정 %1 이(가) 열 번호가 아닙니다").arg(setting); }
// The text allows a percentage besides a column number. arg() replaces only a percent sign
// followed by a digit, so the one in "80%)" stays as it is.
inline QString notAPrice(const QString& setting)
{
    return QStringLiteral("설정 %1 이(가) 열 번호나 퍼센트(예. 80%)가 아닙니다").arg(setting);
}
// Differs from notAColumn in naming 0 as an accepted value too.
inline QString notAColumnOrZero(const QString& setting)
{
    return QStringLiteral("설정 %1 이(가) 열 번호나 0이 아닙니다").arg(setting);
}
inline QString cannotEncode(const QString& character) { return QStringLiteral("코드 페이지 949로 쓸 수 없는 글자: ") + character; }
inline QString emptyProductCode() { return QStringLiteral("상품코드(PDCODE)가 비어 있습니다"); }
// The cell is quoted, so that an empty one still shows as a pair of quotation marks.
inline QString consumerPriceNotNumber(const QString& cell)
{
    return QStringLiteral("소비자가(SBJAMT) \"%1\"이(가) 숫자가 아니어서 퍼센트 판매가를 정할 수 없습니다").arg(cell);
}
// All three values go into one arg() call, which fills the places in a single pass. With chained
// calls a barcode containing "%2" would have the code put into it.
inline QString duplicateBarcode(const QString& barcode, const QString& code, const QString& seq)
{
    return QStringLiteral("바코드 중복: %1 (이미 %2의 %3번 상세에 있음)").arg(barcode, code, seq);
}
// The four outcome words also stand in the sentence that counts() builds. Changing one here means
// changing it there, or the result rows and the totals will use different words.
inline QString passedOver() { return QStringLiteral("건너뜀"); }
inline QString inserted() { return QStringLiteral("새로 넣음"); }
inline QString updated() { return QStringLiteral("고침"); }
inline QString refused() { return QStringLiteral("거부"); }
// The table in words and by name: "상품 상세(바코드·가격) BAS_PRODDETAIL 93행을 모두 지웁니다. 계속할까요?"
inline QString deleteQuestion(const QString& table, const QString& rows)
{
    // rows is text and arrives already grouped: deleteAll passes "1,234" for 1234 rows. The
    // table's description and its name both come from Described.
    return QStringLiteral("%1 %2행을 모두 지웁니다. 계속할까요?").arg(store_tables::Described(table), rows);
}
inline QString progressCaption() { return QStringLiteral("진행상태"); }

// A mapping box's caption: what the field is in Korean, then the target column as the store names it
// ("상품명 (PRODNM)"); the asterisk of the required PUMBUN1 stays in front.
inline QString fieldCaption(MapField f)
{
    // Makes the caption of a numbered price field: n = 3 gives "판매단가3 (PMDG03)" and n = 10 gives
    // "판매단가10 (PMDG10)". Only the column's number is padded to two digits. The Korean word is a
    // narrow literal and is read as UTF-8.
    const auto numbered = [](const char* word, int n, const char* column) {
        return QStringLiteral("%1%2 (%3%4)").arg(QString::fromUtf8(word)).arg(n).arg(QString::fromLatin1(column)).arg(n, 2, 10, QLatin1Char('0'));
    };
    // The numbers below come from the distance to the first field of a group, so PMDG01 to PMDG10,
    // BARCODE1 to BARCODE4 and PUMBUN1 to PUMBUN4 must each stay consecutive in MapField. A field
    // placed between them would get a wrong caption.
    const int index = static_cast<int>(f);
    if (f >= MapField::PMDG01 && f <= MapField::PMDG10)
        return numbered("판매단가", index - static_cast<int>(MapField::PMDG01) + 1, "PMDG");
    if (f >= MapField::BARCODE1 && f <= MapField::BARCODE4) {
        const int n = index - static_cast<int>(MapField::BARCODE1) + 1;
        // A single arg() fills both places, so n = 2 gives "바코드2 (BARCODE2)".
        return QStringLiteral("바코드%1 (BARCODE%1)").arg(n);
    }
    if (f >= MapField::PUMBUN1 && f <= MapField::PUMBUN4) {
        const int n = index - static_cast<int>(MapField::PUMBUN1) + 1;
        // The first arg() puts in the asterisk or nothing, the second fills both remaining places:
        // n = 1 gives "*분류1 (PUMBUN1)", n = 2 gives "분류2 (PUMBUN2)".
        return QStringLiteral("%1분류%2 (PUMBUN%2)").arg(n == 1 ? QStringLiteral("*") : QString()).arg(n);
    }
    switch (f) {
    case MapField::PRODNM: return QStringLiteral("상품명 (PRODNM)");
    case MapField::GYUKUK: return QStringLiteral("규격 (GYUKUK)");
    case MapField::PDCODE: return QStringLiteral("상품코드 (PDCODE)");
    case MapField::MIBUYER: return QStringLiteral("매입처코드 (MIBUYER)");
    case MapField::INDANGA: return QStringLiteral("매입단가 (INDANGA)");
    case MapField::INDANWE: return QStringLiteral("단위 (INDANWE)");
    case MapField::TAXGB: return QStringLiteral("과세구분 (TAXGB)");
    case MapField::CRTID: return QStringLiteral("작성자 (CRTID)");
    case MapField::JJSCD: return QStringLiteral("제조사코드 (JJSCD)");
    case MapField::SBJAMT: return QStringLiteral("소비자가 (SBJAMT)");
    // A field without a case here falls back to the caption of its MapFieldInfo, so a new field
    // still has a label. Because of this default the compiler will not point out a missing case.
    default: return QString::fromLatin1(MapFieldOf(f).caption);
    }
}
inline QString barWorkCaption() { return QStringLiteral("처리할 바코드 (BarWork)"); }
// Heads the third column of the tab's result grid.
inline QString reasonColumn() { return QStringLiteral("사유"); }

} // namespace import_text

namespace import_text {

// The totals come in the order inserted, updated, passed over, refused. startRun calls it with
// four zeros before the first step, and runStepped with the run's counts after it.
inline QString counts(bool dryRun, int inserted, int updated, int passed, int refusedRows)
{
    // The parentheses around the choice are needed, as + binds tighter than the conditional
    // operator. Without them a preview would show the prefix alone and no totals.
    return (dryRun ? QStringLiteral("[미리보기 - 바뀐 것 없음] ") : QString()) +
           QStringLiteral("새로 넣음 %1 · 고침 %2 · 건너뜀 %3 · 거부 %4").arg(inserted).arg(updated).arg(passed).arg(refusedRows);
}
// btnLoadFileClick appends this to loaded() behind a dash, so it has to read well as the second
// half of a line.
inline QString profileApplied() { return QStringLiteral("머리글이 같은 엑셀의 저장된 열 설정을 불러왔습니다"); }
inline QString loaded(int rows, int cols) { return QStringLiteral("엑셀 자료를 불러왔습니다: %1행 %2열").arg(rows).arg(cols); }
inline QString nothingToRun() { return QStringLiteral("시작 행부터 처리할 행이 없습니다"); }
// After a real insert the start row box shows the same number. After a preview the box has not
// moved, and this text is the only place the number appears.
inline QString stopped(int nextRow) { return QStringLiteral("중지했습니다. 다음 시작 행: %1").arg(nextRow); }
// rows is text that the caller has already grouped.
inline QString deleted(const QString& table, const QString& rows) { return QStringLiteral("%1의 %2행을 지웠습니다").arg(table, rows); }
inline QString noRefusedRows() { return QStringLiteral("거부된 행이 없습니다"); }

} // namespace import_text

// The workbook readers' reasons (after "\"<file>\" 파일을 엑셀 통합 문서로 읽을 수 없습니다: ").
namespace import_text {

// Puts a comma between groups of three digits: 1234567 becomes 1,234,567, while 100 stays as it
// is.
inline QString grouped(long long n)
{
    // The sign is taken off first and put back at the end, since it would count as a digit: "-100"
    // has four characters and would become "-,100".
    QString digits = QString::number(n < 0 ? -n : n);
    // Works from the right, so an inserted comma does not shift the places still to come. For
    // 123456 the places are 3 and then 0, and stopping at 0 avoids a leading comma. The index is
    // signed, so it can fall below zero and end the loop.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}
// Rounds up to whole units of 1,048,576 bytes: 1 byte gives 1MB, 1,048,576 bytes give 1MB and one
// byte more gives 2MB. Only 0 gives 0MB.
inline QString megabytes(long long bytes) { return grouped((bytes + (1 << 20) - 1) >> 20) + QStringLiteral("MB"); }

inline QString outOfMemory() { return QStringLiteral("메모리가 모자랍니다"); }
// The last sentence tells the user that the grid was emptied, so this text fits only where that is
// true. In btnLoadFileClick it is shown after Fill has thrown.
inline QString cannotShow(const QString& path)
{
    return QStringLiteral("\"%1\" 파일을 그리드에 올리다가 메모리가 모자랐습니다. 그리드를 비웠습니다.").arg(path);
}
// row and col are printed as given, without adding one. The sheet's limits are written into the
// text itself and do not follow a constant.
inline QString cellOutsideSheet(long long row, long long col)
{
    return QStringLiteral("%1행 %2열의 칸은 엑셀 시트의 범위(1,048,576행 × 16,384열) 밖에 있습니다").arg(grouped(row), grouped(col));
}
// The number of cells is worked out here from rows and cols: 1000 and 200 show as 200,000. The
// product must fit a long long.
inline QString sheetTooLarge(long long rows, long long cols, long long limit)
{
    return QStringLiteral("시트가 너무 큽니다: 값이 있는 범위가 %1행 × %2열 = %3칸으로, 읽는 한도 %4칸을 넘습니다")
        .arg(grouped(rows), grouped(cols), grouped(rows * cols), grouped(limit));
}
// Rounding up keeps the message sensible near the limit: with a limit of exactly 10MB, one byte
// more shows as 11MB and not as 10MB over 10MB.
inline QString partTooLarge(const QString& part, long long size, long long limit)
{
    return QStringLiteral("%1 부분이 풀면 %2로, 이 부분의 한도 %3를 넘습니다").arg(part, megabytes(size), megabytes(limit));
}
// The text names the sizes in the reverse order of the parameters: compressed fills %2 and size
// fills %3. Swapping them at a call would compile, since both are long long, and tell of a part
// that shrank.
inline QString partRatioTooHigh(const QString& part, long long size, long long compressed, long long ratio)
{
    return QStringLiteral("%1 부분이 %2 바이트에서 %3 바이트로 풀려, 압축률 한도(%4배)를 넘습니다 (압축 폭탄)")
        .arg(part, grouped(compressed), grouped(size), grouped(ratio));
}
// A fault QXmlStreamReader found, in Korean first, its own English words below.
inline QString xmlBroken(const QString& part, long long line, const QString& what, const QString& detail)
{
    // part and line fill %1 and %2. The last call then fills the two lowest places left, %3 and
    // %4, in one pass, so a percent sign in the reader's words is not taken for a place.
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
// One text covers both a program that is not there and one that does not start.
inline QString helperMissing(const QString& path)
{
    return QStringLiteral(".xls를 읽는 프로그램(%1)이 없거나 시작되지 않습니다").arg(path);
}
// Takes seconds, so a limit kept in milliseconds has to be divided before the call.
inline QString helperTimedOut(int seconds)
{
    return QStringLiteral(".xls를 읽는 데 %1초를 넘겨 멈췄습니다 (시간 한도)").arg(seconds);
}
// Takes bytes; megabytes() does the conversion.
inline QString helperOutOfMemory(long long limitBytes)
{
    return QStringLiteral(".xls를 읽다가 메모리 한도 %1를 넘었습니다").arg(megabytes(limitBytes));
}
inline QString helperCrashed(int code)
{
    return QStringLiteral(".xls를 읽는 프로그램이 비정상으로 끝났습니다 (손상된 파일로 보입니다, 코드 %1)").arg(code);
}
// why is a short reason without a full stop, such as the frames texts below give.
inline QString helperGarbage(const QString& why)
{
    return QStringLiteral(".xls를 읽는 프로그램의 출력이 올바르지 않습니다: ") + why;
}
inline QString helperOutputTooLarge(long long limit)
{
    return QStringLiteral(".xls를 읽는 프로그램의 출력이 한도 %1를 넘었습니다").arg(megabytes(limit));
}

} // namespace import_text

// The readers' lower-level reasons: opening, the zip container, the XML parts, the .xls helper's
// frames and the compound file.
namespace import_text {

// Path and reason are filled in one pass. A file name may contain a percent sign and a digit, as
// in "100%2.xlsx", and chained calls would put the reason into the name.
inline QString cannotRead(const QString& nativePath, const QString& why)
{
    return QStringLiteral("\"%1\" 파일을 엑셀 통합 문서로 읽을 수 없습니다: %2").arg(nativePath, why);
}
// Reads as a whole sentence with its full stop, while the reasons after it are phrases that can
// stand behind a colon.
inline QString pathMissing() { return QStringLiteral("엑셀 파일의 전체경로를 넣어 주십시오."); }
inline QString cannotOpen() { return QStringLiteral("파일을 열 수 없습니다"); }
inline QString fileMissing() { return QStringLiteral("파일이 없습니다"); }
inline QString emptyFile() { return QStringLiteral("빈 파일입니다"); }
inline QString notAWorkbook() { return QStringLiteral(".xlsx도 .xls도 아닌 파일입니다"); }
inline QString readError() { return QStringLiteral("읽기 오류"); }
// nativePath is shown as given, so the caller converts the separators first.
inline QString profileNotSaved(const QString& nativePath, const QString& why)
{
    return QStringLiteral("열 설정을 저장하지 못했습니다: %1 (%2)").arg(nativePath, why);
}

inline QString zipCannotReopen() { return QStringLiteral("zip 파일을 다시 열 수 없습니다"); }
inline QString zipCannotInflate() { return QStringLiteral("압축을 풀 준비를 하지 못했습니다"); }
inline QString zipDataBroken() { return QStringLiteral("압축 자료가 손상되었습니다"); }
inline QString zipDataEndsEarly() { return QStringLiteral("압축 자료가 중간에 끝납니다"); }
// Data can inflate without an error and still have the wrong length or checksum, so these two
// cases have texts apart from damaged and cut-off data.
inline QString zipSizeMismatch() { return QStringLiteral("풀린 크기가 맞지 않습니다"); }
inline QString zipCrcMismatch() { return QStringLiteral("풀린 자료의 검사값이 맞지 않습니다"); }
inline QString notZip() { return QStringLiteral("zip 형식이 아니거나 파일이 잘렸습니다"); }
// A zip without the zip64 extension has 32-bit size and offset fields, which is where the 4GB in
// the text comes from.
inline QString zip64() { return QStringLiteral("4GB가 넘는 zip(zip64)은 읽지 않습니다"); }
inline QString zipDirectoryOutside() { return QStringLiteral("zip 목록이 파일 밖을 가리킵니다"); }
inline QString zipDirectoryBroken() { return QStringLiteral("zip 목록이 손상되었습니다"); }
// The number needs an arg() of its own. In arg(part, method) the second value would be taken as a
// field width, and %2 would stay in the text.
inline QString zipMethod(const QString& part, qulonglong method)
{
    return QStringLiteral("%1 부분의 압축 방식(%2)을 풀 수 없습니다").arg(part).arg(method);
}
inline QString zipPartHeaderBroken(const QString& part) { return QStringLiteral("%1 부분의 머리가 손상되었습니다").arg(part); }
inline QString zipPartOutside(const QString& part) { return QStringLiteral("%1 부분이 파일 밖을 가리킵니다").arg(part); }

// QXmlStreamReader's faults in Korean (its own English words go below them).
inline QString xmlEntityBomb() { return QStringLiteral("엔티티가 허용된 길이보다 길게 풀립니다(엔티티 폭탄)"); }
inline QString xmlBadEncoding() { return QStringLiteral("글자 인코딩이 올바르지 않습니다"); }
inline QString xmlEndsEarly() { return QStringLiteral("문서가 중간에 끝납니다"); }
inline QString xmlUnexpectedElement() { return QStringLiteral("있을 수 없는 요소가 있습니다"); }
inline QString xmlNotWellFormed() { return QStringLiteral("형식이 올바르지 않습니다"); }
inline QString xmlUnreadable() { return QStringLiteral("읽을 수 없습니다"); }
// Already says that the XML is wrong, unlike the phrases above it, which fill the place after the
// colon in xmlBroken. Put in there it would say so twice.
inline QString xmlUnclosedTag() { return QStringLiteral("XML이 올바르지 않습니다 (끝나지 않는 태그)"); }
inline QString noWorkbookPart(const QString& part) { return QStringLiteral("통합 문서 부분(%1)이 없습니다").arg(part); }
inline QString noSheets() { return QStringLiteral("통합 문서에 시트가 없습니다"); }
inline QString noSheetPart(const QString& part) { return QStringLiteral("시트 부분(%1)이 없습니다").arg(part); }
// The index is passed as text, so that a cell's content can be shown as read even if it is not a
// number.
inline QString noSharedString(const QString& index) { return QStringLiteral("시트의 공유 문자열 번호 %1이(가) 없습니다").arg(index); }

// FreeXL's codes, and what is wrong with the helper's frames.
inline QString freexlNoFile() { return QStringLiteral("파일이 없거나 읽을 수 없습니다"); }
inline QString freexlNoWorkbook() { return QStringLiteral("엑셀 통합 문서가 들어 있지 않습니다"); }
inline QString freexlStringsBroken() { return QStringLiteral("문자열 표가 손상되었습니다"); }
// Shows the bare code number, so a code without a wording of its own can still be told apart from
// others.
inline QString freexlFailed(int code) { return QStringLiteral("손상되었거나 .xls 형식이 아닙니다 (FreeXL %1)").arg(code); }
inline QString framesNoHeader() { return QStringLiteral("머리가 없습니다"); }
// The phrases from here on are fragments without a verb in places and make sense only behind a
// message that says what was being read.
inline QString framesChunkSize(qulonglong bytes) { return QStringLiteral("%1바이트의 조각").arg(bytes); }
inline QString framesAfterEnd() { return QStringLiteral("끝 뒤에 자료가 있습니다"); }
inline QString framesShortCell() { return QStringLiteral("짧은 칸"); }
// Unlike cellOutsideSheet this prints the numbers without commas and names no limit.
inline QString framesCellOutside(long long row, long long col)
{
    return QStringLiteral("범위 밖의 칸 (%1행 %2열)").arg(row).arg(col);
}
inline QString framesIntegerLength() { return QStringLiteral("정수 칸의 길이"); }
inline QString framesRealLength() { return QStringLiteral("실수 칸의 길이"); }
inline QString framesUnknownCell(int kind) { return QStringLiteral("모르는 칸 종류 %1").arg(kind); }
inline QString framesShortError() { return QStringLiteral("짧은 오류"); }
inline QString framesEndLength() { return QStringLiteral("끝 조각의 길이"); }
// told comes first and sent second: 120 told and 118 sent show as "(120 / 118)". Both have the
// same type, so the compiler will not notice a swap.
inline QString framesCellCount(qulonglong told, qulonglong sent)
{
    return QStringLiteral("칸 수가 맞지 않습니다 (%1 / %2)").arg(told).arg(sent);
}
inline QString framesUnknownChunk(int tag) { return QStringLiteral("모르는 조각 %1").arg(tag); }
inline QString framesEndedEarly() { return QStringLiteral("중간에 끝났습니다"); }
// Stands in where a failure arrives without any text, so the user never sees a colon with nothing
// after it.
inline QString framesFailedWithoutReason() { return QStringLiteral("이유 없이 실패했습니다"); }

// The compound file (.xls container) checks: `what` names a chain, sector numbers and counts as read.
inline QString compoundNoHeader() { return QStringLiteral("복합 문서 머리가 아닙니다"); }
inline QString compoundByteOrder() { return QStringLiteral("바이트 순서 표시가 올바르지 않습니다"); }
// shift is the exponent, not the size: a shift of 9 shows as 2^9, which means 512 bytes. A caller
// must not pass the size already worked out.
inline QString compoundVersion(qulonglong major, qulonglong shift)
{
    return QStringLiteral("판(%1)과 섹터 크기(2^%2)가 맞지 않습니다").arg(major).arg(shift);
}
inline QString compoundMiniSectorSize(qulonglong shift) { return QStringLiteral("작은 섹터 크기(2^%1)가 올바르지 않습니다").arg(shift); }
inline QString compoundShorterThanHeader() { return QStringLiteral("파일이 머리보다 짧습니다"); }
inline QString compoundTooLarge() { return QStringLiteral("파일이 너무 큽니다"); }
inline QString compoundCutoff(qulonglong cutoff) { return QStringLiteral("작은 스트림 경계(%1)가 올바르지 않습니다").arg(cutoff); }
inline QString compoundFatCount(qulonglong fatSectors, qulonglong sectors)
{
    return QStringLiteral("FAT 섹터 수(%1)가 파일의 섹터 수(%2)와 맞지 않습니다").arg(fatSectors).arg(sectors);
}
// One text covers two counts, those of the DIFAT and of the small FAT, and gives no number, so it
// does not tell which of them was too large.
inline QString compoundDifatTooLong() { return QStringLiteral("DIFAT나 작은 FAT의 섹터 수가 파일보다 큽니다"); }
// what is one of the chain names defined further down. With compoundMiniFat() and 12 the text
// begins "작은 FAT 섹터 12".
inline QString compoundSectorOutside(const QString& what, qulonglong sector)
{
    return QStringLiteral("%1 섹터 %2이(가) 파일 밖에 있습니다").arg(what).arg(sector);
}
inline QString compoundSectorTwice(const QString& what, qulonglong sector)
{
    return QStringLiteral("%1 섹터 %2이(가) 두 번 쓰입니다").arg(what).arg(sector);
}
// The number here counts FAT sectors that should have been reached, while in compoundDifatLong it
// counts the DIFAT's own sectors as the header states them.
inline QString compoundDifatShort(qulonglong fatSectors)
{
    return QStringLiteral("DIFAT가 FAT 섹터 %1개를 다 가리키기 전에 끝납니다").arg(fatSectors);
}
inline QString compoundDifatLong(qulonglong difatSectors)
{
    return QStringLiteral("DIFAT 체인이 머리에 적힌 %1섹터보다 깁니다").arg(difatSectors);
}
inline QString compoundFatShort(qulonglong sectors) { return QStringLiteral("FAT가 파일의 섹터 %1개를 다 담지 못합니다").arg(sectors); }
inline QString compoundChainOutside(const QString& what, qulonglong sector)
{
    return QStringLiteral("%1의 체인이 파일 밖(섹터 %2)을 가리킵니다").arg(what).arg(sector);
}
// A loop and an overlap share one text, since both show themselves as a sector that is reached a
// second time. sector is that meeting point.
inline QString compoundChainLoop(const QString& what, qulonglong sector)
{
    return QStringLiteral("%1의 체인이 섹터 %2에서 고리를 이루거나 다른 체인과 겹칩니다").arg(what).arg(sector);
}
inline QString compoundChainIntoFree(const QString& what)
{
    return QStringLiteral("%1의 체인이 빈 섹터나 FAT 섹터로 이어집니다").arg(what);
}
inline QString compoundNoDirectory() { return QStringLiteral("디렉터리가 없습니다"); }
inline QString compoundTooManyEntries() { return QStringLiteral("디렉터리 항목이 너무 많습니다"); }
inline QString compoundEntryType(qulonglong entry, qulonglong type)
{
    return QStringLiteral("디렉터리 항목 %1의 종류(%2)가 올바르지 않습니다").arg(entry).arg(type);
}
inline QString compoundRootPlace() { return QStringLiteral("뿌리 항목이 첫 자리에 하나만 있어야 합니다"); }
inline QString compoundEntryNameLength(qulonglong entry, qulonglong bytes)
{
    return QStringLiteral("디렉터리 항목 %1의 이름 길이(%2)가 올바르지 않습니다").arg(entry).arg(bytes);
}
// entry holds the link and to is where it points. Both are qulonglong, so only their order keeps
// them apart.
inline QString compoundEntryLinkOutside(qulonglong entry, qulonglong to)
{
    return QStringLiteral("디렉터리 항목 %1이(가) 없는 항목 %2을(를) 가리킵니다").arg(entry).arg(to);
}
inline QString compoundNoRoot() { return QStringLiteral("뿌리 항목이 없습니다"); }
inline QString compoundTreeLoop(qulonglong entry) { return QStringLiteral("디렉터리 나무가 항목 %1에서 고리를 이룹니다").arg(entry); }
inline QString compoundTreeIntoFree(qulonglong entry)
{
    return QStringLiteral("디렉터리 나무가 빈 항목 %1을(를) 가리킵니다").arg(entry);
}
inline QString compoundMiniStoreShort() { return QStringLiteral("작은 스트림 보관소가 적힌 크기보다 짧습니다"); }
// sectors is the length stated in the header, not the length found.
inline QString compoundMiniFatLength(qulonglong sectors)
{
    return QStringLiteral("작은 FAT의 길이가 머리에 적힌 %1섹터와 다릅니다").arg(sectors);
}
// sector counts small sectors inside the store, not sectors of the file, and the text says so. The
// same number means another place in compoundChainOutside.
inline QString compoundMiniChainOutside(const QString& what, qulonglong sector)
{
    return QStringLiteral("%1의 작은 체인이 보관소 밖(작은 섹터 %2)을 가리킵니다").arg(what).arg(sector);
}
inline QString compoundMiniChainLoop(const QString& what, qulonglong sector)
{
    return QStringLiteral("%1의 작은 체인이 작은 섹터 %2에서 고리를 이루거나 겹칩니다").arg(what).arg(sector);
}
// The size is printed in full, without commas or rounding, as it was read.
inline QString compoundStreamTooLarge(const QString& name, qulonglong size)
{
    return QStringLiteral("스트림 \"%1\"의 크기(%2)가 파일보다 큽니다").arg(name).arg(size);
}
inline QString compoundStreamShort(const QString& name) { return QStringLiteral("스트림 \"%1\"이(가) 적힌 크기보다 짧습니다").arg(name); }
inline QString compoundNoWorkbook() { return QStringLiteral("엑셀 통합 문서 스트림(Workbook)이 없습니다"); }
// The chains' names in the reasons above.
inline QString compoundDirectory() { return QStringLiteral("디렉터리"); }
inline QString compoundMiniStore() { return QStringLiteral("작은 스트림 보관소"); }
inline QString compoundMiniFat() { return QStringLiteral("작은 FAT"); }
// Meant to be passed on as what, so that the name is already quoted inside the longer reason: a
// stream "Book" gives 스트림 "Book" and then the rest of the sentence.
inline QString compoundStream(const QString& name) { return QStringLiteral("스트림 \"%1\"").arg(name); }

} // namespace import_text

// The tab's captions and its file dialogs.
namespace import_text {

// The ImportTab constructor makes one wrapped label from each entry, in this order. The last two
// entries form one sentence and have to stay next to each other.
inline QStringList notes()
{
    // The user counts columns from 1, with A as 1, whereas the tab's m_numberColumns counts from
    // 0. These strings do not go through arg(), so the percent signs need no care.
    return {QStringLiteral("* 비어 있는 곳에는 해당 열의 숫자를 넣는다(예. A열 = 1)"), QStringLiteral("(초기값은 KIVOII의 Excel상품등록용)"),
            QStringLiteral("* 엑셀파일을 불러오기 전에 바코드열로 정렬한다(기존 상품 자료가 하나도 없을 때)"),
            QStringLiteral("* 상세넣기에서 판매단가를 셀에서 읽어와서 넣을 때는 해당 열의 숫자를 넣고,"),
            QStringLiteral("반대로 소비자가(100) 기준으로 퍼센트를 부여할 때는 %를 붙인다(예. 80%)")};
}
inline QString pathLabel() { return QStringLiteral("전체경로"); }
inline QString browse() { return QStringLiteral("찾아보기"); }
inline QString loadFile() { return QStringLiteral("상품파일 불러오기"); }
inline QString loadFileTip() { return QStringLiteral("엑셀로 된 파일을 불러와서 아래 그리드에 나타냄"); }
inline QString startRow() { return QStringLiteral("시작 행"); }
inline QString onlyThis() { return QStringLiteral("이 자료만 처리"); }
// Caption of the box that mapping() stores as barcodesInColumns. When it is ticked, a resumed
// detail insert does not take over the earlier state.
inline QString seqAcrossColumns() { return QStringLiteral("SEQNO는 같은 열의 행으로 구분이 되지 않고 같은 행의 다른 열로 바코드가 구분됨"); }
inline QString insertBasic() { return QStringLiteral("기본넣기"); }
inline QString insertDetail() { return QStringLiteral("상세넣기"); }
inline QString previewBasic() { return QStringLiteral("기본넣기 미리보기"); }
inline QString previewDetail() { return QStringLiteral("상세넣기 미리보기"); }
inline QString deleteDetail() { return QStringLiteral("상세지우기"); }
inline QString deleteBasic() { return QStringLiteral("기본지우기"); }
// The constructor gives this text to a label and hides it at once, so the list of row numbers
// appears without a heading.
inline QString duplicateLines() { return QStringLiteral("중복바코드 라인"); }
inline QString exportRefused() { return QStringLiteral("거부된 행 엑셀로"); }
inline QString refusedSheet() { return QStringLiteral("거부된 행"); }

inline QString openCaption() { return QStringLiteral("상품 엑셀 파일"); }
// Qt separates filters with two semicolons and the patterns of one filter with a space. The first
// filter is the one preselected.
inline QString openFilter() { return QStringLiteral("엑셀 파일 (*.xlsx *.xls);;모든 파일 (*)"); }
inline QString saveRefusedCaption() { return QStringLiteral("거부된 행 저장"); }
// Only a suggestion: btnExportRefusedClick joins it to the export folder, or to the program folder
// if none is set, and the user can change it in the dialog.
inline QString refusedFileName() { return QStringLiteral("거부된행.xlsx"); }
inline QString saveFilter() { return QStringLiteral("엑셀 파일 (*.xlsx)"); }

} // namespace import_text
