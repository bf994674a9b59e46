#include "core/SqlServerTarget.h"

#include "core/Amounts.h"
#include "core/DbError.h"
#include "core/Settings.h"

#include <QRegularExpression>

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
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes, sizeof attributes,
                                    &attributesLength))) {
        names << QString::fromLocal8Bit(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

OdbcTarget BuildSqlServerTarget(const SqlServerLogin& login, const AppSettings& settings)
{
    const int port = portNumber(login.port);

    if (!InstalledOdbcDrivers().contains(settings.odbcDriver, Qt::CaseInsensitive))
        throw DbError(QStringLiteral("ODBC driver '%1' is not installed").arg(settings.odbcDriver));
    requirePassable(login.user, "UID");
    requirePassable(login.password, "UPW");
    requirePassable(login.host, "SDBNM");
    requirePassable(settings.odbcDriver, "Driver");
    requirePassable(settings.tdsVersion, "TdsVersion");

    QStringList parts;
    parts << QStringLiteral("Driver=") + OdbcQuoted(settings.odbcDriver)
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
