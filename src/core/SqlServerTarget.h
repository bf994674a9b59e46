#pragma once

#include "core/AppSettings.h"
#include "core/DataModule.h"

#include <QString>
#include <QStringList>

// The four values of section "DB SERVER" of "Environment.ini", as read ("Null" when missing).
struct SqlServerLogin
{
    QString user;      // UID
    QString password;  // UPW (never logged or shown)
    QString host;      // SDBNM, "host" or "host\instance"
    QString port;      // DBPort, decimal text

    static SqlServerLogin read();
};

// A value as the ODBC connection-string grammar wants it: in braces, "}" doubled, so that ";" or
// "=" inside a password cannot start a keyword of its own.
QString OdbcQuoted(const QString& value);

// The ODBC drivers the driver manager knows (unixODBC's odbcinst.ini; the registry on Windows).
QStringList InstalledOdbcDrivers();

// The newest of Microsoft's SQL Server drivers among the installed ones ("SQL Server", which comes
// with Windows, when neither 18 nor 17 is there): the driver a Windows workstation uses unless
// KivoAdd.ini names one.
QString NewestSqlServerDriver(const QStringList& installed);

// The SQL Server connection of ZCon and ZCon1: database "kivodb", text as UTF-8, a login timeout.
// Throws ConversionError when the port is not a decimal integer and DbError when the driver is not
// installed or a value cannot be passed safely, before anything connects.
OdbcTarget BuildSqlServerTarget(const SqlServerLogin& login, const AppSettings& settings);
// The same from "Environment.ini" and "KivoAdd.ini".
OdbcTarget SqlServerTargetFromSettings();
