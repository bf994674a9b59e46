#include "core/DataModule.h"

#include "core/Cp949.h"
#include "core/FirebirdClient.h"
#include "core/QuitSignals.h"
#include "core/SqlLexer.h"

#include <soci/firebird/soci-firebird.h>
#include <soci/odbc/soci-odbc.h>
#include <soci/soci.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <mutex>
#include <vector>

namespace {

// SOCI starts Firebird transactions with the client's default parameters: snapshot isolation, and a
// writer that meets a locked row waits until the other transaction ends, which freezes the window
// while the store product holds the row. We start them ourselves (read committed, as the store
// product does, and a lock timeout). SOCI keeps the handle private; an explicit instantiation is the
// one standard way to name it.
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

QString linkName(DbLink which)
{
    switch (which) {
    case DbLink::IB_Connection1: return QStringLiteral("IB_Connection1");
    case DbLink::IB_Transaction2: return QStringLiteral("IB_Transaction2");
    case DbLink::ZCon: return QStringLiteral("ZCon");
    case DbLink::ZCon1: return QStringLiteral("ZCon1");
    }
    return {};
}

QString formatNumber(double value)
{
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::floor(value))
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString formatTm(const std::tm& t)
{
    QString date = QStringLiteral("%1-%2-%3")
                       .arg(t.tm_year + 1900, 4, 10, QLatin1Char('0'))
                       .arg(t.tm_mon + 1, 2, 10, QLatin1Char('0'))
                       .arg(t.tm_mday, 2, 10, QLatin1Char('0'));
    if (t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0)
        return date;
    return date + QStringLiteral(" %1:%2:%3")
                      .arg(t.tm_hour, 2, 10, QLatin1Char('0'))
                      .arg(t.tm_min, 2, 10, QLatin1Char('0'))
                      .arg(t.tm_sec, 2, 10, QLatin1Char('0'));
}

// Every "?" marker becomes ":p1", ":p2", ...: SOCI's placeholders, bound by position. A "?" in a
// comment, a quoted text (also q'{...}') or a quoted name is not a marker and stays as it is.
std::string placeholders(const std::string& sql, int& count)
{
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    for (const sql_lex::Token& t : sql_lex::Tokenize(std::string_view(sql))) {
        if (t.kind == sql_lex::Kind::Parameter)
            out += ":p" + std::to_string(++count);
        else
            out.append(sql, static_cast<size_t>(t.begin), static_cast<size_t>(t.end - t.begin));
    }
    return out;
}

// Values bound to one statement; they must stay put while the statement runs.
struct BoundValue
{
    enum Kind { Text, Integer, Real } kind = Text;
    std::string text;
    long long integer = 0;
    double real = 0;
    soci::indicator indicator = soci::i_ok;
};

QString interpretStatus(const ISC_STATUS* status)
{
    char message[512];
    const ISC_STATUS* vector = status;
    QString text;
    while (fb_interpret(message, sizeof message, &vector))
        text += cp949::decode(std::string(message)) + QLatin1Char('\n');
    return text.trimmed();
}

// The Firebird status codes that mean the server or the network is gone (not the statement's fault).
bool isNetworkFailure(const ISC_STATUS* status, std::size_t size)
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

// SOCI's sessions throw from their destructors when they cannot commit, detach or disconnect, and a
// throwing destructor ends the program. So a session is never destroyed: we end its transaction and
// detach or disconnect ourselves, and keep the emptied wrapper here for the rest of the run (a few
// hundred bytes a close). Reachable on purpose, so leak checkers see it as kept, not lost. Sessions
// of several threads (a test's watcher) may be kept at once.
void keepClosedSession(std::unique_ptr<soci::session> session)
{
    static std::mutex lock;
    static auto* sessions = new std::vector<soci::session*>;
    const std::lock_guard<std::mutex> guard(lock);
    sessions->push_back(session.release());
}

soci::firebird_session_backend* firebirdBackend(soci::session& s)
{
    // The library exports no type information for its backends: check the name, then cast.
    if (s.get_backend_name() != "firebird")
        return nullptr;
    return static_cast<soci::firebird_session_backend*>(s.get_backend());
}

} // namespace

// ---- texts ----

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

