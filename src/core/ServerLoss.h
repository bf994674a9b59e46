#pragma once

// What keeps the program up when the database server goes away, at whatever point: the library's
// sessions and statements free their handles in their destructors and throw there when the server does
// not answer, which would end the program. So no session is ever destroyed and no statement frees its
// handle through the library. The kill tests prove it: tests/serverloss/BlockedKillTest.cpp (a
// statement waiting inside the server, on every link) and tests/ledger/ServerLossTest.cpp (between
// rows); keep them passing unchanged.

#include <soci/soci.h>

#include <memory>

namespace soci {
struct firebird_session_backend;
}

namespace server_loss {

// Keeps an emptied session for the rest of the run (a few hundred bytes a close). Reachable on
// purpose, so leak checkers see it as kept, not lost. Several threads may keep sessions at once.
void KeepClosedSession(std::unique_ptr<soci::session> session);

// Ends the connection ourselves: rolls back what is pending, detaches (Firebird) or disconnects
// (ODBC), ignoring every failure, and keeps the wrapper. `session` is empty afterwards. Never throws.
void CloseSession(std::unique_ptr<soci::session>& session) noexcept;

// A statement whose clean-up never talks to a server that has gone. The server can go while this
// statement runs, while a statement of another link nested in its rows runs (and the loss closes this
// link too), or between the two: the handle is freed here, ignoring any failure, or dropped when its
// connection has been closed already. Declare it after everything it binds, so that it goes first.
class StatementGuard
{
public:
    // `owner` is the link's session slot, which a close empties while the statement lives.
    StatementGuard(const std::unique_ptr<soci::session>& owner, soci::details::prepare_temp_type& prepared);
    ~StatementGuard();
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    soci::statement* operator->() { return &m_statement; }
    soci::statement& operator*() { return m_statement; }

private:
    const std::unique_ptr<soci::session>& m_owner;
    const soci::session* m_session;
    soci::firebird_session_backend* m_firebird;
    soci::statement m_statement;
};

} // namespace server_loss
