#include "core/ServerLoss.h"

#include "core/FirebirdSession.h"

#include <soci/odbc/soci-odbc.h>

#include <mutex>
#include <vector>

namespace server_loss {

void KeepClosedSession(std::unique_ptr<soci::session> session)
{
    static std::mutex lock;
    static auto* sessions = new std::vector<soci::session*>;
    const std::lock_guard<std::mutex> guard(lock);
    sessions->push_back(session.release());
}

void CloseSession(std::unique_ptr<soci::session>& session) noexcept
{
    if (!session)
        return;
    if (soci::firebird_session_backend* backend = firebird_session::Backend(*session)) {
        ISC_STATUS_ARRAY status;
        isc_tr_handle& transaction = firebird_session::TransactionHandle(*backend);
        // Nothing of ours is pending outside an explicit transaction, which a close abandons.
        if (transaction != 0 && isc_rollback_transaction(status, &transaction))
            transaction = 0;
        if (backend->dbhp_ != 0 && isc_detach_database(status, &backend->dbhp_))
            backend->dbhp_ = 0;
    } else if (session->get_backend_name() == "odbc") {
        auto* backend = static_cast<soci::odbc_session_backend*>(session->get_backend());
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
    KeepClosedSession(std::move(session));
}

StatementGuard::StatementGuard(const std::unique_ptr<soci::session>& owner, soci::details::prepare_temp_type& prepared)
    : m_owner(owner), m_session(owner.get()), m_firebird(owner ? firebird_session::Backend(*owner) : nullptr),
      m_statement(prepared)
{
}

StatementGuard::~StatementGuard()
{
    if (m_firebird) {
        auto* backend = static_cast<soci::firebird_statement_backend*>(m_statement.get_backend());
        ISC_STATUS_ARRAY status;
        // A detach (ours, after a loss) has taken the statement with it.
        if (backend->stmtp_ != 0 && m_firebird->dbhp_ != 0)
            isc_dsql_free_statement(status, &backend->stmtp_, DSQL_drop);
        backend->stmtp_ = 0;
    } else if (m_owner.get() != m_session) {
        // The connection was closed under the statement: its handle went with it.
        static_cast<soci::odbc_statement_backend*>(m_statement.get_backend())->hstmt_ = SQL_NULL_HSTMT;
    }
}

} // namespace server_loss
