/*
 * Keeps the settings in one static table, where an entry carries its caption, range, time of
 * effect and a member pointer to the AppSettings field it fills. Two helpers build the entries,
 * one for the text-like kinds and one for numbers, and each sets just one of the two member
 * pointers. The default shown for a key is read through that pointer from a freshly made
 * AppSettings, so the table needs no column for defaults. Typed values are checked against the
 * kind and range of the same entry, and the secrets are picked out of the table by kind.
 */
#include "core/SettingKeys.h"

#include "core/AppSettings.h"

namespace {

constexpr int kLongestWait = 3600;  // seconds; a longer wait looks like a hung window
constexpr int kLastPort = 65535;

// Leaves `number` null, which is how defaultText() tells these kinds from a Number. The range
// stays 0 to 0, and refusal() does not look at it for them.
SettingKey text(const char* section, const char* key, const char* caption, const char* meaning, QString AppSettings::* field,
                SettingKey::Takes takes, SettingKey::Kind kind = SettingKey::Kind::Text)
{
    SettingKey k{section, key, QString::fromUtf8(caption), QString::fromUtf8(meaning)};
    k.kind = kind;
    k.text = field;
    k.takes = takes;
    return k;
}

SettingKey number(const char* section, const char* key, const char* caption, const char* meaning, int AppSettings::* field,
                  int min, int max, SettingKey::Takes takes)
{
    SettingKey k{section, key, QString::fromUtf8(caption), QString::fromUtf8(meaning)};
    k.kind = SettingKey::Kind::Number;
    k.number = field;
    k.min = min;
    k.max = max;
    k.takes = takes;
    return k;
}

} // namespace

QString SettingKey::defaultText() const
{
    // A new object holds the initial values of the fields, not the settings now in use.
    const AppSettings defaults;
    if (number)
        return QString::number(defaults.*number);
    // A folder gets a fixed phrase and its field is not read; an empty field would otherwise show
    // as "(없음)".
    if (kind == Kind::Folder)
        return QStringLiteral("프로그램 폴더");
    const QString value = defaults.*text;
    return value.isEmpty() ? QStringLiteral("(없음)") : value;
}

QString SettingKey::refusal(const QString& value) const
{
    // Tested before any trimming and for every kind, so "30\n" is refused for a number too,
    // although trimmed() would drop the line break.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return QStringLiteral("줄바꿈은 넣을 수 없습니다.");
    if (kind != Kind::Number)
        return {};
    bool ok = false;
    // Spaces around the number pass, as in " 30 ". "30s", a number too large for an int and an
    // empty text leave `ok` false, so a caller that takes a blank as the default must test for it
    // first. With a range of 1 to 3600, 3601 parses and is refused by the range test below.
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("정수를 입력하세요 (%1~%2).").arg(min).arg(max);
    if (n < min || n > max)
        return QStringLiteral("%1~%2 사이여야 합니다.").arg(min).arg(max);
    return {};
}

const std::vector<SettingKey>& AppSettingKeys()
{
    using K = SettingKey::Kind;
    using T = SettingKey::Takes;
    // Built at the first call and constant afterwards, so pointers to entries stay good. Keep the
    // keys of a section together: the settings window starts a new group box whenever the section
    // differs from that of the entry before.
    static const std::vector<SettingKey> keys = {
        text("Firebird", "User", "Firebird 사용자", "Firebird 서버에 접속하는 사용자 이름", &AppSettings::firebirdUser, T::Reconnect),
        text("Firebird", "Password", "Firebird 암호", "Firebird 서버 암호. 보호된 저장소에 두며 화면과 기록에 나오지 않습니다",
             &AppSettings::firebirdPassword, T::Reconnect, K::Secret),
        number("Firebird", "LockTimeout", "잠금 대기(초)", "다른 프로그램이 잡은 행을 기다리는 시간", &AppSettings::lockTimeoutSeconds, 1,
               kLongestWait, T::Reconnect),
        number("Firebird", "ConnectTimeout", "접속 대기(초)", "응답 없는 Firebird 서버를 기다리는 시간", &AppSettings::connectTimeoutSeconds,
               1, kLongestWait, T::Reconnect),
        number("Firebird", "ReconnectPort", "재접속 포트", "\"재접속\"이 호스트에 붙이는 포트", &AppSettings::reconnectPort, 1, kLastPort,
               T::Now),
        number("Socket", "ListenPort", "대기 포트", "주 창이 열려 있는 동안 듣는 포트", &AppSettings::listenPort, 1, kLastPort, T::Restart),
        text("SqlServer", "Driver", "SQL Server ODBC 드라이버", "SQL Server에 접속하는 ODBC 드라이버 이름", &AppSettings::odbcDriver,
             T::Reconnect),
        number("SqlServer", "LoginTimeout", "SQL Server 접속 대기(초)", "응답 없는 SQL Server를 기다리는 시간",
               &AppSettings::loginTimeoutSeconds, 1, kLongestWait, T::Reconnect),
        text("SqlServer", "TdsVersion", "TDS 버전", "FreeTDS가 쓰는 프로토콜 버전", &AppSettings::tdsVersion, T::Reconnect),
        text("Postal", "Host", "주소 검색 호스트", "도로명주소 검색 서버", &AppSettings::postalHost, T::Now),
        number("Postal", "Port", "주소 검색 포트", "도로명주소 검색 서버의 포트", &AppSettings::postalPort, 1, kLastPort, T::Now),
        text("Postal", "ServiceKey", "주소 검색 서비스 키", "우체국이 발급한 서비스 키. 보호된 저장소에 두며 화면과 기록에 나오지 않습니다",
             &AppSettings::postalKey, T::Now, K::Secret),
        number("Postal", "Timeout", "주소 검색 대기(초)", "응답 없는 주소 검색을 기다리는 시간", &AppSettings::postalTimeoutSeconds, 1,
               kLongestWait, T::Now),
        text("Update", "Host", "업데이트 호스트", "업데이트 서버. 비우면 시작할 때 확인하지 않습니다", &AppSettings::updateHost, T::Restart),
        number("Update", "Port", "업데이트 포트", "업데이트 서버의 포트", &AppSettings::updatePort, 1, kLastPort, T::Restart),
        number("Update", "Timeout", "업데이트 대기(초)", "응답 없는 업데이트 확인을 기다리는 시간", &AppSettings::updateTimeoutSeconds, 1,
               kLongestWait, T::Restart),
        text("Export", "Folder", "내보내기 폴더", "엑셀 파일을 저장하는 폴더. 비우면 프로그램 폴더", &AppSettings::exportFolder, T::Now,
             K::Folder),
    };
    return keys;
}

// The pointers lead into the static table, in table order; the caller must not delete them.
std::vector<const SettingKey*> SecretSettingKeys()
{
    std::vector<const SettingKey*> out;
    for (const SettingKey& k : AppSettingKeys())
        if (k.kind == SettingKey::Kind::Secret)
            out.push_back(&k);
    return out;
}
