#include "core/DataModule.h"

#include "core/ConnectionText.h"
#include "core/Cp949.h"
#include "core/FirebirdSession.h"
#include "core/ServerLoss.h"
#include "core/ValueBinder.h"

#include <soci/odbc/soci-odbc.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <future>
#include <vector>

namespace {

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

} // namespace

DbLink ReadLink(BackendKind backend) { return backend == backend::Firebird ? DbLink::IB_Connection1 : DbLink::ZCon; }

DbLink WriteLink(BackendKind backend) { return backend == backend::Firebird ? DbLink::IB_Connection1 : DbLink::ZCon1; }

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

    soci::firebird_session_backend* fbBackend() const
    {
        return session && firebird ? firebird_session::Backend(*session) : nullptr;
    }

    // Before every Firebird statement: make sure the transaction it joins is one of ours.
    void ensureFirebirdTransaction()
    {
        if (soci::firebird_session_backend* backend = fbBackend())
            firebird_session::EnsureTransaction(*backend, lockTimeoutSeconds);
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

    // The server describes a parameter for a NOT NULL column as not nullable, and then ignores the
    // NULL flag the database library sets for a NULL value and reads the value's buffer, which the
    // library leaves unwritten: a NOT NULL column would take stray bytes. Declared nullable, a NULL
    // arrives as NULL and the column's own rule refuses it.
    void declareInputsNullable(soci::statement& st) const
    {
        if (!fbBackend())
            return;
        XSQLDA* inputs = static_cast<soci::firebird_statement_backend*>(st.get_backend())->sqlda2p_;
        if (!inputs)
            return;
        for (short i = 0; i < inputs->sqld && i < inputs->sqln; ++i)
            inputs->sqlvar[i].sqltype |= 1;
    }

    // The prepared statement's kind as the server classifies it (isc_info_sql_stmt_*); 0 when the
    // link is not Firebird or the server does not say.
    int statementType(soci::statement& st) const
    {
        if (!fbBackend())
            return 0;
        isc_stmt_handle& handle = static_cast<soci::firebird_statement_backend*>(st.get_backend())->stmtp_;
        ISC_STATUS_ARRAY status;
        const char items[] = {isc_info_sql_stmt_type};
        char answer[16];
        if (isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof answer, answer) || answer[0] != isc_info_sql_stmt_type)
            return 0;
        const short length = static_cast<short>(isc_vax_integer(answer + 1, 2));
        if (length < 1 || length > 4)
            return 0;
        return static_cast<int>(isc_vax_integer(answer + 3, length));
    }

    // The rows this Firebird attachment has inserted, updated and deleted since it was opened, every
    // table together, as the server counts them; -1 when it does not say (or not Firebird). One
    // question before and one after a bulk write count its rows, where asking after each run would
    // double the round trips.
    long long rowsWrittenSoFar() const
    {
        soci::firebird_session_backend* backend = fbBackend();
        if (!backend)
            return -1;
        const char items[] = {isc_info_insert_count, isc_info_update_count, isc_info_delete_count, isc_info_end};
        // Room for the three counts of a few thousand tables; a buffer length is a signed 16-bit value.
        std::vector<char> answer(32000);
        ISC_STATUS_ARRAY status;
        if (isc_database_info(status, &backend->dbhp_, sizeof items, items, static_cast<short>(answer.size()),
                              answer.data()))
            return -1;
        long long total = 0;
        size_t at = 0;
        while (at + 3 <= answer.size() && answer[at] != isc_info_end) {
            const char item = answer[at];
            const auto length = static_cast<size_t>(isc_vax_integer(answer.data() + at + 1, 2));
            if (item == isc_info_truncated || item == isc_info_error || at + 3 + length > answer.size())
                return -1;
            // Each table: its id (2 bytes), then its count (4 bytes).
            for (size_t entry = at + 3; entry + 6 <= at + 3 + length; entry += 6)
                total += static_cast<unsigned int>(isc_vax_integer(answer.data() + entry + 2, 4));
            at += 3 + length;
        }
        return total;
    }

    // Whether the server behind a Firebird link still answers; false marks the link lost.
    bool serverAnswers()
    {
        soci::firebird_session_backend* backend = fbBackend();
        if (!backend || firebird_session::ServerAnswers(*backend))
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
                fb && firebird_session::IsNetworkFailure(fb->status_.data(), fb->status_.size()))
                return lost = true;
            return !serverAnswers();
        }
        return lost = e.get_error_category() == soci::soci_error::connection_error;
    }

    // Ends the connection without letting the library's destructors talk to the server. Never throws.
    void close() noexcept
    {
        explicitTransaction = false;
        server_loss::CloseSession(session);
        lost = false;
    }
};

struct FirebirdOpening::State
{
    FirebirdTarget target;
    std::future<std::unique_ptr<soci::session>> session;
};

FirebirdOpening::FirebirdOpening(const FirebirdTarget& target) : m_state(std::make_unique<State>())
{
    m_state->target = target;
    m_state->session = std::async(std::launch::async, [target] { return firebird_session::Connect(target); });
}