QString RedactSecret(const QString& message, const QString& secret)
{
    QString out = message;
    // "password=...", "PWD=..." in a quoted connection text, whatever the value.
    static const QRegularExpression keyed(QStringLiteral(R"((password|pwd)\s*=\s*("[^"]*"|\{[^}]*\}|[^\s;"]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    out.replace(keyed, QStringLiteral("\\1=***"));
    // The value itself, wherever a library quotes it; very short ones only in the keyed form above, so
    // that a one-letter password does not blank out every such letter of the message.
    if (secret.size() >= 3)
        out.replace(secret, QStringLiteral("***"));
    return out;
}

struct TDM::Link
{
    std::unique_ptr<soci::session> session;
    bool firebird = true;
    bool explicitTransaction = false;
    bool lost = false;  // the last failure was the server going away
    int lockTimeoutSeconds = 10;
    QString lastStatement;

    // SQL Server text: UTF-8 when the connection asks the driver for it (FreeTDS); Microsoft's
    // drivers on Windows exchange the program's code page (949 on a Korean workstation).
    bool utf8Text = true;

    std::string toBytes(const QString& text) const
    {
        // A character the store's code page cannot hold is refused, never stored as "?".
        if (firebird)
            return cp949::encodeStrict(text);
        if (utf8Text)
            return text.toUtf8().toStdString();
        const QByteArray local = text.toLocal8Bit();
        if (QString::fromLocal8Bit(local) != text)
            throw cp949::Unencodable(cp949::firstUnencodable(text).value_or(char32_t(0xFFFD)));
        return local.toStdString();
    }
    QString fromBytes(const std::string& bytes) const
    {
        if (firebird)
            return cp949::decode(bytes);
        const auto size = static_cast<qsizetype>(bytes.size());
        return utf8Text ? QString::fromUtf8(bytes.data(), size) : QString::fromLocal8Bit(bytes.data(), size);
    }

    soci::firebird_session_backend* fbBackend() const { return session && firebird ? firebirdBackend(*session) : nullptr; }

    // Before every Firebird statement: make sure the transaction it joins is one of ours.
    void ensureFirebirdTransaction()
    {
        soci::firebird_session_backend* backend = fbBackend();
        if (!backend)
            return;
        isc_tr_handle& handle = backend->*memberOf(TrhpTag{});
        if (handle != 0)
            return;
        const char timeout = static_cast<char>(std::clamp(lockTimeoutSeconds, 1, 127));
        const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                            isc_tpb_wait, isc_tpb_lock_timeout, 1, timeout};
        ISC_STATUS_ARRAY status;
        if (isc_start_transaction(status, &handle, 1, &backend->dbhp_, static_cast<unsigned short>(sizeof tpb), tpb))
            throw soci::firebird_soci_error(interpretStatus(status).toStdString(), status);
    }

    // After a failure outside an explicit transaction: nothing of the failed statement may remain.
    // Inside one, the caller's transaction decides (DbTransaction rolls back).
    void abandonAfterFailure() noexcept
    {
        if (!session || explicitTransaction)
            return;
        try {
            session->rollback();
        } catch (...) {
            // The transaction is gone with whatever failed; nothing of it is kept.
        }
    }

    // Whether the prepared statement is DDL, as the server classifies it.
    bool isDdl(soci::statement& st) const
    {
        if (!fbBackend())
            return false;
        isc_stmt_handle& handle = static_cast<soci::firebird_statement_backend*>(st.get_backend())->stmtp_;
        ISC_STATUS_ARRAY status;
        const char items[] = {isc_info_sql_stmt_type};
        char answer[16];
        if (isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof answer, answer) || answer[0] != isc_info_sql_stmt_type)
            return false;
        const short length = static_cast<short>(isc_vax_integer(answer + 1, 2));
        if (length < 1 || length > 4)
            return false;
        return isc_vax_integer(answer + 3, length) == isc_info_sql_stmt_ddl;
    }

    // Whether the server behind a Firebird link still answers; false marks the link lost.
    bool serverAnswers()
    {
        soci::firebird_session_backend* backend = fbBackend();
        if (!backend)
            return true;
        ISC_STATUS_ARRAY status;
        const char items[] = {isc_info_ods_version, isc_info_end};
        char answer[64];
        if (isc_database_info(status, &backend->dbhp_, sizeof items, items, sizeof answer, answer) == 0)
            return true;
        lost = true;
        return false;
    }

    // Whether a failure means the server is gone. Asks the server when the error does not say.
    bool goneAfter(const soci::soci_error& e)
    {
        if (!session)
            return false;
        if (lost)
            return true;
        if (firebird) {
            if (const auto* fb = dynamic_cast<const soci::firebird_soci_error*>(&e);
                fb && isNetworkFailure(fb->status_.data(), fb->status_.size()))
                return lost = true;
            return !serverAnswers();
        }
        return lost = e.get_error_category() == soci::soci_error::connection_error;
    }

    soci::odbc_session_backend* odbcBackend() const
    {
        return session && !firebird && session->get_backend_name() == "odbc"
                   ? static_cast<soci::odbc_session_backend*>(session->get_backend())
                   : nullptr;
    }

    // Ends the connection without letting the library's destructors talk to the server (see
    // keepClosedSession). Never throws.
    void close() noexcept
    {
        explicitTransaction = false;
        if (!session)
            return;
        if (soci::firebird_session_backend* backend = fbBackend()) {
            ISC_STATUS_ARRAY status;
            isc_tr_handle& transaction = backend->*memberOf(TrhpTag{});
            // Nothing of ours is pending outside an explicit transaction, which a close abandons.
            if (transaction != 0 && isc_rollback_transaction(status, &transaction))
                transaction = 0;
            if (backend->dbhp_ != 0 && isc_detach_database(status, &backend->dbhp_))
                backend->dbhp_ = 0;
        } else if (soci::odbc_session_backend* backend = odbcBackend()) {
            // Whatever was pending is abandoned with the connection. A server that is gone fails the
            // disconnect; its handles are then left to the driver rather than freed under it.
            SQLEndTran(SQL_HANDLE_DBC, backend->hdbc_, SQL_ROLLBACK);
            if (SQL_SUCCEEDED(SQLDisconnect(backend->hdbc_))) {
                SQLFreeHandle(SQL_HANDLE_DBC, backend->hdbc_);
                SQLFreeHandle(SQL_HANDLE_ENV, backend->henv_);
            }
            backend->hdbc_ = SQL_NULL_HDBC;
            backend->henv_ = SQL_NULL_HENV;
        }
        keepClosedSession(std::move(session));
        lost = false;
    }
};

// A statement whose clean-up never talks to a server that has gone: the library frees the handle in
// its destructor and throws there when the server does not answer, which would end the program. The
// server can go at any point: while this statement runs, while another link's statement nested in
// its rows runs (and the loss closes this link too), or between the two. So the handle is freed here,
// ignoring any failure, or dropped when its connection has been closed already.
class TDM::SafeStatement
{
public:
    SafeStatement(Link& link, soci::details::prepare_temp_type& prepared)
        : m_link(link), m_session(link.session.get()), m_firebird(link.fbBackend()), m_statement(prepared)
    {
    }
    ~SafeStatement()
    {
        if (m_firebird) {
            auto* backend = static_cast<soci::firebird_statement_backend*>(m_statement.get_backend());
            ISC_STATUS_ARRAY status;
            // A detach (ours, after a loss) has taken the statement with it.
            if (backend->stmtp_ != 0 && m_firebird->dbhp_ != 0)
                isc_dsql_free_statement(status, &backend->stmtp_, DSQL_drop);
            backend->stmtp_ = 0;
        } else if (m_link.session.get() != m_session) {
            // The connection was closed under the statement: its handle went with it.
            static_cast<soci::odbc_statement_backend*>(m_statement.get_backend())->hstmt_ = SQL_NULL_HSTMT;
        }
    }
    SafeStatement(const SafeStatement&) = delete;
    SafeStatement& operator=(const SafeStatement&) = delete;
    soci::statement* operator->() { return &m_statement; }
    soci::statement& operator*() { return m_statement; }

private:
    Link& m_link;
    const soci::session* m_session;
    soci::firebird_session_backend* m_firebird;
    soci::statement m_statement;
};

TDM::TDM()
{
    for (auto& l : m_links)
        l = std::make_unique<Link>();
}

TDM::~TDM()
{
    for (auto& l : m_links)
        l->close();
}

TDM::Link& TDM::link(DbLink which) { return *m_links[static_cast<size_t>(which)]; }
const TDM::Link& TDM::link(DbLink which) const { return *m_links[static_cast<size_t>(which)]; }

namespace {

// A value of the connection text. The library splits that text at blanks and reads a value in double
// quotes as it stands, but has no escape for a quote inside quotes.
std::string connectionValue(const QString& value, const QString& what, bool secret = false)
{
    std::string bytes;
    try {
        bytes = cp949::encodeStrict(value);
    } catch (const cp949::Unencodable& e) {
        // Not even one character of a secret goes into a message.
        throw DbError(what + QStringLiteral(": ") +
                      (secret ? QStringLiteral("CP949로 나타낼 수 없는 글자가 있습니다.") : e.message()));
    }
    if (bytes.find('"') == std::string::npos)
        return '"' + bytes + '"';
    const bool blank = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
    if (blank || bytes.front() == '"')
        throw DbError(db_text::valueNotCarried(what));
    return bytes;
}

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
        const bool unanswered = isNetworkFailure(status, ISC_STATUS_LENGTH) || status[1] == isc_connect_reject;
        if (unanswered && clock.elapsed() >= seconds * 1000LL - 250)
            throw DbError(db_text::connectTimeout(t.server, seconds), DbFailure::ConnectTimeout);
        throw DbError(RedactSecret(interpretStatus(status), t.password));
    }
    isc_detach_database(status, &handle);
}

