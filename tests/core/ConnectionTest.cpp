/*
 * Opens real connections through TDM and checks both the ones that must work and the way the
 * others fail. One test database is created up front; tests copy its target, change a field such
 * as the password, server or time-out, and open that. A failed open is expected to arrive as a
 * DbError, whose message is searched for the password. Time-outs are provoked by a local listening
 * socket that never replies, and the last test checks the redaction of messages on plain strings,
 * with no database.
 */
#include "TestDb.h"

#include "core/DataModule.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// Opening a database: values that the connection text must carry unchanged, messages that never
// show the password, and a server that answers nothing.
class ConnectionTest : public QObject
{
    Q_OBJECT

private:
    // The process id keeps test runs on the same server from changing each other's user. The name
    // is the same throughout one run, so cleanupTestCase can find it again.
    static QString userName() { return QStringLiteral("KIVO_T%1").arg(QCoreApplication::applicationPid()); }

    static bool answers(TDM& dm)
    {
        // RDB$DATABASE has exactly one row in a Firebird database, so this is a full round trip
        // that depends on no table of the test's own.
        return dm.query(DbLink::IB_Connection1, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).rows.at(0).at(0) == QStringLiteral("1");
    }

    // The TDM lives only for this call. A failed open leaves as an exception; false would mean an
    // open connection that gave a wrong answer.
    static bool opens(const FirebirdTarget& target)
    {
        TDM dm;
        dm.OpenFirebird(target);
        return answers(dm);
    }

    // The test database as reached through a server that accepts connections (the system completes
    // them) and never says a word.
    FirebirdTarget through(const QTcpServer& silent, int connectTimeoutSeconds) const
    {
        FirebirdTarget t = m_target;
        // Firebird's host/port form. The port is whatever the system gave the listening socket, so
        // the socket must be listening before this is called.
        t.server = QStringLiteral("127.0.0.1/%1").arg(silent.serverPort());
        t.connectTimeoutSeconds = connectTimeoutSeconds;
        return t;
    }

    // A user of the test server with the given password (passwords are per user).
    FirebirdTarget asUser(const QString& password)
    {
        // Doubling keeps a single quote inside the SQL literal: it's becomes it''s.
        const QString quoted = QString(password).replace(QLatin1Char('\''), QStringLiteral("''"));
        // CREATE OR ALTER lets the data rows reuse one user, each setting its own password. The
        // two-argument arg fills both places in one pass, so a %1 inside a password would stay as
        // it is.
        testdb::run(m_target, QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2';").arg(userName(), quoted));
        FirebirdTarget t = m_target;
        t.user = userName();
        t.password = password;
        return t;
    }

private slots:
    void initTestCase() { m_target = testdb::create(QStringLiteral("connection"), {}); }

    void cleanupTestCase()
    {
        // The user belongs to the server and not to the test database, so it has to be dropped by
        // itself.
        try {
            testdb::run(m_target, QStringLiteral("DROP USER %1;").arg(userName()));
        } catch (const std::exception&) {
            // Never created: a test before it failed.
        }
    }

    void aPathWithABlankOpens()
    {
        const FirebirdTarget inFolder = testdb::create(QStringLiteral("KIVO DB/blank"), {});
        // Makes sure the blank really is in the path; without it the open below would prove
        // nothing.
        QVERIFY(inFolder.path.contains(QStringLiteral("KIVO DB/")));
        QVERIFY(opens(inFolder));
    }

    void passwordsArriveUnchanged_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("blank") << QStringLiteral("pass word");
        QTest::newRow("equals and blank") << QStringLiteral("a=b c=d");
        // Written without quotes, this would read as the password x followed by a charset option.
        QTest::newRow("option-like rest") << QStringLiteral("x charset=NONE");
        QTest::newRow("quote without blank") << QStringLiteral("pa\"ss");
        QTest::newRow("leading blank") << QStringLiteral(" lead");
    }

    void passwordsArriveUnchanged()
    {
        QFETCH(QString, password);
        const FirebirdTarget user = asUser(password);
        QVERIFY(opens(user));
        // And only that password: a cut or re-read one must fail.
        FirebirdTarget cut = user;
        // Keeps what stands before the first blank: "pass word" becomes "pass" and " lead" becomes
        // empty. The row without a blank comes back unchanged, and the check is skipped because
        // that password is right.
        cut.password = password.section(QLatin1Char(' '), 0, 0);
        if (cut.password != password)
            QVERIFY_THROWS_EXCEPTION(DbError, opens(cut));
    }

    void aValueTheTextCannotCarryIsRefusedWithoutShowingIt()
    {
        FirebirdTarget t = m_target;
        // A blank and a double quote together. The rows above show that either one alone can be
        // carried.
        t.password = QStringLiteral("my \"secret\" pw");
        try {
            opens(t);
            QFAIL("opened with a password the connection text cannot carry");
        } catch (const DbError& e) {
            // The message has to say that the password is the trouble, using the Korean word for
            // it, without quoting any of it.
            QVERIFY(e.message().contains(QStringLiteral("암호")));
            QVERIFY2(!e.message().contains(QStringLiteral("secret")), qPrintable(e.message()));
        }
    }

