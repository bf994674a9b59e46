#include "ServerKill.h"

#include "core/DataModule.h"

#include <chrono>

namespace testdb {

void gate(const FirebirdTarget& db, const QString& table, const QString& event, const QString& condition)
{
    run(db, QStringLiteral("RECREATE TABLE KILL_GATE (N INTEGER);\n"
                           "COMMIT;\n"
                           "INSERT INTO KILL_GATE (N) VALUES (0);\n"
                           "SET TERM ^ ;\n"
                           "CREATE OR ALTER TRIGGER KILL_GATE_%1 FOR %1 ACTIVE %2 POSITION 0 AS BEGIN "
                           "IF (%3) THEN UPDATE KILL_GATE SET N = N + 1; END^\n"
                           "SET TERM ; ^\n")
                .arg(table, event, condition));
}

KillWhenBlocked::KillWhenBlocked(PrivateServer& server, const FirebirdTarget& db) : m_server(server)
{
    m_holder = std::make_unique<TDM>();
    m_holder->OpenFirebird(db);
    m_holder->begin(DbLink::IB_Connection1);
    m_holder->execute(DbLink::IB_Connection1, QStringLiteral("UPDATE KILL_GATE SET N = N + 1"));
    m_watcher = std::thread([this, db] { watch(db); });
}

KillWhenBlocked::~KillWhenBlocked()
{
    m_stop = true;
    if (m_watcher.joinable())
        m_watcher.join();
    m_holder.reset();  // on a dead server: the data module must close it quietly
}

bool KillWhenBlocked::killedWhileBlocked()
{
    if (m_watcher.joinable())
        m_watcher.join();
    return m_killed;
}

void KillWhenBlocked::watch(FirebirdTarget db)
{
    // A statement of another connection is inside a gate trigger: it waits on the holder's lock.
    const QString blocked = QStringLiteral(
        "SELECT COUNT(*) FROM MON$CALL_STACK c JOIN MON$STATEMENTS s ON s.MON$STATEMENT_ID = c.MON$STATEMENT_ID "
        "WHERE c.MON$OBJECT_NAME STARTING WITH 'KILL_GATE_' AND s.MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    TDM watcher;
    watcher.OpenFirebird(db);
    int seen = 0;
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        try {
            seen = watcher.query(DbLink::IB_Connection1, blocked).rows.at(0).at(0).toInt() > 0 ? seen + 1 : 0;
        } catch (const DbError&) {
            return;  // the server went some other way
        }
        // Seen twice a few tens of milliseconds apart: the statement waits, it is not passing through.
        if (seen >= 2) {
            watcher.CloseFirebird();
            m_server.kill();
            m_killed = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace testdb
