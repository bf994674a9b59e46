#include "app/WindowTexts.h"
#include "core/AppState.h"
#include "core/BackendChoice.h"
#include "core/DateFormat.h"
#include "core/Global.h"
#include "core/LogLine.h"
#include "core/RegistryKey.h"
#include "core/ServDbFile.h"
#include "core/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The window's rules that need no window: log lines, the back-end choice, the Firebird targets, the
// local table file and the registry stand-in.
class WindowLogicTest : public QObject
{
    Q_OBJECT

private slots:
    // The time is passed in instead of read from the clock, so the expected text can be fixed.
    // Month, day and hour take two digits, as in 03 05 09.
    void logLinePrefix_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single digits padded") << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41))
                                              << QStringLiteral("[2024 03 05 09:07:41] Open DB(x) completed successfully");
        QTest::newRow("afternoon is 24-hour") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 0))
                                              << QStringLiteral("[2023 12 31 23:59:00] Open DB(x) completed successfully");
    }

    void logLinePrefix()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(FormatLogLine(when, QStringLiteral("Open DB(x) completed successfully")), expected);
    }

    // The activity log's lines, put together from the database or the port.
    void logTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Firebird opened") << window_text::dbOpened(QStringLiteral("/data/KIVOII.FDB"))
                                         << QStringLiteral("Open DB(/data/KIVOII.FDB) completed successfully");
        QTest::newRow("SQL Server opened") << window_text::dbOpened(window_text::sqlServerDatabase())
                                           << QStringLiteral("Open DB(KIVODB) completed successfully");
        QTest::newRow("closed") << window_text::dbClosed(QStringLiteral("D:\\KIVO\\KIVOII.FDB"))
                                << QStringLiteral("Close DB(D:\\KIVO\\KIVOII.FDB) completed successfully");
        QTest::newRow("socket opened") << window_text::socketOpened(58085) << QStringLiteral("Open Socket(58085) completed successfully");
        QTest::newRow("socket closed") << window_text::socketClosed(58085) << QStringLiteral("Close Socket(58085) completed successfully");
        QTest::newRow("port taken") << window_text::socketNotBound(1051, QStringLiteral("The bound address is already in use"))
                                    << QStringLiteral("Could not bind socket on port 1051: The bound address is already in use");
    }

    void logTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // The name must match exactly, with no trimming and no folding of case: "KIVOII.exe" is
    // Firebird, while "kivoii.exe" and " KIVOII.exe" give None. An unknown name never falls back
    // to one of the two back ends.
    void backendFromAppName_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::addColumn<BackendKind>("kind");
        QTest::newRow("Firebird") << QStringLiteral("KIVOII.exe") << backend::Firebird;
        QTest::newRow("SQL Server") << QStringLiteral("KIVOStationery.exe") << backend::SqlServer;
        QTest::newRow("read default") << QStringLiteral("Null") << backend::None;
        QTest::newRow("letter case differs") << QStringLiteral("kivoii.exe") << backend::None;
        QTest::newRow("upper-case extension") << QStringLiteral("KIVOII.EXE") << backend::None;
        QTest::newRow("surrounding blank") << QStringLiteral(" KIVOII.exe") << backend::None;
        QTest::newRow("empty") << QString() << backend::None;
    }

    void backendFromAppName()
    {
        QFETCH(QString, appName);
        QFETCH(BackendKind, kind);
        QCOMPARE(BackendKindForAppName(appName), kind);
    }

    void firebirdTargets()
    {
        QTemporaryDir dir;
        SetProgramDir(dir.path());
        TGlobal global;
        global.ServerHost = QStringLiteral("10.0.0.7");
        global.DatabasePath = QStringLiteral("D:\\Database\\KIVOII\\KIVOII.FDB");
        AppSettings settings;
        settings.firebirdUser = QStringLiteral("sysdba");
        settings.firebirdPassword = QStringLiteral("pw1234");
        settings.reconnectPort = 3051;
        settings.lockTimeoutSeconds = 7;
        settings.connectTimeoutSeconds = 4;

        // Server and path come from the TGlobal, while user, password and time-outs come from the
        // settings. The reconnect port is left out here; only ReconnectTarget adds it.
        const FirebirdTarget configured = FirebirdTargetFromSettings(global, settings);
        QCOMPARE(configured.server, QStringLiteral("10.0.0.7"));
        QCOMPARE(configured.path, global.DatabasePath);
        QCOMPARE(configured.user, QStringLiteral("sysdba"));
        QCOMPARE(configured.password, QStringLiteral("pw1234"));
        QCOMPARE(configured.lockTimeoutSeconds, 7);
        QCOMPARE(configured.connectTimeoutSeconds, 4);

        // The host box is trimmed and gets the reconnect port; everything else stays.
        const FirebirdTarget typed = ReconnectTarget(QStringLiteral("  192.168.0.3 "), global, settings);
        QCOMPARE(typed.server, QStringLiteral("192.168.0.3/3051"));
        QCOMPARE(typed.path, global.DatabasePath);
        QCOMPARE(typed.password, QStringLiteral("pw1234"));
        QCOMPARE(ReconnectTarget(QString(), global, settings).server, QStringLiteral("/3051"));
    }

    void dateFormat()
    {
        QCOMPARE(FormatDate(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        QCOMPARE(FormatTimestamp(QDateTime(QDate(2024, 3, 5), QTime(14, 2, 9))), QStringLiteral("2024-03-05 14:02:09"));
        // 29 February exists in 2024, so this date passes; the same day written with slashes is
        // refused, as the format is fixed.
        QCOMPARE(ParseDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
        QVERIFY(!ParseDate(QStringLiteral("2024/02/29")).isValid());
    }

    void servDbRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ServDb.cds"));
        QVERIFY(ServDbFile::createIfMissing(path));
        ServDbFile empty;
        QVERIFY2(empty.load(path), qPrintable(empty.error()));
        QVERIFY(empty.rows().isEmpty());

        // Cells holding the separators themselves come back unchanged.
        ServDbFile table;
        // Tabs separate cells and line ends separate rows in the file, so both must be escaped on
        // saving, and the backslash as well. The cell with a backslash followed by the letter t
        // must not come back as a tab. There are nine cells, one for each column.
        const QStringList awkward{QStringLiteral("(주)상사\tA"), QStringLiteral("12.5"), QStringLiteral("line1\nline2\r"),
                                  QStringLiteral("KR"), QString(), QStringLiteral("a\\b"), QStringLiteral("\\t literal"),
                                  QStringLiteral("kim"), QStringLiteral("2024-03-05")};
        table.addRow(awkward);
        // A row may be added with fewer cells than there are columns; after saving and loading it
        // has the full nine.
        table.addRow({QStringLiteral("short row")});
        QVERIFY(table.save(path));
        ServDbFile back;
        QVERIFY2(back.load(path), qPrintable(back.error()));
        QCOMPARE(back.rows().size(), 2);
        QCOMPARE(back.rows().at(0), awkward);
        QCOMPARE(back.rows().at(1).size(), ServDbFile::columns().size());

        // An existing table is never replaced by an empty one.
        QVERIFY(ServDbFile::createIfMissing(path));
        // The same object loads a second time and still has 2 rows, not 4, so load replaces the
        // rows it held.
        QVERIFY(back.load(path));
        QCOMPARE(back.rows().size(), 2);
    }

    void servDbRefusesForeignFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The length is given because the bytes include a zero, at which a plain C string would
        // end after four.
        QTest::newRow("binary client dataset") << QByteArray("\xde\xad\xbe\xef\x00\x01", 6);
        QTest::newRow("other columns") << QByteArray("KIVOADD-SERVDB 1\nCompany:text:50\n");
        // First line and column list are both right here, so the refusal has to come from the row,
        // which has two cells for nine columns. Unlike addRow, load does not accept a short row.
        QTest::newRow("row with too few cells") << (QByteArray("KIVOADD-SERVDB 1\n")
            + "Company:text:50\tCompID:float\tAddress:text:100\tState:text:2\tCountry:text:20\tEmail:text:40\t"
              "Contact:text:40\tLoggedBy:text:40\tLoggedOn:date\n" + "a\tb\n");
    }

    void servDbRefusesForeignFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ServDb.cds"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered bytes; load opens the file by its path and could
        // otherwise find it empty.
        file.close();
        ServDbFile table;
        QVERIFY(!table.load(path));
        QVERIFY(!table.error().isEmpty());
        // A refused file leaves no partly read rows behind, so a caller sees either a whole table
        // or an empty one with an error text.
        QVERIFY(table.rows().isEmpty());
    }

    void registryKeyDeletion()
    {
        QTemporaryDir dir;
        // Has to come before the first registry call of the test, so that the values go to the ini
        // file in the temporary folder.
        registry::SetStandInStore(dir.filePath(QStringLiteral("hkcu.ini")));
        const QString key = QStringLiteral("Software\\CoolTrayIcon\\KivoAdd");
        registry::SetCurrentUserValue(key, QStringLiteral("Pos"), QStringLiteral("1"));
        registry::SetCurrentUserValue(key + QStringLiteral("\\Sub"), QStringLiteral("Deep"), QStringLiteral("2"));
        registry::SetCurrentUserValue(QStringLiteral("Software\\CoolTrayIcon"), QStringLiteral("Parent"), QStringLiteral("3"));
        // The sibling's path begins with the full text of the deleted key. A deletion that
        // compared plain prefixes would take KivoAdd2 along with KivoAdd; only the key itself and
        // paths below it, after a backslash, may go.
        registry::SetCurrentUserValue(QStringLiteral("Software\\CoolTrayIcon\\KivoAdd2"), QStringLiteral("Sibling"), QStringLiteral("4"));

        QVERIFY(registry::DeleteCurrentUserKey(key));

        QCOMPARE(registry::CurrentUserValue(key, QStringLiteral("Pos")), QString());
        QCOMPARE(registry::CurrentUserValue(key + QStringLiteral("\\Sub"), QStringLiteral("Deep")), QString());
        QCOMPARE(registry::CurrentUserValue(QStringLiteral("Software\\CoolTrayIcon"), QStringLiteral("Parent")), QStringLiteral("3"));
        QCOMPARE(registry::CurrentUserValue(QStringLiteral("Software\\CoolTrayIcon\\KivoAdd2"), QStringLiteral("Sibling")),
                 QStringLiteral("4"));
        // A missing key deletes fine; an empty path never removes the whole hive.
        QVERIFY(registry::DeleteCurrentUserKey(key));
        // A lone backslash names no key, so the call must return false, and the parent value read
        // next must still be there.
        QVERIFY(!registry::DeleteCurrentUserKey(QStringLiteral("\\")));
        QCOMPARE(registry::CurrentUserValue(QStringLiteral("Software\\CoolTrayIcon"), QStringLiteral("Parent")), QStringLiteral("3"));
        // Drops the path to the ini file before the temporary folder is removed at the end of this
        // function, so that no later call uses it.
        registry::SetStandInStore(QString());
    }
};

QTEST_GUILESS_MAIN(WindowLogicTest)
#include "WindowLogicTest.moc"
