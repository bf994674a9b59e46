#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Values the store product's files do not hold and that are ours to keep: "KivoAdd.ini" in the
// program folder (profile format). Secrets read from here are never logged or shown.
struct AppSettings
{
    // [Firebird]
    QString firebirdUser = QStringLiteral("sysdba");   // User
    QString firebirdPassword;                          // Password (no default: it must be set)
    int reconnectPort = 3050;                          // ReconnectPort: port "재접속" adds to the host box
    int lockTimeoutSeconds = 10;                       // LockTimeout: a writer gives up on a locked row after this
    int connectTimeoutSeconds = 10;                    // ConnectTimeout: a server that never answers fails after this
    // [Socket]
    int listenPort = 1051;                             // ListenPort: the idle listener of the main window
    // [SqlServer]
#ifdef Q_OS_WIN
    QString odbcDriver;                                // Driver (empty: the newest Microsoft driver installed)
#else
    QString odbcDriver = QStringLiteral("FreeTDS");    // Driver
#endif
    int loginTimeoutSeconds = 5;                       // LoginTimeout: a server that never answers fails after this
    QString tdsVersion = QStringLiteral("7.4");         // TdsVersion: FreeTDS protocol (a fixed one; see SqlServerTarget)
    // [Postal]
    QString postalHost;                                // Host
    QString postalKey;                                 // ServiceKey
    int postalPort = 80;                               // Port
    int postalTimeoutSeconds = 10;                     // Timeout: a search the server does not answer fails after this
    // [Update]
    QString updateHost;                                // Host: empty, no update check at all
    int updatePort = 280;                              // Port
    int updateTimeoutSeconds = 5;                      // Timeout: start-up goes on without the check after this
    // [Export]
    QString exportFolder;                              // Folder (default: the program folder)
    // [Statement]: the store at the top of a printed statement
    QString statementStoreName;                        // StoreName
    QString statementBusinessNumber;                   // BusinessNumber
    QString statementTelephone;                        // Telephone

    // A secret kept protected that cannot be read back here (another account or machine, a damaged
    // entry): its key and why, never its value. The window asks for it again.
    struct SecretProblem
    {
        QString name;     // "Firebird/Password"
        QString caption;  // "Firebird 암호"
        QString problem;
    };
    std::vector<SecretProblem> unreadableSecrets;
    // What the user should hear about loading (a secret that could not be moved out of the file, a
    // protected file whose permissions were tightened); never a value.
    QStringList notes;

    // From ResolveSettingsPath("KivoAdd.ini") through the table of SettingKeys.h; missing keys keep
    // the defaults. The secrets come from SecretStore; one found in clear text in the file (typed in
    // by hand) is moved there and taken out of the file, whose other lines stay as they were.
    static AppSettings load();
    // Keeps a secret the user typed (name as in SecretProblem), protected; false and why when not.
    static bool storeSecret(const QString& name, const QString& value, QString* error = nullptr);
};
