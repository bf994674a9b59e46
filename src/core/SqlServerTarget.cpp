#include "core/SqlServerTarget.h"

#include "core/Amounts.h"
#include "core/DbError.h"
#include "core/Settings.h"

#include <QRegularExpression>

#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace {

const QString kDatabase = QStringLiteral("kivodb");

int portNumber(const QString& text)
{
    // What the store product's StrToInt takes: an optionally signed run of decimal digits.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = decimal.match(text).hasMatch();
    const int value = ok ? text.toInt(&ok) : 0;
    if (!ok)
        throw ConversionError(text, QStringLiteral("'%1' is not a valid integer value").arg(text));
    if (value < 1 || value > 65535)
        throw ConversionError(text, QStringLiteral("'%1' is not a valid port number").arg(text));
    return value;
}

// FreeTDS before 1.4 ends a braced value at the first "};" and does not undouble "}}": such a value
// would spill into the keywords after it, so it is refused (naming the key, never the value).
void requirePassable(const QString& value, const char* key)
{
    if (value.contains(QLatin1String("};")))
        throw DbError(QStringLiteral("The SQL Server setting %1 contains \"};\", which the ODBC driver cannot take")
                          .arg(QLatin1String(key)));
}

} // namespace

SqlServerLogin SqlServerLogin::read()
{
    const QString env = QStringLiteral("Environment.ini");
    const QString section = QStringLiteral("DB SERVER");
    return {ReadIniValue(env, section, QStringLiteral("UID")), ReadIniValue(env, section, QStringLiteral("UPW")),
            ReadIniValue(env, section, QStringLiteral("SDBNM")), ReadIniValue(env, section, QStringLiteral("DBPort"))};
}

QString OdbcQuoted(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QStringList InstalledOdbcDrivers()
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
#ifdef Q_OS_WIN
    // Windows' driver manager: the wide form, driver names in any language.
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
#else
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
#endif
    const auto capacity = [](const auto& buffer) { return static_cast<SQLSMALLINT>(std::size(buffer)); };
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, capacity(name), &nameLength, attributes, capacity(attributes),
                                    &attributesLength))) {
#ifdef Q_OS_WIN
        names << QString::fromWCharArray(name);
#else
        names << QString::fromLocal8Bit(reinterpret_cast<const char*>(name));
#endif
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

QString NewestSqlServerDriver(const QStringList& installed)
{
    for (const char* name : {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server"})
        if (installed.contains(QLatin1String(name), Qt::CaseInsensitive))
            return QLatin1String(name);
    return QStringLiteral("SQL Server");
}

OdbcTarget BuildSqlServerTarget(const SqlServerLogin& login, const AppSettings& settings)
{
    const int port = portNumber(login.port);

    const QStringList installed = InstalledOdbcDrivers();
    // No driver set: on Windows the newest of Microsoft's that is installed.
    const QString driver = settings.odbcDriver.isEmpty() ? NewestSqlServerDriver(installed) : settings.odbcDriver;
    if (!installed.contains(driver, Qt::CaseInsensitive))
        throw DbError(QStringLiteral("ODBC driver '%1' is not installed").arg(driver));
    requirePassable(login.user, "UID");
    requirePassable(login.password, "UPW");
    requirePassable(login.host, "SDBNM");
    requirePassable(driver, "Driver");
    requirePassable(settings.tdsVersion, "TdsVersion");

    if (!driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive)) {
        // Microsoft's drivers take the port after the host ("host\instance,port") and convert the
        // server's text to the program's code page themselves.
        const QStringList parts{QStringLiteral("Driver=") + OdbcQuoted(driver),
                                QStringLiteral("Server=") + OdbcQuoted(QStringLiteral("%1,%2").arg(login.host).arg(port)),
                                QStringLiteral("Database=") + kDatabase,
                                QStringLiteral("UID=") + OdbcQuoted(login.user),
                                QStringLiteral("PWD=") + OdbcQuoted(login.password)};
        return OdbcTarget{parts.join(QLatin1Char(';')), settings.lockTimeoutSeconds};
    }

    QStringList parts;
    parts << QStringLiteral("Driver=") + OdbcQuoted(driver)
          << QStringLiteral("Server=") + OdbcQuoted(login.host)
          << QStringLiteral("Port=%1").arg(port)
          << QStringLiteral("Database=") + kDatabase
          << QStringLiteral("UID=") + OdbcQuoted(login.user)
          << QStringLiteral("PWD=") + OdbcQuoted(login.password)
          // The data module exchanges UTF-8 with the driver; the server's text arrives converted.
          << QStringLiteral("ClientCharset=UTF-8")
          // A fixed protocol: FreeTDS's automatic choice falls back to the Sybase protocol when a
          // server stays silent, and that fallback waits forever whatever the timeout.
          << QStringLiteral("TDS_Version=") + OdbcQuoted(settings.tdsVersion);
#ifndef Q_OS_WIN
    // unixODBC sets SQL_ATTR_LOGIN_TIMEOUT on the driver before it connects. FreeTDS's own "Timeout"
    // keyword would do the same for the login but also cut every later statement at that time.
    parts << QStringLiteral("DMConnAttr={SQL_ATTR_LOGIN_TIMEOUT=%1}").arg(settings.loginTimeoutSeconds);
#endif
    return OdbcTarget{parts.join(QLatin1Char(';')), settings.lockTimeoutSeconds};
}

OdbcTarget SqlServerTargetFromSettings()
{
    return BuildSqlServerTarget(SqlServerLogin::read(), AppSettings::load());
}
