#pragma once

#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/StatusTexts.h"
#include "core/StoreCodes.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

// Texts of the partner ledger area: row descriptions stored in the database or shown in the grid,
// the captions of the ledger tab and its dialogs, and every message this area shows or hands on (the
// captions of a grid's columns stay in its column description). One place, so that a wording
// changes everywhere at once.
namespace ledger_text {

// Descriptions of the rows that do not come from a voucher.
inline QString supplierPayment() { return QStringLiteral("외상지급"); }
inline QString customerReceipt() { return QStringLiteral("외상수금"); }
inline QString balanceAdjustment() { return QStringLiteral("잔금조정"); }

// Opening row of a partner's daily balances.
inline QString openingDate() { return QStringLiteral("2001-01-01"); }

// Balance sides of SAL_JAINFO.
inline QString purchaseSide() { return QString::fromLatin1(store_codes::PurchaseSide); }
inline QString salesSide() { return QString::fromLatin1(store_codes::SalesSide); }
// Every JAGB that belongs to a side: we write "MI" and "MC", and the store product also files rows of
// the sales side under "CA". A partner code can be both a customer and a supplier (the two tables
// number from separate sequences), so a rewrite touches only its own side's rows.
inline QStringList purchaseSides() { return {purchaseSide()}; }
inline QStringList salesSides() { return {salesSide(), QString::fromLatin1(store_codes::SalesSideOther)}; }

// Label texts.
inline QString balanceCaption() { return QStringLiteral("현재잔금"); }
inline QString currentBalance(const QString& formattedAmount) { return balanceCaption() + QStringLiteral(": ") + formattedAmount; }
// Counted from 1: the partner in hand of all of them.
inline QString progress(int index, int total) { return QStringLiteral("진행: %1 / %2").arg(index + 1).arg(total); }
using status_text::partnerBox;
using status_text::partnerPickerCaption;
using status_text::conditionLabel;
using status_text::nothingFound;
using status_text::searchFailed;
using status_text::exported;
using status_text::exportFailed;

// The ledger tab's controls.
inline QString search() { return QStringLiteral("조회"); }
inline QString record() { return QStringLiteral("기록"); }
inline QString undo() { return QStringLiteral("되돌리기"); }
inline QString undoTip() { return QStringLiteral("마지막 기록이나 정리 전의 잔금 기록으로 되돌립니다"); }
inline QString print() { return QStringLiteral("인쇄"); }
inline QString savePdf() { return QStringLiteral("PDF로 저장"); }
inline QString carriedOverLabel() { return QStringLiteral("이월잔금:"); }
// What the carried-over box holds until the user types an amount, and what a repair records with.
inline QString noCarriedOver() { return QStringLiteral("0"); }
inline QString applyCarriedOver() { return QStringLiteral("이월금넣기"); }
inline QString balanceLabel() { return balanceCaption() + QLatin1Char(':'); }
inline QString repairAll() { return QStringLiteral("전체조회기록"); }
inline QString excludedCodes() { return QStringLiteral("정리 제외된 코드"); }
inline QString all() { return QStringLiteral("전체"); }
// The partner box's picker: the captions of its six columns.
inline QStringList pickerHeaders()
{
    return {QStringLiteral("코드"), QStringLiteral("회원/거래처"), QStringLiteral("직장/사업자번호"),
            QStringLiteral("전화"), QStringLiteral("핸드폰/팩스"), QStringLiteral("주소")};
}

// The ledger tab's notes and questions.
inline QString nothingToPrint() { return QStringLiteral("인쇄할 원장이 없습니다."); }
inline QString noPartnerChosen() { return QStringLiteral("거래처를 고르지 않았습니다."); }
inline QString notRecorded() { return QStringLiteral("기록하지 않았습니다."); }
inline QString nothingToUndo() { return QStringLiteral("되돌릴 기록이 없습니다."); }
inline QString undoQuestion(const QDateTime& created, int partners)
{
    return QStringLiteral("%1에 기록하기 전의 잔금 기록으로 거래처 %2곳을 되돌립니다. 계속할까요?")
        .arg(created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(partners);
}
inline QString undone(int partners) { return QStringLiteral("거래처 %1곳의 잔금 기록을 되돌렸습니다.").arg(partners); }
inline QString recordChosenQuestion(qsizetype partners)
{
    return QStringLiteral("고른 거래처 %1곳의 잔금 기록(SAL_JAINFO)을 지금의 원장대로 다시 씁니다. 지금의 기록은 "
                          "되돌리기 파일에 남습니다. 기록할까요?")
        .arg(partners);
}

// The printed ledger.
inline QString statementTitle() { return QStringLiteral("거래처 원장"); }
inline QString statementPeriod(const QString& first, const QString& last) { return first + QStringLiteral(" ~ ") + last; }
inline QString statementTotals() { return QStringLiteral("합계"); }
// "전잔금: 1,000" under the ledger's own caption of the balance.
inline QString statementBalance(const QString& caption, std::int64_t amount)
{
    return caption + QStringLiteral(": ") + FormatAmount(amount);
}

// The balance chart under the ledger.
inline QString balanceWord() { return QStringLiteral("잔금"); }
inline QString chartPoint(const QString& date, std::int64_t balance)
{
    return QStringLiteral("%1  %2 %3").arg(date, balanceWord(), FormatAmount(balance));
}
inline QString nothingToChart() { return QStringLiteral("그릴 잔금이 없습니다"); }

// How a stored day compares with what "기록" would write, and how a repaired partner came out.
inline QString same() { return QStringLiteral("같음"); }
inline QString different() { return QStringLiteral("다름"); }
inline QString added() { return QStringLiteral("새로"); }
inline QString removed() { return QStringLiteral("지움"); }
inline QString changed() { return QStringLiteral("변경"); }
inline QString failed() { return QStringLiteral("실패"); }

// The comparison before "기록".
inline QString compareTitle(const QString& partner) { return QStringLiteral("기록 전 비교: %1").arg(partner); }
inline QString compareSummary(int sameDays, int differentDays, int addedDays, int removedDays)
{
    return QStringLiteral("%1 %2일, %3 %4일, %5 %6일, %7 %8일")
        .arg(same()).arg(sameDays).arg(different()).arg(differentDays).arg(added()).arg(addedDays).arg(removed()).arg(removedDays);
}
inline QString noDifferentDay(const QString& summary)
{
    return QStringLiteral("저장된 잔금과 다른 날이 없습니다 (%1).").arg(summary);
}
inline QString firstDifferentDay(const QString& summary, const QString& date)
{
    return QStringLiteral("%1 — 처음 다른 날: %2").arg(summary, date);
}
inline QStringList compareHeaders()
{
    return {QStringLiteral("일자"), QStringLiteral("구분"), QStringLiteral("저장 전잔"), QStringLiteral("저장 잔금"),
            QStringLiteral("기록할 전잔"), QStringLiteral("기록할 잔금")};
}
inline QString cancel() { return QStringLiteral("취소"); }

// The all-partner repair's result list.
inline QString repairResultTitle() { return repairAll() + QStringLiteral(" 결과"); }
inline QString recordChosen() { return QStringLiteral("고른 거래처 기록"); }
inline QString recordChosenTip()
{
    return QStringLiteral("고른 거래처마다 \"기록\"과 같이 원장을 다시 만들어 비교하고, 되돌리기 파일을 남긴 뒤 기록합니다");
}
inline QString repairExportFile(const QDateTime& at)
{
    return repairAll() + QStringLiteral("-%1.xlsx").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}
inline QString resultCaption() { return QStringLiteral("결과"); }
// The column of days: the days a run rewrote, or the days that differ from what a run would write.
inline QString changedDays() { return QStringLiteral("바뀐 날"); }
inline QString differentDays() { return QStringLiteral("다른 날"); }
inline QString repairWouldChange(int changedPartners, int samePartners, int failedPartners)
{
    return QStringLiteral("기록하면 바뀌는 거래처 %1곳 — 기록하지 않았습니다 (%2 %3곳, %4 %5곳)")
        .arg(changedPartners).arg(same()).arg(samePartners).arg(failed()).arg(failedPartners);
}
inline QString repairChanged(int changedPartners, int samePartners, int failedPartners)
{
    return QStringLiteral("%1 %2곳, %3 %4곳, %5 %6곳")
        .arg(changed()).arg(changedPartners).arg(same()).arg(samePartners).arg(failed()).arg(failedPartners);
}

// Record step.
inline QString recorded(int rows) { return QStringLiteral("기록했습니다: %1행").arg(rows); }
inline QString nothingToRecord() { return QStringLiteral("기록할 거래처 원장이 없습니다."); }
inline QString staleLedger()
{
    return QStringLiteral("화면의 원장은 지금 거래처로 조회한 것이 아닙니다. 다시 조회한 뒤 기록하세요. 아무것도 바뀌지 않았습니다.");
}
inline QString badCarriedOver(const QString& text)
{
    return QStringLiteral("이월잔금 '%1'은(는) 정수가 아닙니다. 아무것도 바뀌지 않았습니다.").arg(text);
}
inline QString sqlServerWritesOnBuild()
{
    return QStringLiteral("SQL Server에서는 원장을 조회할 때 잔금 자료를 이미 다시 기록합니다. 기록할 것이 없습니다.");
}
inline QString recordFailed(const QString& dbMessage)
{
    return QStringLiteral("기록하지 못했습니다: %1 아무것도 바뀌지 않았습니다.").arg(dbMessage);
}
inline QString rowsInUse()
{
    return QStringLiteral("다른 프로그램이 이 거래처의 잔금 자료를 사용하고 있어 기록하지 못했습니다. 잠시 뒤 다시 하세요. 아무것도 바뀌지 않았습니다.");
}

// Amounts that do not fit: in 64 bits while summing, or in the column they are written to.
inline QString sumTooLarge(const QString& date)
{
    return QStringLiteral("'%1' 일자의 금액 합계가 계산할 수 있는 범위(±%2)를 벗어났습니다.")
        .arg(date, FormatAmount(std::numeric_limits<std::int64_t>::max()));
}
inline QString amountBeyondColumn(const QString& date, const QString& column, std::int64_t value, std::int64_t limit)
{
    return QStringLiteral("'%1' 일자 %2 금액 %3은(는) 잔금 자료에 기록할 수 있는 범위(±%4)를 벗어납니다.")
        .arg(date, column, FormatAmount(value), FormatAmount(limit));
}
inline QString carriedOverBeyondColumn(const QString& text, std::int64_t limit)
{
    return QStringLiteral("이월잔금 '%1'은(는) 잔금 자료에 기록할 수 있는 범위(±%2)를 벗어납니다. 아무것도 바뀌지 않았습니다.")
        .arg(text, FormatAmount(limit));
}

// SQL Server rebuild.
inline QString rebuildFailed(const QString& dbMessage)
{
    return QStringLiteral("잔금 자료를 다시 만들지 못했습니다: %1 아무것도 바뀌지 않았습니다.").arg(dbMessage);
}
inline QString rebuildRowsInUse()
{
    return QStringLiteral("다른 프로그램이 이 거래처의 잔금 자료를 사용하고 있어 다시 만들지 못했습니다. 아무것도 바뀌지 않았습니다.");
}

// Carried-over balance.
inline QString carriedOverNotNumber(const QString& text)
{
    return QStringLiteral("이월잔금 '%1'은(는) 아직 정수가 아니어서 적용하지 않았습니다.").arg(text);
}
inline QString carriedOverTooLarge(const QString& text, std::int64_t limit)
{
    return QStringLiteral("이월잔금 '%1'은(는) 잔금 자료에 기록할 수 있는 범위(±%2)를 벗어나서 적용하지 않았습니다.")
        .arg(text, FormatAmount(limit));
}
inline QString carriedOverShiftTooLarge(int row)
{
    return QStringLiteral("이월잔금을 적용하면 원장 %1행의 잔금이 계산할 수 있는 범위를 벗어나서 적용하지 않았습니다.").arg(row);
}
inline QString carriedOverNotOnRecordGrid()
{
    return QStringLiteral("SQL Server 잔금 기록 화면에는 이월잔금을 적용하지 않습니다.");
}

// SQL Server rebuild source.
inline QString sourceColumnMissing(const QString& name) { return QStringLiteral("no column %1 in the result").arg(name); }

// All-partner repair.
inline QString repairNeedsKind() { return QStringLiteral("전체조회기록은 거래처 구분(매출처 또는 매입처)을 골라야 합니다."); }
inline QString repairStopped(int processed) { return QStringLiteral("중지했습니다: %1곳 처리").arg(processed); }
inline QString repairFailed(const QString& code, const QString& dbMessage)
{
    return QStringLiteral("거래처 %1에서 멈췄습니다: %2").arg(code, dbMessage);
}

// Undo files ("되돌리기").
inline QString sideName(LedgerKind kind)
{
    return kind == LedgerKind::SalesCustomer ? QStringLiteral("매출처") : QStringLiteral("매입처");
}
// A value from a file, shown short and on one line.
inline QString shownValue(const QString& value)
{
    constexpr int kShown = 40;
    QString v = value.left(kShown);
    for (QChar& c : v)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char('?');
    return value.size() > kShown ? v + QStringLiteral("…") : v;
}
// Where in an undo file: the file, a partner of it; what the file holds where an object belongs.
inline QString undoFilePlace() { return QStringLiteral("파일"); }
inline QString undoPartner(const QString& code, LedgerKind kind)
{
    return QStringLiteral("거래처 %1(%2)").arg(code, sideName(kind));
}
// What a JSON value is, where a text belongs.
inline QString undoJsonKind(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Double: return QStringLiteral("숫자");
    case QJsonValue::Bool: return QStringLiteral("참/거짓");
    case QJsonValue::Array: return QStringLiteral("배열");
    case QJsonValue::Object: return QStringLiteral("객체");
    default: return QStringLiteral("값");
    }
}
inline QString undoNotThePartner(const QString& code)
{
    return QStringLiteral("파일이 되돌릴 거래처(%1)의 코드가 아닙니다").arg(code);
}
inline QString undoNotTheSide(LedgerKind kind)
{
    return QStringLiteral("파일이 되돌릴 %1 쪽(%2)의 구분이 아닙니다")
        .arg(sideName(kind), (kind == LedgerKind::SalesCustomer ? salesSides() : purchaseSides()).join(QStringLiteral(", ")));
}
inline QString undoNullInNotNull() { return QStringLiteral("비워 둘 수 없는 열입니다"); }
inline QString undoNotADate() { return QStringLiteral("날짜(yyyy-mm-dd)가 아닙니다"); }
inline QString undoNotAnAmount() { return QStringLiteral("금액이 아닙니다"); }
inline QString undoNotANumber(const QString& type) { return QStringLiteral("숫자 열(%1)에 숫자가 아닙니다").arg(type); }
inline QString undoTooManyDecimals(const QString& type)
{
    return QStringLiteral("소수 자리가 열(%1)이 담는 것보다 많습니다").arg(type);
}
inline QString undoBeyondColumn(const QString& type, std::int64_t limit)
{
    return QStringLiteral("열(%1)이 담는 범위(±%2)를 벗어납니다").arg(type, FormatAmount(limit));
}
inline QString undoTextTooLong(const QString& type, qsizetype length)
{
    return QStringLiteral("길이 %1이(가) 열(%2)보다 깁니다").arg(length).arg(type);
}
inline QString undoUnsupportedColumn(const QString& type)
{
    return QStringLiteral("이 열의 형식(%1)은 되돌릴 수 없습니다").arg(type);
}
inline QString undoNotText(const QString& jsonKind) { return QStringLiteral("텍스트가 아닌 %1입니다").arg(jsonKind); }
// The place of a bad value: the partner, its side, the row (from 1) and the column.
inline QString undoAt(const QString& code, LedgerKind kind, int row, const QString& column)
{
    return QStringLiteral("거래처 %1(%2) %3번째 행 %4 열").arg(code, sideName(kind)).arg(row).arg(column);
}
inline QString undoBadValue(const QString& place, const QString& value, const QString& why)
{
    return QStringLiteral("%1의 값 '%2': %3").arg(place, shownValue(value), why);
}
inline QString undoPartnerPlace(int index) { return QStringLiteral("%1번째 거래처").arg(index + 1); }
inline QString undoMissing(const QString& place, const QString& field)
{
    return QStringLiteral("%1에 '%2'이(가) 없거나 올바르지 않습니다").arg(place, field);
}
// A file that holds no object at its top.
inline QString undoNoObject() { return undoMissing(undoFilePlace(), QStringLiteral("{…}")); }
inline QString undoBadColumnName(const QString& place, const QString& name)
{
    return QStringLiteral("%1의 열 이름 '%2'은(는) 쓸 수 없습니다").arg(place, shownValue(name));
}
inline QString undoColumnTwice(const QString& place, const QString& name)
{
    return QStringLiteral("%1에 열 %2이(가) 두 번 있습니다").arg(place, name);
}
inline QString undoColumnMissing(const QString& place, const QString& name)
{
    return QStringLiteral("%1에 열 %2이(가) 없습니다").arg(place, name);
}
inline QString undoRowWidth(const QString& place, int row, qsizetype values, qsizetype columns)
{
    return QStringLiteral("%1 %2번째 행의 값이 %3개입니다 (열은 %4개)").arg(place).arg(row).arg(values).arg(columns);
}
inline QString undoUnknownColumn(const QString& place, const QString& name)
{
    return QStringLiteral("%1의 열 %2은(는) 이 데이터베이스의 잔금 표에 없습니다").arg(place, name);
}
inline QString undoNotJson(qsizetype offset, const QString& why)
{
    return QStringLiteral("%1번째 바이트에서 읽기를 멈췄습니다 (%2)").arg(offset).arg(why);
}
inline QString undoPartLine(int line, const QString& why) { return QStringLiteral("%1번째 줄: %2").arg(line).arg(why); }
inline QString undoNoColumns(const QString& dbMessage)
{
    return QStringLiteral("잔금 표의 열 정보를 읽지 못했습니다: %1").arg(dbMessage);
}
inline QString undoFileUnreadable(const QString& path, const QString& why)
{
    return QStringLiteral("되돌리기 파일 %1을(를) 읽지 못했습니다: %2").arg(path, why);
}
// Nothing of the file was written.
inline QString undoFileRefused(const QString& path, const QString& detail)
{
    return QStringLiteral("되돌리기 파일 %1을(를) 쓰지 않았습니다. %2. 데이터베이스는 바뀌지 않았습니다.").arg(path, detail);
}
inline QString undoOtherDatabase(const QString& path, const QString& fileDatabase, const QString& openDatabase)
{
    return QStringLiteral("되돌리기 파일 %1은(는) 다른 데이터베이스(%2)의 것입니다. 지금 열린 데이터베이스: %3. 데이터베이스는 바뀌지 않았습니다.")
        .arg(path, fileDatabase, openDatabase.isEmpty() ? QStringLiteral("없음") : openDatabase);
}
inline QString undoRestoreFailed(const QString& path, const QString& dbMessage)
{
    return QStringLiteral("되돌리기 파일 %1을(를) 되돌리지 못했습니다: %2 데이터베이스는 바뀌지 않았습니다.").arg(path, dbMessage);
}
inline QString undoWriteFailed(const QString& why) { return QStringLiteral("되돌리기 파일을 쓰지 못했습니다: %1").arg(why); }

} // namespace ledger_text
