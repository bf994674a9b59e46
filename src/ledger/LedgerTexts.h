#pragma once

#include "core/Amounts.h"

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

} // namespace ledger_text
