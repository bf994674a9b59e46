#pragma once

#include "core/AppState.h"
#include "core/ConnectionText.h"
#include "core/DbError.h"
#include "core/DbText.h"
#include "core/QueryResult.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace soci {
class session;
}

// The connections of the program. IB_Connection1 is the working Firebird connection;
// IB_Transaction2 is a second Firebird connection so that the bulk change runs in a transaction of its
// own; ZCon and ZCon1 are the two SQL Server connections (ZCon1 takes the inserts of the rebuild).
enum class DbLink { IB_Connection1 = 0, IB_Transaction2 = 1, ZCon = 2, ZCon1 = 3 };

// The one place that says which link a back end is read and written through. SQL Server writes on
// ZCon1, so that a write can go while the rows it follows are still being read on ZCon. A closed back
// end (None) names the SQL Server links, which are then closed too.
DbLink ReadLink(BackendKind backend);
DbLink WriteLink(BackendKind backend);

// Where a Firebird database is. An empty server opens the file with the embedded engine.
struct FirebirdTarget
{
    QString server;        // "host", "host/port"
    QString path;          // database path on that server
    QString user = QStringLiteral("sysdba");
    QString password;
    int lockTimeoutSeconds = 10;  // a writer gives up on a row locked by another program after this
    int connectTimeoutSeconds = 10;  // a server that does not answer counts as unreachable after this

    QString service() const { return server.isEmpty() ? path : server + QLatin1Char(':') + path; }
};

// A Firebird connection being opened on a thread of its own: the start-up opens the configured
// database while the window is still being built. The data module's next OpenFirebird of the same
// target takes it, and its failure is that open's failure; an open of another target, or the data
// module's end, waits for it and closes it unused.
class FirebirdOpening
{
public:
    explicit FirebirdOpening(const FirebirdTarget& target);
    ~FirebirdOpening();
    FirebirdOpening(const FirebirdOpening&) = delete;
    FirebirdOpening& operator=(const FirebirdOpening&) = delete;

private:
    friend class TDM;
    struct State;
    std::unique_ptr<State> m_state;
};

// One SQL Server connection through ODBC (FreeTDS off Windows).
struct OdbcTarget
{
    QString connectionString;
    // A writer gives up on a row locked by another program after this (SET LOCK_TIMEOUT).
    int lockTimeoutSeconds = 10;
};

// The only place that talks to the database library (with its parts beside it: FirebirdSession, the
// lost-server containment in ServerLoss, ValueBinder, ConnectionText). Statements use "?" for every value; values are
// bound, never spliced. Text of a Firebird link travels as code page 949 bytes; text of an ODBC link
// as UTF-8. Outside an explicit transaction every statement is committed at once.
class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Firebird: IB_Connection1 at once; IB_Transaction2 on its first use, to the same database.
    void OpenFirebird(const FirebirdTarget& target);
    // The connection the next OpenFirebird takes when it opens the same target.
    void expectFirebird(std::unique_ptr<FirebirdOpening> opening);
    void CloseFirebird();
    // SQL Server: ZCon, then ZCon1, both to the same target.
    void OpenSqlServer(const OdbcTarget& target);
    void CloseSqlServer();

    // Tests run the SQL Server statements on a Firebird database laid out like KIVODB: ZCon and ZCon1
    // then talk Firebird through the very same calls.
    void OpenSqlServerStandIn(const FirebirdTarget& target);

    bool isOpen(DbLink link) const;
    // Where the link is open, without any secret: the Firebird service ("host:path"), or the SQL
    // Server host and database ("host/database"); empty when it is closed.
    QString placeOf(DbLink link) const;
    bool isFirebird(DbLink link) const;

    QueryResult query(DbLink link, const QString& sql, const QVariantList& params = {});
    // Streams the rows without keeping them; the callback sees each row once, in order.
    void forEachRow(DbLink link, const QString& sql, const QVariantList& params,
                    const std::function<void(const RowView&)>& onRow);
    // Runs a statement without a result; returns the number of rows it touched, or -1 for DDL, of
    // which the server counts none. A statement that fails outside an explicit transaction is rolled
    // back at once.
    long long execute(DbLink link, const QString& sql, const QVariantList& params = {});
    // Runs one statement once per row of values, prepared only once (bulk writes: a prepare per row
    // costs several times the insert itself). Each position takes the kind of its first non-null
    // value; a NULL is written as NULL. Returns the rows touched in total (on Firebird, rows that the
    // statement's triggers write count too).
    long long executeMany(DbLink link, const QString& sql, const std::vector<QVariantList>& rows);

    void begin(DbLink link);
    void commit(DbLink link);
    void rollback(DbLink link);
    bool inTransaction(DbLink link) const;

    // Statements actually sent, for the diagnostic memo of the rebuild.
    QString lastStatement(DbLink link) const;

    // Called when a call finds the server gone, after the link (and every link to the same server
    // that is gone too) has been closed; the call then throws DbError of kind ConnectionLost.
    void setConnectionLostHandler(std::function<void(DbLink)> handler);
    // Called after every row a statement reads or writes, with the count so far. Lets a test stop the
    // server at a chosen row; nothing else uses it.
    void setRowHook(std::function<void(DbLink, long long)> hook);

private:
    struct Link;
    Link& link(DbLink which);
    const Link& link(DbLink which) const;
    void ensureOpen(DbLink which);
    void finishStatement(Link& l);
    // execute and executeMany: one prepared statement run once per row.
    long long run(DbLink which, const QString& sql, const std::vector<QVariantList>& rows, bool hookEachRow);
    DbError connectionLost(DbLink which);
    template <typename Fn>
    auto guarded(DbLink which, Fn&& fn) -> decltype(fn());

    std::unique_ptr<soci::session> takeOpening(const FirebirdTarget& target);

    std::array<std::unique_ptr<Link>, 4> m_links;
    std::unique_ptr<FirebirdOpening> m_opening;
    FirebirdTarget m_firebirdTarget;
    std::array<QString, 4> m_places;
    std::function<void(DbLink)> m_onLost;
    std::function<void(DbLink, long long)> m_rowHook;
};

// RAII transaction: rolls back unless commit() was called.
class DbTransaction
{
public:
    DbTransaction(TDM& dm, DbLink link) : m_dm(dm), m_link(link) { m_dm.begin(m_link); }
    ~DbTransaction()
    {
        if (!m_done) {
            try {
                m_dm.rollback(m_link);
            } catch (...) {
                // The connection is gone; nothing was committed, which is what a rollback wants.
            }
        }
    }
    void commit()
    {
        m_dm.commit(m_link);
        m_done = true;
    }
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

private:
    TDM& m_dm;
    DbLink m_link;
    bool m_done = false;
};
