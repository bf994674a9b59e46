#pragma once

#include "core/Amounts.h"
#include "core/DbErrorText.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Captions and messages of the SQL tidier, in one place.
namespace sqlpanel_text {

inline QString caption() { return QStringLiteral("SQL 정리기"); }
inline QString paste() { return QStringLiteral("붙이기"); }
inline QString squeeze() { return QStringLiteral("공백없애기"); }
inline QString copy() { return QStringLiteral("복사하기"); }
inline QString run() { return QStringLiteral("실행"); }

// The dangers name what they touch, in words where the store's tables are known ("상품 재고
// BAS_PDSTOCK"); with nothing readable they speak of the table in general.
inline QString updateWithoutWhere(const QStringList& tables = {})
{
    return QStringLiteral("WHERE 없는 UPDATE: ") + (tables.isEmpty() ? QStringLiteral("테이블") : tables.join(QStringLiteral(", ")))
        + QStringLiteral("의 모든 행이 바뀝니다.");
}
inline QString deleteWithoutWhere(const QStringList& tables = {})
{
    return QStringLiteral("WHERE 없는 DELETE: ") + (tables.isEmpty() ? QStringLiteral("테이블") : tables.join(QStringLiteral(", ")))
        + QStringLiteral("의 모든 행이 지워집니다.");
}
inline QString dropsSomething(const QStringList& objects = {})
{
    if (objects.isEmpty())
        return QStringLiteral("DROP: 데이터베이스에서 개체를 지웁니다.");
    return QStringLiteral("DROP: ") + objects.join(QStringLiteral(", ")) + QStringLiteral("을(를) 데이터베이스에서 지웁니다.");
}
inline QString recreates() { return QStringLiteral("RECREATE: 있던 개체를 지우고 새로 만듭니다. 테이블이면 모든 행이 지워집니다."); }
inline QString altersStructure() { return QStringLiteral("ALTER: 데이터베이스의 구조를 바꿉니다."); }
inline QString setsGenerator() { return QStringLiteral("SET GENERATOR: 번호 생성기의 값을 바꿉니다."); }
inline QString mergeChanges() { return QStringLiteral("MERGE: 조건에 맞는 행을 바꾸거나 지웁니다."); }
inline QString dynamicStatement()
{
    return QStringLiteral("EXECUTE STATEMENT: 실행할 때 만들어지는 문장이 무엇을 바꾸는지 미리 판단할 수 없습니다.");
}
inline QString procedureCall() { return QStringLiteral("EXECUTE PROCEDURE: 프로시저가 무엇을 바꾸는지 미리 판단할 수 없습니다."); }
inline QString cannotPlace(const QString& word)
{
    return QStringLiteral("%1: 문장의 어느 부분인지 판단할 수 없어 어떤 행이 바뀌는지 알 수 없습니다.").arg(word);
}
inline QString leftOpen() { return QStringLiteral("닫히지 않은 따옴표나 주석이 있어 문장을 판단할 수 없습니다."); }
inline QString nestedTooDeep() { return QStringLiteral("EXECUTE STATEMENT가 너무 깊이 겹쳐 있어 안쪽 문장을 판단할 수 없습니다."); }
inline QString askBeforeRunning(const QStringList& dangers)
{
    return dangers.join(QLatin1Char('\n')) + QStringLiteral("\n\n그래도 실행할까요?");
}

// The result line under the text: a common refusal in Korean first, the server's words after it.
inline QString refused(const QString& reason) { return QStringLiteral("실행 실패: ") + db_error_text::ForLine(reason); }
// The tidier gives no values: a statement with "?" markers is not sent.
inline QString takesValues(int count)
{
    return QStringLiteral("값을 넣을 자리(?)가 %1개 있습니다. SQL 정리기는 값을 넣을 수 없으니 ?를 값으로 바꾸어 실행하십시오.").arg(count);
}

// After a select: the count, and how many of them the grid shows when it cannot show them all.
inline QString rowsRead(std::int64_t total, int shown)
{
    QString text = FormatAmount(total) + QStringLiteral("행");
    if (shown < total)
        text += QStringLiteral(" (처음 ") + FormatAmount(std::int64_t{shown}) + QStringLiteral("행 표시)");
    return text;
}
// After a writing statement.
inline QString rowsChanged(std::int64_t count) { return FormatAmount(count) + QStringLiteral("행 변경"); }
// After DDL, which the server counts no rows for.
inline QString structureChanged() { return QStringLiteral("실행 완료: 데이터베이스 구조 변경을 커밋했습니다."); }
// After a block or procedure: the server counts only the statement itself, not what its body changed.
inline QString doneWithoutCount()
{
    return QStringLiteral("실행 완료 (커밋함): 블록이나 프로시저 안에서 바뀐 행 수는 알 수 없습니다.");
}

} // namespace sqlpanel_text
