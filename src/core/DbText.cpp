#include "core/DbText.h"

namespace db_text {

QString connectionLost()
{
    return QStringLiteral("서버와의 연결이 끊어졌습니다. 진행 중이던 작업은 기록되지 않았습니다.\n"
                          "서버를 확인한 뒤 \"Open DB\" 또는 \"재접속\"으로 다시 연결하십시오.");
}

QString notOpen(const QString& linkName)
{
    return QStringLiteral("데이터베이스가 열려 있지 않습니다. \"Open DB\"로 먼저 연결하십시오.\n(%1: the database is not open)")
        .arg(linkName);
}

QString connectTimeout(const QString& server, int seconds)
{
    return QStringLiteral("서버(%1)가 %2초 안에 응답하지 않았습니다. 서버 주소와 서버가 켜져 있는지 확인하십시오.")
        .arg(server)
        .arg(seconds);
}

QString valueNotCarried(const QString& what)
{
    return QStringLiteral("%1에 큰따옴표(\")와 공백을 함께 쓸 수 없습니다. 설정을 고친 뒤 다시 여십시오.").arg(what);
}

} // namespace db_text