FirebirdOpening::~FirebirdOpening()
{
    if (!m_state || !m_state->session.valid())
        return;
    try {
        std::unique_ptr<soci::session> unused = m_state->session.get();
        server_loss::CloseSession(unused);
    } catch (...) {
        // Nobody asked for it: its failure is nobody's.
    }
}

TDM::TDM()
{
    for (auto& l : m_links)
        l = std::make_unique<Link>();
}

TDM::~TDM()
{
    m_opening.reset();
    for (auto& l : m_links)
        l->close();
}

void TDM::expectFirebird(std::unique_ptr<FirebirdOpening> opening) { m_opening = std::move(opening); }

// The opening under way, when it is of this target (what the connection is made with: the lock
// timeout is the link's own); any other waits and is closed.
std::unique_ptr<soci::session> TDM::takeOpening(const FirebirdTarget& target)
{
    const std::unique_ptr<FirebirdOpening> opening = std::move(m_opening);
    if (!opening)
        return nullptr;
    const FirebirdTarget& made = opening->m_state->target;
    if (made.server != target.server || made.path != target.path || made.user != target.user
        || made.password != target.password || made.connectTimeoutSeconds != target.connectTimeoutSeconds)
        return nullptr;
    return opening->m_state->session.get();
}

TDM::Link& TDM::link(DbLink which) { return *m_links[static_cast<size_t>(which)]; }
const TDM::Link& TDM::link(DbLink which) const { return *m_links[static_cast<size_t>(which)]; }

void TDM::OpenFirebird(const FirebirdTarget& target)
{
    CloseFirebird();
    Link& l = link(DbLink::IB_Connection1);
    l.session = takeOpening(target);
    if (!l.session)
        l.session = firebird_session::Connect(target);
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
    const QString password = connection_text::OdbcPassword(target.connectionString);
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
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1})
        m_places[static_cast<size_t>(which)] = connection_text::OdbcPlace(target.connectionString);
}

void TDM::OpenSqlServerStandIn(const FirebirdTarget& target)
{
    CloseSqlServer();
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1}) {
        Link& l = link(which);
        l.session = firebird_session::Connect(target);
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
        l.session = firebird_session::Connect(m_firebirdTarget);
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
    guarded(which, [&] {
        l.ensureFirebirdTransaction();
        int count = 0;
        const std::string text = SociPlaceholders(l.toBytes(sql), count);
        ValueBinder binder(count, {params}, [&l](const QString& s) { return l.toBytes(s); });
        binder.set(params);
        soci::row r;
        soci::details::prepare_temp_type prepared = (l.session->prepare << text);
        binder.bind(prepared);
        prepared, soci::into(r);
        server_loss::StatementGuard statement(l.session, prepared);
        l.declareInputsNullable(*statement);
        statement->execute(false);
        QStringList columns;
        QStringList values;
        bool first = true;
        long long rows = 0;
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
                m_rowHook(which, ++rows);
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
    return run(which, sql, {params}, false);
}

long long TDM::executeMany(DbLink which, const QString& sql, const std::vector<QVariantList>& rows)
{
    if (rows.empty())
        return 0;
    return run(which, sql, rows, true);
}

long long TDM::run(DbLink which, const QString& sql, const std::vector<QVariantList>& rows, bool hookEachRow)
{
    ensureOpen(which);
    Link& l = link(which);
    l.lastStatement = sql;
    return guarded(which, [&] {
        l.ensureFirebirdTransaction();
        int count = 0;
        const std::string text = SociPlaceholders(l.toBytes(sql), count);
        ValueBinder binder(count, rows, [&l](const QString& s) { return l.toBytes(s); });
        soci::details::prepare_temp_type prepared = (l.session->prepare << text);
        binder.bind(prepared);
        server_loss::StatementGuard statement(l.session, prepared);
        l.declareInputsNullable(*statement);
        // The server keeps no row count for DDL (the library then throws although the statement ran).
        const int type = l.statementType(*statement);
        const bool ddl = type == isc_info_sql_stmt_ddl;
        // Asking Firebird for a run's row count is a round trip of its own, about as long as the insert
        // itself: an insert of one row of values is not asked.
        const bool oneRowEach = type == isc_info_sql_stmt_insert && InsertsOneRowEachRun(text);
        // Other writes of many rows: the attachment's own write counts before and after.
        const long long before = !ddl && !oneRowEach && rows.size() > 1 ? l.rowsWrittenSoFar() : -1;
        long long affected = ddl ? -1 : 0;
        long long done = 0;
        for (const QVariantList& row : rows) {
            binder.set(row);
            statement->execute(true);
            if (oneRowEach)
                ++affected;
            else if (!ddl && before < 0)
                affected += statement->get_affected_rows();
            if (hookEachRow && m_rowHook)
                m_rowHook(which, ++done);
        }
        if (before >= 0) {
            const long long after = l.rowsWrittenSoFar();
            if (after < before) {
                l.abandonAfterFailure();
                throw DbError(QStringLiteral("the server did not count the rows written"));
            }
            affected = after - before;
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
