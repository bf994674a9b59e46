#pragma once

#include "core/DataModule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Databases on the private Firebird server that scripts/test starts (see the environment variables it
// sets). Each call makes a fresh database file, so tests never see each other's rows.
namespace testdb {

// Path of a file under tests/fixtures.
QString fixture(const QString& name);

// A new empty database named after `name` (and this process; a "folder/" in front puts it in that folder), with the given fixture scripts run in
// order. Fails the calling test when the server is not there. Under scripts/test it is a copy of the
// template made from the same scripts (KIVOADD_TEST_FB_TEMPLATES), when there is one.
FirebirdTarget create(const QString& name, const QStringList& fixtureScripts = {QStringLiteral("store_firebird.sql")});

// Runs SQL text through isql-fb with the ISO8859_1 character set; the text is written as code page
// 949 bytes, as the store product would store it. Throws std::runtime_error with isql's output on error.
void run(const FirebirdTarget& target, const QString& sql);

// The raw bytes isql-fb prints for a query (connection character set ISO8859_1): what a program
// that is not ours reads from the database.
QByteArray rawOutput(const FirebirdTarget& target, const QString& sql);

// Host ("127.0.0.1/port") and password of the test server.
QString serverHost();
QString serverPassword();

// A Firebird server of one test's own (scripts/fbserver on a free loopback port, its own folder and
// password), for tests that kill it and start it again. Stopped when destroyed.
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Starts the server (again, after kill(): same port, password and databases).
    void start();
    // Kills the server process at once (SIGKILL) and waits until it is gone, as a crash or a pulled
    // cable would leave the client.
    void kill();
    bool running() const;

    QString host() const;
    QString password() const { return m_password; }
    // A new database on this server from the fixture scripts, as create() makes them.
    FirebirdTarget create(const QString& name, const QStringList& fixtureScripts = {QStringLiteral("store_firebird.sql")});

private:
    QString m_dir;
    QString m_password;
    int m_port = 0;
};

} // namespace testdb
