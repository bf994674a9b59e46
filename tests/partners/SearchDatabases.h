#pragma once

#include "TestDb.h"

#include "core/DataModule.h"

// The two databases a search test reads: the store's Firebird layout and the SQL Server stand-in,
// each made, filled with the rows of its layout and open.
struct SearchDatabases
{
    TDM firebird;
    TDM standIn;

    void open(const QString& name, const char* firebirdRows, const char* standInRows)
    {
        const FirebirdTarget store = testdb::create(name);
        testdb::run(store, QString::fromUtf8(firebirdRows));
        firebird.OpenFirebird(store);
        const FirebirdTarget sqlServer = testdb::create(name + QStringLiteral("_mssql"), {QStringLiteral("store_sqlserver_standin.sql")});
        testdb::run(sqlServer, QString::fromUtf8(standInRows));
        standIn.OpenSqlServerStandIn(sqlServer);
    }
};