std::unique_ptr<soci::session> connectFirebird(const FirebirdTarget& t)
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
    std::string params = "service=" + connectionValue(t.service(), QStringLiteral("데이터베이스 경로"));
    params += " user=" + connectionValue(t.user, QStringLiteral("사용자 이름"));
    params += " password=" + connectionValue(t.password, QStringLiteral("암호"), true);
    params += " charset=ISO8859_1";
    if (!t.server.isEmpty())
        probeServer(t);
    try {
        return std::make_unique<soci::session>(soci::firebird, params);
    } catch (const soci::soci_error& e) {
        throw DbError(RedactSecret(cp949::decode(std::string(e.get_error_message())), t.password));
    }
}

} // namespace

void TDM::OpenFirebird(const FirebirdTarget& target)
{
    CloseFirebird();
    Link& l = link(DbLink::IB_Connection1);
    l.session = connectFirebird(target);
    l.firebird = true;
    l.lockTimeoutSeconds = target.lockTimeoutSeconds;
    m_firebirdTarget = target;
    m_places[static_cast<size_t>(DbLink::IB_Connection1)] = target.service();
    m_places[static_cast<size_t>(DbLink::IB_Transaction2)] = target.service();
}

void TDM::CloseFirebird()
{
    for (DbLink which : {DbLink::IB_Connection1, DbLink::IB_Transaction2})
        link(which).close();
}

