#include "core/FirebirdSession.h"

#include "core/ConnectionText.h"
#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/FirebirdClient.h"
#include "core/QuitSignals.h"

#include <QElapsedTimer>

#include <algorithm>
#include <string>

namespace firebird_session {
namespace {

// The library keeps the transaction handle private; an explicit instantiation is the one standard
// way to name a private member.
struct TrhpTag
{
    using type = isc_tr_handle soci::firebird_session_backend::*;
};
template <typename Tag, typename Tag::type Member>
struct PrivateMember
{
    friend typename Tag::type memberOf(Tag) { return Member; }
};
TrhpTag::type memberOf(TrhpTag);
template struct PrivateMember<TrhpTag, &soci::firebird_session_backend::trhp_>;

void appendDpb(std::string& dpb, char item, const std::string& value)
{
    dpb += item;
    dpb += static_cast<char>(std::min<std::size_t>(value.size(), 255));
    dpb.append(value, 0, std::min<std::size_t>(value.size(), 255));
}

// A server that accepts the connection and never answers would hold the attach for the client's own
// limit (three minutes). The library's connection text has no item for a connect timeout, so a first
// attach of our own, with the timeout, proves that the server answers; it also gives the reason when
// it refuses (wrong password, no such database) without quoting any connection text.
void probeServer(const FirebirdTarget& t)
{
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    appendDpb(dpb, isc_dpb_user_name, cp949::encode(t.user));
    appendDpb(dpb, isc_dpb_password, cp949::encode(t.password));
    appendDpb(dpb, isc_dpb_lc_ctype, "ISO8859_1");
    const int seconds = std::clamp(t.connectTimeoutSeconds, 1, 3600);
    dpb += static_cast<char>(isc_dpb_connect_timeout);
    dpb += static_cast<char>(4);
    for (int shift = 0; shift < 32; shift += 8)
        dpb += static_cast<char>((seconds >> shift) & 0xFF);

    const std::string service = cp949::encode(t.service());
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    QElapsedTimer clock;
    clock.start();
    if (isc_attach_database(status, static_cast<short>(service.size()), service.c_str(), &handle,
                            static_cast<short>(dpb.size()), dpb.data())) {
        // The client reports a handshake that ran out of time as a rejected or failed connection.
        const bool unanswered = IsNetworkFailure(status, ISC_STATUS_LENGTH) || status[1] == isc_connect_reject;
        if (unanswered && clock.elapsed() >= seconds * 1000LL - 250)
            throw DbError(db_text::connectTimeout(t.server, seconds), DbFailure::ConnectTimeout);
        throw DbError(RedactSecret(InterpretStatus(status), t.password));
    }
    isc_detach_database(status, &handle);
}

} // namespace

soci::firebird_session_backend* Backend(soci::session& session)
{
    // The library exports no type information for its backends: check the name, then cast.
    if (session.get_backend_name() != "firebird")
        return nullptr;
    return static_cast<soci::firebird_session_backend*>(session.get_backend());
}

isc_tr_handle& TransactionHandle(soci::firebird_session_backend& backend) { return backend.*memberOf(TrhpTag{}); }

void EnsureTransaction(soci::firebird_session_backend& backend, int lockTimeoutSeconds)
{
    isc_tr_handle& handle = TransactionHandle(backend);
    if (handle != 0)
        return;
    const char timeout = static_cast<char>(std::clamp(lockTimeoutSeconds, 1, 127));
    const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                        isc_tpb_wait, isc_tpb_lock_timeout, 1, timeout};
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &handle, 1, &backend.dbhp_, static_cast<unsigned short>(sizeof tpb), tpb))
        throw soci::firebird_soci_error(InterpretStatus(status).toStdString(), status);
}

bool ServerAnswers(soci::firebird_session_backend& backend)
{
    ISC_STATUS_ARRAY status;
    const char items[] = {isc_info_ods_version, isc_info_end};
    char answer[64];
    return isc_database_info(status, &backend.dbhp_, sizeof items, items, sizeof answer, answer) == 0;
}

QString InterpretStatus(const ISC_STATUS* status)
{
    char message[512];
    const ISC_STATUS* vector = status;
    QString text;
    while (fb_interpret(message, sizeof message, &vector))
        text += cp949::decode(std::string(message)) + QLatin1Char('\n');
    return text.trimmed();
}

bool IsNetworkFailure(const ISC_STATUS* status, std::size_t size)
{
    static constexpr ISC_STATUS gone[] = {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                                          isc_conn_lost,     isc_shutdown,     isc_att_shutdown,  isc_net_connect_err};
    for (std::size_t i = 0; i + 1 < size && status[i] != isc_arg_end; i += 2) {
        if (status[i] == isc_arg_gds && std::find(std::begin(gone), std::end(gone), status[i + 1]) != std::end(gone))
            return true;
        if (status[i] == isc_arg_cstring)
            ++i;  // that argument takes two slots
    }
    return false;
}

std::unique_ptr<soci::session> Connect(const FirebirdTarget& t)
{
    // On Windows the client library is the shop's own and is loaded now, not at the program's start.
    if (const QString missing = fbclient::EnsureLoaded(); !missing.isEmpty())
        throw DbError(missing, DbFailure::NotOpen);
    // An attach, even one that fails, lets the client library put its own SIGTERM and SIGINT handlers
    // in place: take them back however this ends.
    struct RetakeQuitSignals
    {
        ~RetakeQuitSignals() { quit_signals::Reinstall(); }
    } retake;
    // The store databases are read with the ISO8859_1 character set so that their code page 949
    // bytes pass unchanged in both directions.
    std::string params = "service=" + connection_text::FirebirdValue(t.service(), QStringLiteral("데이터베이스 경로"));
    params += " user=" + connection_text::FirebirdValue(t.user, QStringLiteral("사용자 이름"));
    params += " password=" + connection_text::FirebirdValue(t.password, QStringLiteral("암호"), true);
    params += " charset=ISO8859_1";
    if (!t.server.isEmpty())
        probeServer(t);
    try {
        return std::make_unique<soci::session>(soci::firebird, params);
    } catch (const soci::soci_error& e) {
        throw DbError(RedactSecret(cp949::decode(std::string(e.get_error_message())), t.password));
    }
}

} // namespace firebird_session
