#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/Settings.h"
#include "core/SqlServerTarget.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <future>
#include <thread>

namespace {

// What a login packet carried, as a SQL Server would see it.
struct SeenLogin
{
    QString user;
    QString password;
    QString database;
};

// Just enough of a SQL Server to read one login: answers the pre-login, decodes the LOGIN7 packet
// and hangs up. Runs on its own thread because the driver blocks the test's thread while it connects.
class LoginRecorder
{
public:
    // Waits on the future until the thread is listening, so port() is valid as soon as the object
    // exists and a client cannot come too early. The promise is moved into the lambda, which has
    // to be mutable because run takes it by reference.
    LoginRecorder()
    {
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        m_thread = std::thread([this, p = std::move(port)]() mutable { run(p); });
        m_port = ready.get();
    }
    // Destroying a std::thread that can still be joined ends the program. The join also keeps the
    // members alive until run has stopped using them.
    ~LoginRecorder()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    quint16 port() const { return m_port; }
    // Joining first makes the result complete before it is read, and no lock is needed. Call it
    // after the connection attempt: without a client it waits until run gives up after 20 seconds.
    SeenLogin seen()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }

private:
    // Reads one packet: an 8-byte header, then the body. TCP may deliver it in pieces, so both
    // loops ask for just what is missing. Returns false when nothing arrives for 20 seconds or the
    // connection ends.
    static bool readPacket(QTcpSocket& s, quint8& type, QByteArray& body)
    {
        QByteArray header;
        while (header.size() < 8) {
            // waitForReadyRead waits for new data, so bytes already in the buffer have to be
            // checked first.
            if (!s.bytesAvailable() && !s.waitForReadyRead(20000))
                return false;
            header += s.read(8 - header.size());
        }
        type = quint8(header[0]);
        // The length is big-endian and includes the header. Bytes 00 2F mean 47 in total and so 39
        // bytes of body.
        const int length = qFromBigEndian<quint16>(header.constData() + 2) - 8;
        body.clear();
        while (body.size() < length) {
            if (!s.bytesAvailable() && !s.waitForReadyRead(20000))
                return false;
            body += s.read(length - body.size());
        }
        return true;
    }

    // The fixed part of a LOGIN7 packet takes 36 bytes. Then come pairs of offset and length, four
    // bytes for each field. Index 1, the user, has its offset at 40 and its length at 42. The
    // length counts UTF-16 characters, hence twice as many bytes.
    static QString field(const QByteArray& login, int index, bool password = false)
    {
        const quint16 offset = qFromLittleEndian<quint16>(login.constData() + 36 + 4 * index);
        const quint16 chars = qFromLittleEndian<quint16>(login.constData() + 38 + 4 * index);
        QByteArray bytes = login.mid(offset, 2 * chars);
        if (password) {
            // Each byte of the password goes out with its halves swapped and XOR 0xA5.
            for (char& b : bytes) {
                // The steps are undone in reverse order, XOR first and then the swap. "s" is 73,
                // which is sent as 92: 92 XOR A5 gives 37, and swapping the halves gives 73 again.
                const quint8 x = quint8(b) ^ 0xA5;
                b = char(quint8((x >> 4) | (x << 4)));
            }
        }
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), chars);
    }

    void run(std::promise<quint16>& port)
    {
        // The server and its socket are created inside the thread because Qt sockets have to be
        // used in the thread they belong to.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        // Without a port number, listen lets the system choose a free one. It is known only now,
        // and setting it releases the waiting constructor.
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(20000))
            return;
        // The socket is also a child of server. Being declared later, it is destroyed first and
        // leaves its parent, so it is not deleted twice.
        std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        quint8 type = 0;
        QByteArray body;
        if (!readPacket(*s, type, body))
            return;
        if (type == 0x12) {
            // Pre-login answer: a version and "encryption not supported".
            const QByteArray payload = QByteArray::fromHex("00000b0006" "0100110001" "ff" "0f0007d00000" "02");
            QByteArray reply = QByteArray::fromHex("0401");
            // The length goes out high byte first and counts the 8 header bytes. The payload has
            // 18 bytes, so 26 is sent as 00 1A.
            reply += char((payload.size() + 8) >> 8);
            reply += char((payload.size() + 8) & 0xff);
            reply += QByteArray::fromHex("00000100") + payload;
            s->write(reply);
            // No event loop runs in this thread, so the reply leaves only while something waits
            // for it.
            s->waitForBytesWritten(5000);
            if (!readPacket(*s, type, body))
                return;
        }
        // For another packet type m_seen stays empty, and the comparison in the test fails.
        if (type == 0x10)
            m_seen = {field(body, 1), field(body, 2, true), field(body, 8)};
        // The login gets no answer. The driver sees the connection end, so the test expects a
        // DbError even though the login was read.
        s->close();
    }

    std::thread m_thread;
    quint16 m_port = 0;
    SeenLogin m_seen;
};