void TDM::OpenSqlServer(const OdbcTarget& target)
{
    CloseSqlServer();
    // The connection text carries the password: no message of ours may quote it.
    const QRegularExpression pwd(QStringLiteral(R"(PWD\s*=\s*(\{[^}]*\}|[^;]*))"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pwd.match(target.connectionString);
    QString password = m.hasMatch() ? m.captured(1) : QString();
    if (password.startsWith(QLatin1Char('{')) && password.endsWith(QLatin1Char('}')))
        password = password.mid(1, password.size() - 2);
    auto fail = [&](const soci::soci_error& e) {
        CloseSqlServer();
        throw DbError(RedactSecret(QString::fromUtf8(e.get_error_message().c_str()), password));
    };
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1}) {
        Link& l = link(which);
        try {
            l.session = std::make_unique<soci::session>(soci::odbc, target.connectionString.toStdString());
        } catch (const soci::soci_error& e) {
            fail(e);
        }
        l.firebird = false;
        l.utf8Text = target.connectionString.contains(QLatin1String("ClientCharset=UTF-8"), Qt::CaseInsensitive);
        // SQL Server's default is to wait for a locked row without end, which would freeze the
        // window while the store product holds a partner's rows.
        try {
            *l.session << "SET LOCK_TIMEOUT " + std::to_string(std::clamp(target.lockTimeoutSeconds, 1, 3600) * 1000);
        } catch (const soci::soci_error& e) {
            fail(e);
        }
    }
    // Host and database only: the rest of the connection text may hold the password.
    QStringList place;
    for (const char* key : {"SERVER", "DATABASE"}) {
        const QRegularExpression part(QStringLiteral(R"((?:^|;)\s*%1\s*=\s*([^;]*))").arg(QLatin1String(key)),
                                      QRegularExpression::CaseInsensitiveOption);
        place << part.match(target.connectionString).captured(1).trimmed();
    }
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1})
        m_places[static_cast<size_t>(which)] = place.join(QLatin1Char('/'));
}

