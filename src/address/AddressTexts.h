#pragma once

#include <QString>
#include <QStringList>

// Captions and messages of the address tab ("주소 변경"), its business address dialog and the postal
// code search, in one place.
namespace address_text {

// The partner kinds as the grid's "구분" column and the kind box show them.
inline QString memberKind() { return QStringLiteral("회원"); }
inline QString salesKind() { return QStringLiteral("매출처"); }
inline QString purchaseKind() { return QStringLiteral("매입처"); }
// The kind box's items, in the order of its kinds.
inline QStringList kindItems() { return {QStringLiteral("전체"), salesKind(), purchaseKind(), memberKind()}; }

inline QString find() { return QStringLiteral("조회"); }
inline QString searchBy() { return QStringLiteral("검색구분"); }
inline QString byRoad() { return QStringLiteral("도로명"); }
inline QString byDistrict() { return QStringLiteral("동명"); }
inline QString change() { return QStringLiteral("변경"); }
inline QString kindLabel() { return QStringLiteral("고객구분"); }
inline QString baseAddressLabel() { return QStringLiteral("기준주소(동명 + 번지수/ 도로명 + 호수)"); }
inline QString extraAddressLabel() { return QStringLiteral("추가주소"); }
inline QString findHint() { return QStringLiteral("<= 거래처를 먼저 조회합니다."); }
inline QString baseHint() { return QStringLiteral("<= 선택된 거래처의 주소 중 필요한 부분만 남긴 후 조회합니다"); }
inline QString changeHint()
{
    return QStringLiteral("마지막으로 해당되는 도로명 주소를 선택한 후 나머지 [추가주소]를 입력한 후 [변경]을 클릭하면 저장됩니다 =>");
}
inline QString chooseHint() { return QStringLiteral("조회된 도로명 주소 중에서 올바른 것을 선택합니다"); }


// `reason` on one line, as the status line shows it.
inline QString saveFailed(const QString& reason) { return QStringLiteral("주소 저장 실패: ") + reason; }
inline QString saved() { return QStringLiteral("저장했습니다"); }
inline QString choosePartnerFirst() { return QStringLiteral("변경할 거래처를 위 목록에서 먼저 고르십시오"); }
inline QString chooseAddressFirst() { return QStringLiteral("저장할 도로명 주소를 아래 목록에서 먼저 고르십시오 (우편번호 조회 후)"); }
inline QString unknownKind(const QString& kind)
{
    return QStringLiteral("구분 '%1'은(는) 회원·매출처·매입처가 아니어서 저장하지 않았습니다").arg(kind);
}
inline QString partnerGone(const QString& code)
{
    return QStringLiteral("거래처 %1을(를) 찾지 못해 저장하지 않았습니다 (다시 조회하십시오)").arg(code);
}
inline QString noPostalHost()
{
    return QStringLiteral("우편 서비스의 주소 검색 서버가 설정되지 않아 도로명 주소를 조회할 수 없습니다. "
                          "메뉴의 '환경설정'(또는 KivoAdd.ini의 [Postal] Host)에서 정하십시오.");
}

// The business address dialog (SYS_SUJ).
inline QString businessAddressTitle() { return QStringLiteral("사업장 주소 변경"); }
inline QString apply() { return QStringLiteral("적 용"); }
inline QString cancel() { return QStringLiteral("취 소"); }
inline QString zipCodeLabel() { return QStringLiteral("우편번호"); }
inline QString addressLabel() { return QStringLiteral("주        소"); }

// A failed postal code search.
inline QString postalNotConfigured() { return QStringLiteral("우편번호 검색 서버가 설정되지 않았습니다 (KivoAdd.ini [Postal] Host)"); }
inline QString postalTimedOut(int seconds) { return QStringLiteral("우편번호 검색 서버가 %1초 안에 응답하지 않았습니다").arg(seconds); }
inline QString postalTooLarge(qint64 limitBytes)
{
    return QStringLiteral("우편번호 검색 응답이 너무 큽니다 (%1 MB 초과)").arg(limitBytes / (1024 * 1024));
}
inline QString postalFailed(const QString& reason) { return QStringLiteral("우편번호 검색 실패: ") + reason; }
inline QString postalTooManyRedirects(int most)
{
    return QStringLiteral("우편번호 검색 서버가 %1번 넘게 다른 주소로 넘겨 그만두었습니다").arg(most);
}
inline QString postalRedirectedElsewhere(const QString& server)
{
    return QStringLiteral("우편번호 검색 서버가 다른 서버(%1)로 넘기려 해서 따르지 않았습니다").arg(server);
}

// A postal reply that cannot be read.
inline QString replyTooDeep(int depth) { return QStringLiteral("XML: 요소가 %1단계보다 깊게 겹쳐 있어 읽지 않았습니다").arg(depth); }
inline QString replyUnknownEncoding(const QString& name)
{
    return QStringLiteral("XML: 응답의 문자 인코딩 \"%1\"을(를) 읽을 수 없습니다").arg(name);
}
inline QString replyNotInItsEncoding(const QString& name)
{
    return QStringLiteral("XML: 응답에 %1(으)로 읽을 수 없는 바이트가 있습니다").arg(name);
}
// Qt's own words for an XML fault, with where it stands.
inline QString replyXmlFault(const QString& what, qint64 line, qint64 column)
{
    return QStringLiteral("XML: %1 (%2행 %3열)").arg(what).arg(line).arg(column);
}
inline QString replyEmpty() { return QStringLiteral("XML: 문서에 요소가 없습니다"); }

} // namespace address_text
