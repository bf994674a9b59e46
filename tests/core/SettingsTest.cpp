/*
 * Exercises the ini-style settings layer through real files: name resolution, reading and writing
 * single values, merging Kivo.da0 into Kivo.dat, TGlobal's loading and closing write, and the
 * typed values of AppSettings. Tests that need a file put raw bytes into a fresh temporary folder,
 * call the code and compare the returned values or the exact bytes left on disk. The program
 * folder set by SetProgramDir is shared by the whole process, so init() must point it at the new
 * folder before a test and cleanup() resets it afterwards.
 */
#include "core/AppSettings.h"
#include "core/Cp949.h"
#include "core/Global.h"
#include "core/ProfileFile.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Files in the store product's form: code page 949 bytes, Windows line ends unless told otherwise.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // QFile::open does not create missing folders, so the parent comes first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Inside a helper, a failed QVERIFY by default marks the test as failed but only leaves this
    // function, so the caller still runs on. WriteOnly alone truncates, which lets a test call
    // this again to replace a file's content.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Expected bytes with Korean text must go through the same encoding as the file, since comparisons
// are made byte by byte.
QByteArray cp949Bytes(const QString& text) { return QByteArray::fromStdString(cp949::encode(text)); }

// A missing file and an empty one both give an empty array, so a test that must tell them apart
// needs QFile::exists as well.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Without a Driver in KivoAdd.ini: FreeTDS, and on Windows none (the newest Microsoft driver is
// taken when connecting).
#ifdef Q_OS_WIN
const QString kDefaultDriver;
#else
const QString kDefaultDriver = QStringLiteral("FreeTDS");
#endif

