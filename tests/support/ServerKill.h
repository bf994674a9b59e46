#pragma once

#include "TestDb.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class TDM;

namespace testdb {

// Kills a private server while a statement of the program waits inside it, not between rows.
//
// gate() adds a table KILL_GATE with one row and a trigger on `table` for `event` ("BEFORE INSERT",
// "BEFORE UPDATE", ...) that updates that row when `condition` holds (on NEW or OLD). Then, for as
// long as a KillWhenBlocked lives, a transaction of its own holds the gate row: the program's
// statement that fires the trigger waits on that lock (up to the lock timeout, which a test sets long).
// A watcher thread sees the trigger in the server's call stack, lets the statement wait a little and
// kills the server.
void gate(const FirebirdTarget& db, const QString& table, const QString& event, const QString& condition = QStringLiteral("1 = 1"));

class KillWhenBlocked
{
public:
    KillWhenBlocked(PrivateServer& server, const FirebirdTarget& db);
    ~KillWhenBlocked();
    KillWhenBlocked(const KillWhenBlocked&) = delete;
    KillWhenBlocked& operator=(const KillWhenBlocked&) = delete;

    // Waits for the watcher; true when it killed the server while a statement was held at the gate.
    bool killedWhileBlocked();

private:
    void watch(FirebirdTarget db);

    PrivateServer& m_server;
    std::unique_ptr<TDM> m_holder;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_killed{false};
    std::thread m_watcher;
};

} // namespace testdb