void TDM::OpenSqlServerStandIn(const FirebirdTarget& target)
{
    CloseSqlServer();
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1}) {
        Link& l = link(which);
        l.session = connectFirebird(target);
        l.firebird = true;
        l.lockTimeoutSeconds = target.lockTimeoutSeconds;
        m_places[static_cast<size_t>(which)] = target.service();
    }
}

QString TDM::placeOf(DbLink which) const
{
    return isOpen(which) ? m_places[static_cast<size_t>(which)] : QString();
}

void TDM::CloseSqlServer()
{
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1})
        link(which).close();
}

bool TDM::isOpen(DbLink which) const
{
    const Link& l = link(which);
    if (which == DbLink::IB_Transaction2 && !l.session)
        return link(DbLink::IB_Connection1).session != nullptr;
    return l.session != nullptr;
}

bool TDM::isFirebird(DbLink which) const { return link(which).firebird; }

bool TDM::inTransaction(DbLink which) const { return link(which).explicitTransaction; }

QString TDM::lastStatement(DbLink which) const { return link(which).lastStatement; }

void TDM::setConnectionLostHandler(std::function<void(DbLink)> handler) { m_onLost = std::move(handler); }

void TDM::setRowHook(std::function<void(DbLink, long long)> hook) { m_rowHook = std::move(hook); }

void TDM::ensureOpen(DbLink which)
{
    Link& l = link(which);
    if (l.session)
        return;
    if (which == DbLink::IB_Transaction2 && link(DbLink::IB_Connection1).session) {
        l.session = connectFirebird(m_firebirdTarget);
        l.firebird = true;
        l.lockTimeoutSeconds = m_firebirdTarget.lockTimeoutSeconds;
        return;
    }
    throw DbError(db_text::notOpen(linkName(which)), DbFailure::NotOpen);
}

void TDM::finishStatement(Link& l)
{
    if (!l.explicitTransaction)
        l.session->commit();
}

// The server went away under `which`: close it and every link to the same server that is gone too,
// tell the window, and give the caller the error to show.
DbError TDM::connectionLost(DbLink which)
{
    link(which).close();
    const bool firebirdFamily = which == DbLink::IB_Connection1 || which == DbLink::IB_Transaction2;
    const std::array<DbLink, 2> family = firebirdFamily ? std::array{DbLink::IB_Connection1, DbLink::IB_Transaction2}
                                                        : std::array{DbLink::ZCon, DbLink::ZCon1};
    for (DbLink other : family) {
        Link& o = link(other);
        if (!o.session)
            continue;
        // A link to the same server is gone too when it cannot even be asked about its database.
        if (o.lost || !o.serverAnswers())
            o.close();
    }
    if (m_onLost)
        m_onLost(which);
    return DbError(db_text::connectionLost(), DbFailure::ConnectionLost);
}