// Qt Test calls init() and cleanup() around each row of a data-driven test too, so no row sees
// files written by another.
class SettingsTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can swap in a new folder; the swap destroys the previous
    // QTemporaryDir, which deletes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetProgramDir(m_dir->path());
    }
    // An empty name takes the override away, and ProgramDir() falls back to the executable's
    // folder.
    void cleanup() { SetProgramDir(QString()); }

    void resolveSettingsPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");  // below the program folder
        QTest::newRow("name with a full stop") << "Environment.ini" << "Environment.ini";
        QTest::newRow("bare name gets .dat") << "Kivo" << "Kivo.dat";
        QTest::newRow("empty name") << "" << "Kivo.dat";
        QTest::newRow("pending file") << "Kivo.da0" << "Kivo.da0";
        QTest::newRow("pending file, upper case") << "KIVO.DA0" << "KIVO.DA0";
        QTest::newRow("backup name") << "Kivo.DA_" << "Kivo.DA_";
        // Two rules meet here: the backslash becomes a slash, and the last part, having no full
        // stop, still gets .dat.
        QTest::newRow("sub-folder with backslash") << "temp\\KivoUpdate" << "temp/KivoUpdate.dat";
        QTest::newRow("other bare name") << "Options" << "Options.dat";
        QTest::newRow("absolute name still below the folder") << "/tmp/x.ini" << "/tmp/x.ini";
    }

    void resolveSettingsPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The expected path is plain joining, so the absolute row wants the folder, then
        // "//tmp/x.ini" with both slashes. A path join that honours absolute names would leave the
        // program folder and fail.
        QCOMPARE(ResolveSettingsPath(name), m_dir->path() + QLatin1Char('/') + expected);
    }

    void programDirDefaultsToExecutableFolder()
    {
        // init() has already set a folder, so it must be cleared here before the default can show.
        SetProgramDir(QString());
        QCOMPARE(ProgramDir(), QCoreApplication::applicationDirPath());
    }

    // The text "Null" is the answer for a missing file, section or key. A key that is present with
    // nothing after the equals sign gives an empty string instead, and callers can tell the two
    // apart.
    void readIniValue_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "SYSTEM" << "APPName" << "KIVOII.exe";
        QTest::newRow("missing key") << "SYSTEM" << "Nothing" << "Null";
        QTest::newRow("missing section") << "Other" << "APPName" << "Null";
        QTest::newRow("empty value") << "SYSTEM" << "Empty" << "";
        QTest::newRow("300 characters cut to 254") << "SYSTEM" << "Long" << QString(254, QLatin1Char('x'));
        QTest::newRow("section and key in other case") << "system" << "appname" << "KIVOII.exe";
        QTest::newRow("blanks round names and value") << "DB SERVER" << "UID" << "sa";
        QTest::newRow("value after the first equals sign") << "DB SERVER" << "UPW" << "a=b";
        QTest::newRow("enclosing quotes dropped") << "DB SERVER" << "SDBNM" << "srv\\SQLEXPRESS";
        // The first syllable exists in code page 949 but not in the smaller KS X 1001 set, so a
        // plain EUC-KR decoder would lose it.
        QTest::newRow("Korean value") << "SYSTEM" << "Shop" << QStringLiteral("똠방각하 상사");
        // APPName stands only under [SYSTEM]; a search that failed to stop at section borders, or
        // matched a section by its beginning, would find it.
        QTest::newRow("key of the next section not seen") << "SYSTEMLogin" << "APPName" << "Null";
        QTest::newRow("first of two equal keys") << "SYSTEMLogin" << "USERID" << "1";
    }

    void readIniValue()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // One file serves all rows. The blanks inside "[  DB SERVER ]" and around "UID  =  sa" are
        // deliberate, as is the repeated USERID.
        writeBytes(file("Environment.ini"),
                   cp949Bytes(QStringLiteral("; a comment\r\n[SYSTEM]\r\nAPPName=KIVOII.exe\r\nEmpty=\r\nLong=")
                              + QString(300, QLatin1Char('x'))
                              + QStringLiteral("\r\nShop=똠방각하 상사\r\n\r\n[  DB SERVER ]\r\n  UID  =  sa  \r\n"
                                               "UPW=a=b\r\nSDBNM=\"srv\\SQLEXPRESS\"\r\n[SYSTEMLogin]\r\nUSERID=1\r\n"
                                               "USERID=2\r\n")));
        QCOMPARE(ReadIniValue(QStringLiteral("Environment.ini"), section, key), expected);
    }

    void readIniValueOfMissingFileIsNull()
    {
        QCOMPARE(ReadIniValue(QStringLiteral("Environment.ini"), QStringLiteral("SYSTEM"), QStringLiteral("APPName")),
                 QStringLiteral("Null"));
    }

    void writeKeepsEveryOtherLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");
        // The key line is rewritten whole: "version = 1.0" becomes "Version=NEW", with the
        // caller's spelling and no blanks. The header keeps its own spelling although the caller
        // asked for "ABOUT".
        QTest::newRow("replace in place, other case")
            << QByteArray("; keep me\r\n[About]\r\nName=x\r\nversion = 1.0\r\nOther=y\r\n[Update]\r\nWork=False\r\n")
            << "ABOUT" << "Version"
            << QByteArray("; keep me\r\n[About]\r\nName=x\r\nVersion=NEW\r\nOther=y\r\n[Update]\r\nWork=False\r\n");
        // The new key goes after the section's last filled line, so the blank line still separates
        // it from [Update].
        QTest::newRow("append to section before blank line")
            << QByteArray("[About]\r\nName=x\r\n\r\n[Update]\r\nWork=False\r\n") << "About" << "Version"
            << QByteArray("[About]\r\nName=x\r\nVersion=NEW\r\n\r\n[Update]\r\nWork=False\r\n");
        QTest::newRow("new section at end, LF file keeps LF")
            << QByteArray("[About]\nName=x\n") << "Update" << "Work"
            << QByteArray("[About]\nName=x\n[Update]\nWork=NEW\n");
        // The unfinished line must be closed before anything is added, or the result would be
        // "Name=xVersion=NEW". The CR LF used is the one found earlier in the file.
        QTest::newRow("last line without line end")
            << QByteArray("[About]\r\nName=x") << "About" << "Version"
            << QByteArray("[About]\r\nName=x\r\nVersion=NEW\r\n");
        // The value of Name ends in a carriage return; a bare "\n" after it would make that part of
        // the line end and change the value.
        QTest::newRow("last line ending in a carriage return keeps it")
            << QByteArray("[About]\nName=x\r") << "About" << "Version"
            << QByteArray("[About]\nName=x\r\r\nVersion=NEW\n");
        QTest::newRow("Korean bytes elsewhere untouched")
            << cp949Bytes(QStringLiteral("[상점]\r\n이름=똠방\r\n[About]\r\nVersion=1\r\n")) << "About" << "Version"
            << cp949Bytes(QStringLiteral("[상점]\r\n이름=똠방\r\n[About]\r\nVersion=NEW\r\n"));
    }

    void writeKeepsEveryOtherLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        writeBytes(file("Kivo.dat"), before);
        // The bare name resolves to Kivo.dat, the file written just above.
        QVERIFY(WriteIniValue(QStringLiteral("Kivo"), section, key, QStringLiteral("NEW")));
        QCOMPARE(readBytes(file("Kivo.dat")), after);
    }

    void writeCreatesFileAndSection()
    {
        QVERIFY(WriteIniValue(QStringLiteral("Kivo"), QStringLiteral("Update"), QStringLiteral("Work"),
                              QStringLiteral("True")));
        // With no file to take line ends from, a new one gets CR LF.
        QCOMPARE(readBytes(file("Kivo.dat")), QByteArray("[Update]\r\nWork=True\r\n"));
        QCOMPARE(ReadIniValue(QStringLiteral("Kivo"), QStringLiteral("update"), QStringLiteral("WORK")),
                 QStringLiteral("True"));
    }

    // A line break in the value would turn its remainder into a line of its own, here a new
    // section header. An empty section name is refused as well, and the byte comparison shows that
    // a refused write leaves the file as it was.
    void writeRefusesWhatWouldBreakTheFile()
    {
        writeBytes(file("Kivo.dat"), "[About]\r\nVersion=1\r\n");
        QVERIFY(!WriteIniValue(QStringLiteral("Kivo"), QStringLiteral("About"), QStringLiteral("Version"),
                               QStringLiteral("1\r\n[Evil]")));
        QVERIFY(!WriteIniValue(QStringLiteral("Kivo"), QString(), QStringLiteral("Version"), QStringLiteral("1")));
        QCOMPARE(readBytes(file("Kivo.dat")), QByteArray("[About]\r\nVersion=1\r\n"));
    }

    // Writing creates a missing file but not a missing folder; the failure comes back as false.
    void writeIntoMissingFolderFails()
    {
        QVERIFY(!WriteIniValue(QStringLiteral("nofolder\\Kivo"), QStringLiteral("A"), QStringLiteral("B"),
                               QStringLiteral("C")));
    }

    void mergePendingOptions_data()
    {
        QTest::addColumn<QByteArray>("pending");
        QTest::addColumn<QStringList>("expected");  // section/key=value that must be in Kivo.dat
        QTest::addColumn<QStringList>("absent");    // section/key that must not
        QTest::newRow("two sections split by a blank line")
            << QByteArray("[About]\r\nVersion=2.0.1\r\n\r\n[Update]\r\nWork=True\r\n")
            << QStringList{"About/Version=2.0.1", "Update/Work=True"} << QStringList{};
        // Build=7 follows the line that ended [About], so it belongs to no section and is dropped.
        QTest::newRow("a line without equals sign ends the section")
            << QByteArray("[About]\r\nVersion=2.0.1\r\nnot a key\r\nBuild=7\r\n")
            << QStringList{"About/Version=2.0.1"} << QStringList{"About/Build"};
        // Here loose=1 comes before any header and must not slip into [About]. The last line has
        // no line end and still counts.
        QTest::newRow("a header right after keys starts the next section")
            << QByteArray("; comment\nloose=1\n[About]\nVersion=3\n[Update]\nWork=True")
            << QStringList{"About/Version=3", "Update/Work=True"} << QStringList{"About/loose"};
        // The blank line directly after the header closes [Extra] before its first key.
        // Version=1.0 is the value already in Kivo.dat, which the merge leaves alone.
        QTest::newRow("keys after a blank line inside a section are skipped")
            << QByteArray("[Extra]\r\n\r\nBuild=9\r\n") << QStringList{"About/Version=1.0"}
            << QStringList{"Extra/Build"};
    }

    void mergePendingOptions()
    {
        QFETCH(QByteArray, pending);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        writeBytes(file("Kivo.dat"), "[About]\r\nVersion=1.0\r\n");
        writeBytes(file("Kivo.da0"), pending);
        MergePendingOptions();
        // The pending file is gone after the merge, even when some of its lines were skipped.
        QVERIFY(!QFile::exists(file("Kivo.da0")));
        for (const QString& entry : expected) {
            // "About/Version=2.0.1" splits into section About, key Version and value 2.0.1; the
            // value is everything after the first equals sign.
            const QString section = entry.section(QLatin1Char('/'), 0, 0);
            const QString key = entry.section(QLatin1Char('/'), 1).section(QLatin1Char('='), 0, 0);
            const QString value = entry.section(QLatin1Char('='), 1);
            QCOMPARE(ReadIniValue(QStringLiteral("Kivo"), section, key), value);
        }
        for (const QString& entry : absent)
            QCOMPARE(ReadIniValue(QStringLiteral("Kivo"), entry.section(QLatin1Char('/'), 0, 0),
                                  entry.section(QLatin1Char('/'), 1)),
                     QStringLiteral("Null"));
    }

    // Compares bytes, not values, so even a rewrite that changed only the layout would show.
    void mergeWithoutPendingFileChangesNothing()
    {
        writeBytes(file("Kivo.dat"), "[About]\r\nVersion=1.0\r\n");
        MergePendingOptions();
        QCOMPARE(readBytes(file("Kivo.dat")), QByteArray("[About]\r\nVersion=1.0\r\n"));
    }

    // Defaults stand in for missing keys only. An empty DBPathDB or USERID stays empty and makes
    // SettingsComplete() false, while having no file at all counts as complete.
    void globalLoad_data()
    {
        QTest::addColumn<QByteArray>("environment");  // empty: no file
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("complete");
        const QString defPath = QStringLiteral("D:\\Database\\KIVOII\\KIVOII.FDB");
        QTest::newRow("no file") << QByteArray() << "127.0.0.1" << defPath << "999" << true;
        QTest::newRow("values") << QByteArray("[SYSTEM]\r\nDBSvrIP=10.0.0.5\r\nDBPathDB=C:\\db\\K.FDB\r\n"
                                              "[SYSTEMLogin]\r\nUSERID=12\r\n")
                                << "10.0.0.5" << "C:\\db\\K.FDB" << "12" << true;
        QTest::newRow("empty path") << QByteArray("[SYSTEM]\r\nDBPathDB=\r\n") << "127.0.0.1" << "" << "999" << false;
        QTest::newRow("empty user") << QByteArray("[SYSTEMLogin]\r\nUSERID=\r\n") << "127.0.0.1" << defPath << ""
                                    << false;
        QTest::newRow("garbage") << QByteArray("\x01\x02 not an ini file \xff\xfe\n=\n[\n") << "127.0.0.1" << defPath
                                 << "999" << true;
    }

    void globalLoad()
    {
        QFETCH(QByteArray, environment);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, user);
        QFETCH(bool, complete);
        if (!environment.isEmpty())
            writeBytes(file("Environment.ini"), environment);
        // The constructor does the loading, so the file has to be in place before this line.
        TGlobal g;
        QCOMPARE(g.ServerHost, host);
        QCOMPARE(g.DatabasePath, path);
        QCOMPARE(g.UserID, user);
        QCOMPARE(g.NetworkPort, 58085);
        QCOMPARE(g.SettingsComplete(), complete);
    }

    void globalReloadSeesEditsAndResetsPort()
    {
        TGlobal g;
        // The port has no key in Environment.ini; Load() sets it back to 58085 over whatever was
        // assigned.
        g.NetworkPort = 1;
        writeBytes(file("Environment.ini"), "[SYSTEM]\r\nDBSvrIP=192.168.0.9\r\n");
        g.Load();
        QCOMPARE(g.ServerHost, QStringLiteral("192.168.0.9"));
        QCOMPARE(g.NetworkPort, 58085);
    }

    // TGlobal writes its port when it is destroyed, hence the bare scopes. The first finds an
    // existing file and changes only Port, keeping the comment and Host; the second has to create
    // the file.
    void globalEndWritesNetDbServer()
    {
        writeBytes(file("NetDBServer.ini"), "; ours\r\n[Network]\r\nPort=1\r\nHost=x\r\n");
        { TGlobal g; }
        QCOMPARE(readBytes(file("NetDBServer.ini")), QByteArray("; ours\r\n[Network]\r\nPort=58085\r\nHost=x\r\n"));
        QFile::remove(file("NetDBServer.ini"));
        { TGlobal g; }
        QCOMPARE(ReadIniValue(QStringLiteral("NetDBServer.ini"), QStringLiteral("Network"), QStringLiteral("Port")),
                 QStringLiteral("58085"));
    }

    // The write happens in a destructor, which has no way to return an error, so a failure must
    // pass quietly and leave the folder in place.
    void globalEndIgnoresUnwritableFile()
    {
        QVERIFY(QDir().mkpath(file("NetDBServer.ini")));  // a folder where the file should be
        { TGlobal g; }
        QVERIFY(QFileInfo(file("NetDBServer.ini")).isDir());
    }

    // Global() hands out the pointer given to SetGlobal. It is set back to null while g still
    // lives, because g is on the stack and the pointer would dangle after the test.
    void globalInstance()
    {
        QVERIFY(Global() == nullptr);
        TGlobal g;
        SetGlobal(&g);
        QCOMPARE(Global(), &g);
        SetGlobal(nullptr);
    }

    void appSettingsDefaults()
    {
        const AppSettings s = AppSettings::load();
        QCOMPARE(s.firebirdUser, QStringLiteral("sysdba"));
        QVERIFY(s.firebirdPassword.isEmpty());
        QCOMPARE(s.reconnectPort, 3050);
        QCOMPARE(s.lockTimeoutSeconds, 10);
        QCOMPARE(s.connectTimeoutSeconds, 10);
        QCOMPARE(s.listenPort, 1051);
        QCOMPARE(s.odbcDriver, kDefaultDriver);
        QCOMPARE(s.loginTimeoutSeconds, 5);
        QCOMPARE(s.tdsVersion, QStringLiteral("7.4"));
        QVERIFY(s.postalHost.isEmpty());
        QVERIFY(s.updateHost.isEmpty());
        // Without a Folder key, exports go to the program folder.
        QCOMPARE(s.exportFolder, m_dir->path());
    }

    void appSettingsValues()
    {
        // The lower-case [socket] and listenport must match as well. The password holds both a
        // semicolon and an equals sign, and neither may end the value.
        writeBytes(file("KivoAdd.ini"),
                   "[Firebird]\r\nUser=admin\r\nPassword=pw;x=1\r\nReconnectPort=3051\r\nLockTimeout=abc\r\nConnectTimeout=25\r\n"
                   "[socket]\r\nlistenport=2000\r\n[SqlServer]\r\nDriver=ODBC Driver 18 for SQL Server\r\n"
                   "LoginTimeout=0\r\nTdsVersion=7.3\r\n[Postal]\r\nHost=127.0.0.1:8080\r\nServiceKey=K%2B1\r\n"
                   "[Update]\r\nHost=upd.example\r\n[Export]\r\nFolder=/tmp/out\r\n");
        const AppSettings s = AppSettings::load();
        QCOMPARE(s.firebirdUser, QStringLiteral("admin"));
        QCOMPARE(s.firebirdPassword, QStringLiteral("pw;x=1"));
        QCOMPARE(s.reconnectPort, 3051);
        QCOMPARE(s.lockTimeoutSeconds, 10);   // not a number: default
        QCOMPARE(s.connectTimeoutSeconds, 25);
        QCOMPARE(s.listenPort, 2000);
        QCOMPARE(s.odbcDriver, QStringLiteral("ODBC Driver 18 for SQL Server"));
        QCOMPARE(s.loginTimeoutSeconds, 5);   // zero would mean waiting forever: default
        QCOMPARE(s.tdsVersion, QStringLiteral("7.3"));
        QCOMPARE(s.postalHost, QStringLiteral("127.0.0.1:8080"));
        // The key is passed on as written; "%2B" is not decoded to a plus sign.
        QCOMPARE(s.postalKey, QStringLiteral("K%2B1"));
        QCOMPARE(s.updateHost, QStringLiteral("upd.example"));
        QCOMPARE(s.exportFolder, QStringLiteral("/tmp/out"));
    }

    // Multi-megabyte lines (a pasted key, a runaway comment) cost one read of the file, not one per key.
    void appSettingsReadFileOnceDespiteHugeLines()
    {
        // 6 << 20 is 6,291,456 characters, far beyond the 254 at which ReadIniValue cuts.
        const QByteArray hugeKey(6 << 20, 'k');
        writeBytes(file("KivoAdd.ini"), "[Firebird]\r\nUser=admin\r\n; " + QByteArray(4 << 20, 'x')
                                            + "\r\nReconnectPort=3051\r\nLockTimeout=0\r\n[Postal]\r\nServiceKey="
                                            + hugeKey + "\r\nHost=h:1\r\n[Socket]\r\nListenPort=70000\r\n");
        // The counter runs on for the whole process, so only differences between two readings mean
        // anything.
        const quint64 parsedBefore = ProfileDocument::parseCount();
        const AppSettings s = AppSettings::load();
        // KivoAdd.ini once, and the protected store the key moves into once.
        QCOMPARE(ProfileDocument::parseCount() - parsedBefore, quint64(2));
        const quint64 parsedFirst = ProfileDocument::parseCount();
        // The first load moved the key out of KivoAdd.ini, so this one gets it from the store,
        // again with one parse of each file. The checks further down look at s, the result of the
        // first load.
        QVERIFY(AppSettings::load().postalKey == QLatin1String(hugeKey));
        QCOMPARE(ProfileDocument::parseCount() - parsedFirst, quint64(2));
        QCOMPARE(s.firebirdUser, QStringLiteral("admin"));
        QCOMPARE(s.reconnectPort, 3051);
        QCOMPARE(s.lockTimeoutSeconds, 10);  // out of range: default
        // 70000 lies above 65535, the highest possible port number.
        QCOMPARE(s.listenPort, 1051);        // out of range: default
        QVERIFY(s.postalKey == QLatin1String(hugeKey));  // our own file: never cut
        QCOMPARE(s.postalHost, QStringLiteral("h:1"));
        QCOMPARE(s.odbcDriver, kDefaultDriver);
        QCOMPARE(s.exportFolder, m_dir->path());
    }
};

// No window is needed, but an application object is: applicationDirPath() depends on it.
QTEST_GUILESS_MAIN(SettingsTest)
#include "SettingsTest.moc"