SqlServerLogin login(const QString& port)
{
    return {QStringLiteral("sa"), QStringLiteral("secret"), QStringLiteral("127.0.0.1"), port};
}

// One second is enough for a local connection and keeps the test with the silent server short. The
// other fields have their defaults.
AppSettings quickSettings()
{
    AppSettings s;
    s.loginTimeoutSeconds = 1;
    return s;
}

} // namespace

class SqlServerTargetTest : public QObject
{
    Q_OBJECT

private:
    // The FreeTDS form (the Linux default; on Windows it must be named).
    static AppSettings freeTds()
    {
        AppSettings s;
        s.odbcDriver = QStringLiteral("FreeTDS");
        return s;
    }

private slots:
    // Two tests point the program folder at a temporary one that is removed when they end.
    void cleanup() { SetProgramDir(QString()); }

    void quoting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "sa" << "{sa}";
        QTest::newRow("empty") << "" << "{}";
        QTest::newRow("semicolon and equals stay inside") << "a;PWD=b" << "{a;PWD=b}";
        // Inside braces a single "}" would end the value, so it is written twice. An opening brace
        // has no such effect and stays single, as the next row shows.
        QTest::newRow("closing brace doubled") << "a}b" << "{a}}b}";
        QTest::newRow("opening brace kept") << "{x" << "{{x}";
    }

    void quoting()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(OdbcQuoted(value), expected);
    }

    void connectionText()
    {
        const SqlServerLogin l{QStringLiteral("sa"), QStringLiteral("p;w{x=1"), QStringLiteral("srv\\SQLEXPRESS"),
                               QStringLiteral("1433")};
        const OdbcTarget t = BuildSqlServerTarget(l, freeTds());
        QString expected = QStringLiteral("Driver={FreeTDS};Server={srv\\SQLEXPRESS};Port=1433;Database=kivodb;"
                                          "UID={sa};PWD={p;w{x=1};ClientCharset=UTF-8;TDS_Version={7.4}");
#ifndef Q_OS_WIN
        expected += QStringLiteral(";DMConnAttr={SQL_ATTR_LOGIN_TIMEOUT=5}");
#endif
        QCOMPARE(t.connectionString, expected);
    }

    void newestMicrosoftDriver_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("18 and 17") << QStringList{"SQL Server", "ODBC Driver 17 for SQL Server", "ODBC Driver 18 for SQL Server"}
                                   << "ODBC Driver 18 for SQL Server";
        QTest::newRow("17 only") << QStringList{"SQL Server", "ODBC Driver 17 for SQL Server"} << "ODBC Driver 17 for SQL Server";
        QTest::newRow("letter case") << QStringList{"odbc driver 17 for sql server"} << "ODBC Driver 17 for SQL Server";
        QTest::newRow("Windows' own") << QStringList{"SQL Server", "FreeTDS"} << "SQL Server";
        QTest::newRow("none at all") << QStringList{} << "SQL Server";
    }

    void newestMicrosoftDriver()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, expected);
        QCOMPARE(NewestSqlServerDriver(installed), expected);
    }

    // Microsoft's drivers take the port after the host and know none of FreeTDS's keywords.
    void microsoftConnectionText()
    {
        const QStringList installed = InstalledOdbcDrivers();
        if (installed.isEmpty())
            QSKIP("no ODBC driver is installed here");
        AppSettings s;
        s.odbcDriver = installed.first();
        if (s.odbcDriver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive))
            QSKIP("only FreeTDS is installed here");
        const SqlServerLogin l{QStringLiteral("sa"), QStringLiteral("p;w"), QStringLiteral("srv\\SQLEXPRESS"), QStringLiteral("1433")};
        QCOMPARE(BuildSqlServerTarget(l, s).connectionString,
                 QStringLiteral("Driver={%1};Server={srv\\SQLEXPRESS,1433};Database=kivodb;UID={sa};PWD={p;w}").arg(s.odbcDriver));
    }

    void badPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        // "Null" is what the ini reader returns for a missing key, so this is the message a user
        // sees when DBPort is not set.
        QTest::newRow("missing key") << "Null" << "'Null' is not a valid integer value";
        QTest::newRow("empty") << "" << "'' is not a valid integer value";
        QTest::newRow("trailing letters") << "1433a" << "'1433a' is not a valid integer value";
        QTest::newRow("fraction") << "1433.0" << "'1433.0' is not a valid integer value";
        // 70000 is a valid integer but above 65535, the highest port, so it gets the other
        // message. Zero is treated in the same way.
        QTest::newRow("out of range") << "70000" << "'70000' is not a valid port number";
        QTest::newRow("zero") << "0" << "'0' is not a valid port number";
    }

    void badPort()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        // The port is refused first, even when the driver is missing as well.
        AppSettings s;
        s.odbcDriver = QStringLiteral("NoSuchDriver");
        try {
            BuildSqlServerTarget(login(port), s);
            QFAIL("no conversion error");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromStdString(e.what()), message);
        }
    }

    void missingDriverIsNamed()
    {
        AppSettings s;
        s.odbcDriver = QStringLiteral("NoSuchDriver");
        try {
            // The port is valid here, so the check gets as far as the driver.
            BuildSqlServerTarget(login(QStringLiteral("1433")), s);
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("ODBC driver 'NoSuchDriver' is not installed"));
        }
    }

    // Other tests here build targets with this driver. When they fail on a new machine, this one
    // tells whether the driver is simply missing.
    void installedDriversListed() { QVERIFY(InstalledOdbcDrivers().contains(QStringLiteral("FreeTDS"))); }

    void valueThatWouldSpillIsRefused()
    {
        SqlServerLogin l = login(QStringLiteral("1433"));
        l.password = QStringLiteral("x};Database=master");
        try {
            BuildSqlServerTarget(l, freeTds());
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("UPW")));
            QVERIFY(!e.message().contains(l.password));
        }
    }

    void readsEnvironmentAndOwnSettings()
    {
        QTemporaryDir dir;
        SetProgramDir(dir.path());
        QFile env(dir.filePath(QStringLiteral("Environment.ini")));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write("[SYSTEM]\r\nAPPName=KIVOStationery.exe\r\n[DB SERVER]\r\nUID=kivo\r\nUPW=pw\r\n"
                  "SDBNM=db.local\\SQLEXPRESS\r\nDBPort=14330\r\n");
        env.close();
        QFile own(dir.filePath(QStringLiteral("KivoAdd.ini")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("[SqlServer]\r\nDriver=FreeTDS\r\nLoginTimeout=7\r\nTdsVersion=7.3\r\n");
        own.close();
        const QString text = SqlServerTargetFromSettings().connectionString;
        for (const char* part : {"Server={db.local\\SQLEXPRESS}", "Port=14330", "Database=kivodb", "UID={kivo}",
                                 "PWD={pw}", "ClientCharset=UTF-8", "TDS_Version={7.3}"})
            QVERIFY2(text.split(QLatin1Char(';')).contains(QLatin1String(part)), part);
#ifndef Q_OS_WIN
        QVERIFY(text.contains(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=7")));
#endif
    }

    // In an empty folder the port reads as "Null", which the port check rejects.
    void noEnvironmentMeansNullPort()
    {
        QTemporaryDir dir;
        SetProgramDir(dir.path());
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlServerTargetFromSettings());
    }

    void closedPortFails()
    {
        quint16 port = 0;
        {
            // The probe gets a free port from the system and gives it back at the end of the
            // block, so nothing listens there when the driver connects.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        TDM dm;
        try {
            dm.OpenSqlServer(BuildSqlServerTarget(login(QString::number(port)), quickSettings()));
            QFAIL("connected to a closed port");
        } catch (const DbError& e) {
            QVERIFY2(!e.message().isEmpty(), "an empty message tells the user nothing");
        }
        // After a failure neither of the two links may be left open.
        QVERIFY(!dm.isOpen(DbLink::ZCon));
        QVERIFY(!dm.isOpen(DbLink::ZCon1));
    }

    void silentServerFailsInsteadOfHanging()
    {
        // The kernel completes the connection; nobody ever reads or answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TDM dm;
        // Only the login timeout of one second ends this attempt, since the connection itself
        // succeeds and no data ever follows.
        QVERIFY_THROWS_EXCEPTION(
            DbError, dm.OpenSqlServer(BuildSqlServerTarget(login(QString::number(silent.serverPort())), quickSettings())));
        QVERIFY(!dm.isOpen(DbLink::ZCon));
    }

    void valuesArriveIntact()
    {
#ifdef Q_OS_WIN
        // Under Wine, FreeTDS is the Linux driver behind Wine's bridge to unixODBC, which hands the
        // connection over differently; a Windows workstation uses Microsoft's driver.
        QSKIP("FreeTDS runs behind Wine's ODBC bridge here, not as on Windows");
#endif
        LoginRecorder server;
        SqlServerLogin l{QStringLiteral("u;UID=evil"), QStringLiteral("p;w{x=1;Database=evil"),
                         QStringLiteral("127.0.0.1"), QString::number(server.port())};
        TDM dm;
        QVERIFY_THROWS_EXCEPTION(DbError, dm.OpenSqlServer(BuildSqlServerTarget(l, quickSettings())));
        const SeenLogin seen = server.seen();
        QCOMPARE(seen.user, l.user);
        QVERIFY2(seen.password == l.password, "the password did not arrive as written");
        QCOMPARE(seen.database, QStringLiteral("kivodb"));
    }
};

// Gives the test a QCoreApplication without needing a display.
QTEST_GUILESS_MAIN(SqlServerTargetTest)
#include "SqlServerTargetTest.moc"