    void failedOpensNeverShowThePassword_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::newRow("Firebird server, no such database") << "firebird" << testdb::serverHost() << "/nowhere/none.fdb";
        // Any backend other than "odbc" takes the Firebird branch. The empty path keeps the test
        // database's own, so only the password is wrong here.
        QTest::newRow("Firebird server, wrong password") << "firebird-wrong" << testdb::serverHost() << QString();
        QTest::newRow("Firebird embedded, no such file") << "firebird" << QString() << "/nowhere/none.fdb";
        QTest::newRow("Firebird, blank in the path") << "firebird" << testdb::serverHost() << "/no where/KIVO DB.fdb";
        QTest::newRow("SQL Server, closed port") << "odbc" << "DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=1" << QString();
        QTest::newRow("SQL Server, no such driver") << "odbc" << "DRIVER={No Such Driver};SERVER=127.0.0.1" << QString();
    }

    void failedOpensNeverShowThePassword()
    {
        QFETCH(QString, backend);
        QFETCH(QString, server);
        QFETCH(QString, path);
        // Holds an equals sign and a blank, where a careless split would cut it.
        const QString secret = QStringLiteral("Sekrit-pw=7 x");
        TDM dm;
        try {
            if (backend == QLatin1String("odbc")) {
                OdbcTarget t;
                // The braces let an ODBC value hold special characters. arg works on this literal
                // alone, before the joining, so the server text is not searched for placeholders.
                t.connectionString = server + QStringLiteral(";UID=sa;PWD={%1};TDS_Version=7.4;LoginTimeout=2").arg(secret);
                dm.OpenSqlServer(t);
            } else {
                FirebirdTarget t = m_target;
                t.server = server;
                if (!path.isEmpty())
                    t.path = path;
                t.password = secret;
                dm.OpenFirebird(t);
            }
            QFAIL("the open succeeded");
        } catch (const DbError& e) {
            QVERIFY(!e.message().trimmed().isEmpty());
            // The opening letters are searched for as well, since a password cut at the dash, the
            // equals sign or the blank would escape a search for the whole.
            for (const QString& part : {secret, QStringLiteral("Sekrit")})
                QVERIFY2(!e.message().contains(part), qPrintable(e.message()));
        }
        QVERIFY(!dm.isOpen(DbLink::IB_Connection1));
        QVERIFY(!dm.isOpen(DbLink::ZCon));
    }

    void aSilentServerFailsWithinTheConnectTimeout()
    {
        // Declared before the TDM, so it is destroyed after it and the port stays open for the
        // whole attempt.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const FirebirdTarget t = through(silent, 2);
        TDM dm;
        try {
            dm.OpenFirebird(t);
            QFAIL("opened a database on a server that never answered");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbFailure::ConnectTimeout);
            // The text names the limit that was set, here 2 seconds.
            QVERIFY2(e.message().contains(QStringLiteral("2초")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(t.password));
        }
        QVERIFY(!dm.isOpen(DbLink::IB_Connection1));
    }

    // The start-up's opening under way is the window's open: a silent server is asked once, and its
    // time-out is the open's failure (not a second wait of its own).
    void anOpeningUnderWayIsTheOpensOwn()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        FirebirdTarget t = through(silent, 1);
        TDM dm;
        // The TDM takes ownership of the opening, and the next OpenFirebird is the one to use it.
        dm.expectFirebird(std::make_unique<FirebirdOpening>(t));
        t.lockTimeoutSeconds = 30;  // the link's own, not the connection's: the opening still serves
        try {
            dm.OpenFirebird(t);
            QFAIL("opened a database on a server that never answered");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbFailure::ConnectTimeout);
        }
        int connections = 0;
        // Connections have been queueing in the listening socket since the open began. They are
        // counted until 200 ms pass without another; a second attempt by the open would make the
        // count 2.
        while (silent.waitForNewConnection(200)) {
            while (QTcpSocket* socket = silent.nextPendingConnection()) {
                ++connections;
                delete socket;
            }
        }
        QCOMPARE(connections, 1);

        // The same target on a server that answers: opened through the opening, and it works.
        TDM working;
        working.expectFirebird(std::make_unique<FirebirdOpening>(m_target));
        working.OpenFirebird(m_target);
        QVERIFY(answers(working));
    }

    // An opening of another target is waited for and closed unused; the open reaches its own database.
    void anOpeningOfAnotherTargetIsClosedUnused()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        TDM dm;
        dm.expectFirebird(std::make_unique<FirebirdOpening>(through(silent, 1)));
        dm.OpenFirebird(m_target);
        // Shows that the link leads to the requested database and not to the silent server of the
        // opening.
        QCOMPARE(dm.placeOf(DbLink::IB_Connection1), m_target.service());
        QVERIFY(answers(dm));
    }

    void redactSecret_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted connection text") << R"(bad text "service="x" password="a b" charset=ISO8859_1")" << "a b"
                                                << R"(bad text "service="x" password=*** charset=ISO8859_1")";
        // The semicolon inside the braces belongs to the value, so redaction must run to the
        // closing brace and leave X=1 in place.
        QTest::newRow("ODBC braces") << "DSN failed: UID=sa;PWD={p;w};X=1" << "p;w" << "DSN failed: UID=sa;PWD=***;X=1";
        QTest::newRow("bare value anywhere") << "login failed for secret123" << "secret123" << "login failed for ***";
        // Replacing so short a secret everywhere would turn "data" into "d***t***", so it is left
        // alone unless it follows a key, as in the next row.
        QTest::newRow("one-letter secret left in words") << "Error writing data" << "a" << "Error writing data";
        QTest::newRow("one-letter secret in the keyed form") << "password=a rest" << "a" << "password=*** rest";
    }

    void redactSecret()
    {
        QFETCH(QString, message);
        QFETCH(QString, secret);
        QFETCH(QString, expected);
        QCOMPARE(RedactSecret(message, secret), expected);
    }

private:
    // Assigned only in initTestCase. Tests that need another setting change a copy, so their order
    // does not matter.
    FirebirdTarget m_target;
};

// No widgets are used, so a QCoreApplication is enough, and no display is needed.
QTEST_GUILESS_MAIN(ConnectionTest)
#include "ConnectionTest.moc"
