/*
 * Supplies the Korean wording as inline functions, so the header can be included in several
 * sources without duplicate definitions. Fixed captions come back as they stand, while messages
 * with figures or names fill numbered markers through arg. Some texts are pieces to be joined to
 * others, such as the ending for a stopped run. Nothing here checks or formats its arguments, so
 * callers pass counts and texts ready to show.
 */
#pragma once

#include <QString>
#include <QStringList>

// Captions and messages of the member tab ("회원"), its points check and the points repair, in one
// place.
namespace member_text {

inline QString codeLabel() { return QStringLiteral("회원코드"); }
inline QString nameLabel() { return QStringLiteral("회원명"); }
inline QString searchOne() { return QStringLiteral("개인 조회"); }
inline QString searchAll() { return QStringLiteral("전체 조회"); }
inline QString pointsCheck() { return QStringLiteral("포인트 점검"); }
inline QString pointsCheckTip() { return QStringLiteral("회원마다 전표의 적립·사용 포인트와 회원 적립금(MBR_MILEAGE)을 맞춰 봅니다"); }

// The picker over several members found: the code search asks for one by its own title; the third
// column is the workplace on Firebird and the cash points rate on SQL Server.
inline QString pickerTitle() { return QStringLiteral("회원 선택"); }
// Six headings in the order of the search statements' first six columns; GB and GGB, which come
// after them, have none. byCode changes only the second heading and firebird only the third.
inline QStringList pickerHeaders(bool byCode, bool firebird)
{
    return {QStringLiteral("코드"), byCode ? nameLabel() : QStringLiteral("회원"),
            firebird ? QStringLiteral("직장") : QStringLiteral("현금적립율"), QStringLiteral("전화"), QStringLiteral("핸드폰"),
            QStringLiteral("주소")};
}

// The points check dialog.
inline QString fix() { return QStringLiteral("맞추기"); }
inline QString fixTip() { return QStringLiteral("고른 회원의 적립금(MBR_MILEAGE)을 전표에 맞춰 고칩니다"); }
inline QString undo() { return QStringLiteral("되돌리기"); }
inline QString checking() { return QStringLiteral("점검 중..."); }
inline QString otherRunGoing() { return QStringLiteral("다른 작업이 진행 중입니다"); }
inline QString chooseMembers() { return QStringLiteral("맞출 회원을 목록에서 고르십시오 (여럿은 Ctrl·Shift, 모두는 Ctrl+A)"); }
inline QString fixQuestion(qsizetype members)
{
    return QStringLiteral("회원 %1명의 회원 적립금 MBR_MILEAGE(적립·사용·남은 적립금)를 전표대로 고칩니다. "
                          "고치기 전의 값은 되돌리기 파일에 남깁니다. 계속할까요?")
        .arg(members);
}
// With 3 fixed, 2 left and stopped set this reads "맞춤 3명, 그대로 둠 2명 — 중지". The parentheses around
// the choice are needed, since + binds tighter than ?:.
inline QString fixSummary(int fixed, qsizetype left, bool stopped)
{
    return QStringLiteral("맞춤 %1명, 그대로 둠 %2명").arg(fixed).arg(left) + (stopped ? QStringLiteral(" — 중지") : QString());
}
inline QString nothingToUndo() { return QStringLiteral("되돌릴 맞추기가 없습니다."); }
inline QString undoQuestion(const QString& created, qsizetype members)
{
    return QStringLiteral("%1의 맞추기에서 고친 회원 %2명의 적립금을 전의 값으로 되돌립니다. 계속할까요?").arg(created).arg(members);
}
inline QString undoSummary(int restored) { return QStringLiteral("되돌림 %1명").arg(restored); }
// Starts with a comma because it continues another text, such as undoSummary.
inline QString undoLeft(qsizetype left) { return QStringLiteral(", 그대로 둠 %1명").arg(left); }

// The points check's findings.
inline QString notPoints(const QString& member, const QString& text)
{
    // Both texts go in with one arg call, so a "%2" inside the member code is not taken for a
    // marker.
    return QStringLiteral("회원 %1의 적립금 값 '%2'이(가) 숫자가 아닙니다.").arg(member, text);
}
inline QString none() { return QStringLiteral("없음"); }
inline QString rowThere(bool there) { return there ? QStringLiteral("있음") : none(); }
// The day is put in as given; ExportFileName passes it as yyyyMMdd, so names sort by day.
inline QString checkFileName(const QString& day) { return QStringLiteral("포인트점검-%1.xlsx").arg(day); }
inline QString checkSheet() { return QStringLiteral("포인트점검"); }
// The two figures in parentheses overlap the others: a member without vouchers or without a point
// row is also counted as agreeing or differing. So agree and differ alone add up to members, as in
// 10 = 8 + 2.
inline QString counts(int members, int agree, int differ, int withoutVouchers, int withoutRow, bool stopped)
{
    return QStringLiteral("회원 %1명: 맞음 %2명, 다름 %3명 (전표 없음 %4명, 적립금 행 없음 %5명)")
               .arg(members).arg(agree).arg(differ).arg(withoutVouchers).arg(withoutRow)
        + (stopped ? QStringLiteral(" — 중지: 일부 회원만 점검했습니다") : QString());
}

// The repair and its undo file.
inline QString undoNotWritten(const QString& why) { return QStringLiteral("되돌리기 파일을 쓰지 못했습니다: %1").arg(why); }
inline QString undoNotRead(const QString& why) { return QStringLiteral("되돌리기 파일을 읽지 못했습니다: %1").arg(why); }
inline QString undoBroken(const QString& path) { return QStringLiteral("되돌리기 파일의 내용이 올바르지 않습니다: %1").arg(path); }
// The first text names the database the undo file belongs to, the second the one open now.
inline QString undoOtherDatabase(const QString& its, const QString& here)
{
    return QStringLiteral("되돌리기 파일은 다른 데이터베이스(%1)의 것입니다. 지금 열린 데이터베이스: %2").arg(its, here);
}
inline QString fixed() { return QStringLiteral("맞춤"); }
inline QString rowChanged() { return QStringLiteral("점검 뒤 적립금이 바뀌어 그대로 둠"); }
inline QString vouchersChanged() { return QStringLiteral("점검 뒤 전표가 바뀌어 그대로 둠 (다시 점검하십시오)"); }
inline QString memberGone() { return QStringLiteral("회원이 없어짐"); }
inline QString failed() { return QStringLiteral("실패"); }

} // namespace member_text