namespace {

class Statement
{
public:
    Statement(const std::string& sql, const QVariantList& params, const std::function<std::string(const QString&)>& toBytes)
    {
        int count = 0;
        m_sql = placeholders(sql, count);
        if (count != params.size())
            throw DbError(QStringLiteral("the statement takes %1 values, %2 were given").arg(count).arg(params.size()));
        m_values.resize(static_cast<size_t>(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            BoundValue& b = m_values[static_cast<size_t>(i)];
            if (v.isNull()) {
                b.indicator = soci::i_null;
                b.text.clear();
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                b.kind = BoundValue::Integer;
                b.integer = v.toLongLong();
                break;
            case QMetaType::Double:
                b.kind = BoundValue::Real;
                b.real = v.toDouble();
                break;
            default:
                b.kind = BoundValue::Text;
                b.text = toBytes(v.toString());
            }
        }
    }

    void bind(soci::details::prepare_temp_type& prepared)
    {
        for (BoundValue& b : m_values) {
            switch (b.kind) {
            case BoundValue::Integer: prepared, soci::use(b.integer, b.indicator); break;
            case BoundValue::Real: prepared, soci::use(b.real, b.indicator); break;
            case BoundValue::Text: prepared, soci::use(b.text, b.indicator); break;
            }
        }
    }

    const std::string& sql() const { return m_sql; }

private:
    std::string m_sql;
    std::vector<BoundValue> m_values;
};

} // namespace

template <typename Fn>
auto TDM::guarded(DbLink which, Fn&& fn) -> decltype(fn())
{
    Link& l = link(which);
    try {
        return fn();
    } catch (const soci::soci_error& e) {
        if (l.goneAfter(e))
            throw connectionLost(which);
        // A failed statement (or its failed commit: DDL is checked there) must not stay pending in
        // the open transaction, where the next statement's commit would make it stick.
        l.abandonAfterFailure();
        throw DbError(l.fromBytes(e.get_error_message()).trimmed());
    } catch (const std::bad_cast&) {
        throw DbError(QStringLiteral("a column of an unexpected type was read"));
    } catch (const cp949::Unencodable& e) {
        throw DbError(e.message());
    }
}

void TDM::forEachRow(DbLink which, const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView&)>& onRow)
{
    ensureOpen(which);
    Link& l = link(which);
    l.lastStatement = sql;
    auto toBytes = [&l](const QString& s) { return l.toBytes(s); };
    guarded(which, [&] {
        l.ensureFirebirdTransaction();
        Statement st(l.toBytes(sql), params, toBytes);
        soci::row r;
        soci::details::prepare_temp_type prepared = (l.session->prepare << st.sql());
        st.bind(prepared);
        prepared, soci::into(r);
        SafeStatement statement(l, prepared);
        statement->execute(false);
        QStringList columns;
        QStringList values;
        bool first = true;
        long long count = 0;
        while (statement->fetch()) {
            const int n = static_cast<int>(r.size());
            if (first) {
                for (int i = 0; i < n; ++i)
                    columns << l.fromBytes(r.get_properties(static_cast<size_t>(i)).get_name()).toUpper();
                values.resize(n);
                first = false;
            }
            for (int i = 0; i < n; ++i) {
                const auto pos = static_cast<size_t>(i);
                if (r.get_indicator(pos) == soci::i_null) {
                    values[i].clear();
                    continue;
                }
                switch (r.get_properties(pos).get_data_type()) {
                case soci::dt_string: values[i] = l.fromBytes(r.get<std::string>(pos)); break;
                case soci::dt_double: values[i] = formatNumber(r.get<double>(pos)); break;
                case soci::dt_integer: values[i] = QString::number(r.get<int>(pos)); break;
                case soci::dt_long_long: values[i] = QString::number(r.get<long long>(pos)); break;
                case soci::dt_unsigned_long_long: values[i] = QString::number(r.get<unsigned long long>(pos)); break;
                case soci::dt_date: values[i] = formatTm(r.get<std::tm>(pos)); break;
                default: values[i] = l.fromBytes(r.get<std::string>(pos)); break;
                }
            }
            onRow(RowView(columns, values));
            if (m_rowHook)
                m_rowHook(which, ++count);
        }
        finishStatement(l);
        return 0;
    });
}

QueryResult TDM::query(DbLink link, const QString& sql, const QVariantList& params)
{
    QueryResult result;
    forEachRow(link, sql, params, [&result](const RowView& row) {
        if (result.columns.isEmpty())
            result.columns = row.columns();
        result.rows.push_back(row.values());
    });
    return result;
}

long long TDM::execute(DbLink which, const QString& sql, const QVariantList& params)
{
    ensureOpen(which);
    Link& l = link(which);
    l.lastStatement = sql;
    auto toBytes = [&l](const QString& s) { return l.toBytes(s); };
    return guarded(which, [&] {
        l.ensureFirebirdTransaction();
        Statement st(l.toBytes(sql), params, toBytes);
        soci::details::prepare_temp_type prepared = (l.session->prepare << st.sql());
        st.bind(prepared);
        SafeStatement statement(l, prepared);
        statement->execute(true);
        // The server keeps no row count for DDL (the library then throws although the statement ran).
        const long long affected = l.isDdl(*statement) ? -1 : statement->get_affected_rows();
        finishStatement(l);
        return affected;
    });
}

