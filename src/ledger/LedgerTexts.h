#pragma once

#include "core/Amounts.h"
#include "core/AppState.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

// Texts of the partner ledger area: row descriptions stored in the database or shown in the grid,
// label prefixes, and every message this area hands to the window. One place, so that a wording
// changes everywhere at once.
namespace ledger_text {

// Descriptions of the rows that do not come from a voucher.
inline QString supplierPayment() { return QStringLiteral("외상지급"); }
inline QString customerReceipt() { return QStringLiteral("외상수금"); }
inline QString balanceAdjustment() { return QStringLiteral("잔금조정"); }

// Opening row of a partner's daily balances.
inline QString openingDate() { return QStringLiteral("2001-01-01"); }

// Balance sides of SAL_JAINFO.
inline QString purchaseSide() { return QStringLiteral("MI"); }
inline QString salesSide() { return QStringLiteral("MC"); }
// Every JAGB that belongs to a side: we write "MI" and "MC", and the store product also files rows of
// the sales side under "CA". A partner code can be both a customer and a supplier (the two tables
// number from separate sequences), so a rewrite touches only its own side's rows.
inline QStringList purchaseSides() { return {purchaseSide()}; }
inline QStringList salesSides() { return {salesSide(), QStringLiteral("CA")}; }

// Label texts.
inline QString currentBalance(const QString& formattedAmount) { return QStringLiteral("현재잔금: ") + formattedAmount; }
// Counted from 1: the partner in hand of all of them.
inline QString progress(int index, int total) { return QStringLiteral("진행: %1 / %2").arg(index + 1).arg(total); }
inline QString partnerBox(const QString& code, const QString& name)
{
    return QLatin1Char('(') + code + QLatin1Char(')') + name;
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