long long TDM::executeMany(DbLink which, const QString& sql, const std::vector<QVariantList>& rows)
{
    if (rows.empty())
        return 0;
    ensureOpen(which);
    Link& l = link(which);
    l.lastStatement = sql;
    return guarded(which, [&] {
        l.ensureFirebirdTransaction();
        int count = 0;
        const std::string text = placeholders(l.toBytes(sql), count);
        const qsizetype width = rows.front().size();
        if (count != width)
            throw DbError(QStringLiteral("the statement takes %1 values, %2 were given").arg(count).arg(width));
        // The kind of each position: its first non-null value decides; numbers mixed with text go as text.
        std::vector<BoundValue> values(static_cast<size_t>(width));
        std::vector<bool> decided(static_cast<size_t>(width), false);
        for (const QVariantList& row : rows) {
            if (row.size() != width)
                throw DbError(QStringLiteral("the statement takes %1 values, %2 were given").arg(width).arg(row.size()));
            for (qsizetype i = 0; i < width; ++i) {
                const QVariant& v = row.at(i);
                if (v.isNull())
                    continue;
                BoundValue::Kind kind = BoundValue::Text;
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::Bool: kind = BoundValue::Integer; break;
                case QMetaType::Double: kind = BoundValue::Real; break;
                default: break;
                }
                BoundValue& b = values[static_cast<size_t>(i)];
                if (!decided[static_cast<size_t>(i)]) {
                    b.kind = kind;
                    decided[static_cast<size_t>(i)] = true;
                } else if (b.kind != kind) {
                    b.kind = (b.kind == BoundValue::Text || kind == BoundValue::Text) ? BoundValue::Text : BoundValue::Real;
                }
            }
        }
        soci::details::prepare_temp_type prepared = (l.session->prepare << text);
        for (BoundValue& b : values) {
            switch (b.kind) {
            case BoundValue::Integer: prepared, soci::use(b.integer, b.indicator); break;
            case BoundValue::Real: prepared, soci::use(b.real, b.indicator); break;
            case BoundValue::Text: prepared, soci::use(b.text, b.indicator); break;
            }
        }
        SafeStatement statement(l, prepared);
        long long affected = 0;
        long long done = 0;
        for (const QVariantList& row : rows) {
            for (qsizetype i = 0; i < width; ++i) {
                const QVariant& v = row.at(i);
                BoundValue& b = values[static_cast<size_t>(i)];
                b.indicator = v.isNull() ? soci::i_null : soci::i_ok;
                switch (b.kind) {
                case BoundValue::Integer: b.integer = v.toLongLong(); break;
                case BoundValue::Real: b.real = v.toDouble(); break;
                case BoundValue::Text: b.text = v.isNull() ? std::string() : l.toBytes(v.toString()); break;
                }
            }
            statement->execute(true);
            affected += statement->get_affected_rows();
            if (m_rowHook)
                m_rowHook(which, ++done);
        }
        finishStatement(l);
        return affected;
    });
}

void TDM::begin(DbLink which)
{
    ensureOpen(which);
    Link& l = link(which);
    guarded(which, [&] {
        if (l.firebird) {
            // A read left open by an earlier statement must not swallow the new unit of work.
            l.session->commit();
            l.ensureFirebirdTransaction();
        } else {
            l.session->begin();
        }
        return 0;
    });
    l.explicitTransaction = true;
}

void TDM::commit(DbLink which)
{
    ensureOpen(which);
    Link& l = link(which);
    l.explicitTransaction = false;
    guarded(which, [&] {
        l.session->commit();
        return 0;
    });
}

void TDM::rollback(DbLink which)
{
    Link& l = link(which);
    l.explicitTransaction = false;
    if (!l.session)
        return;
    guarded(which, [&] {
        l.session->rollback();
        return 0;
    });
}

QString QueryResult::value(int row, const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(name));
    return rows.at(static_cast<size_t>(row)).at(c);
}

QString RowView::value(const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(name));
    return m_values.at(c);
}
