/*
 * Exercises the search for the Firebird client library from the list of places up to the main
 * window that opens without one. SearchPlaces and MissingMessage are given made-up folders and are
 * tested on every platform; the search and load in EnsureLoaded are tried for real on Windows
 * only. Those tests steer it through the program folder, the DefaultInstance registry value and
 * PATH, which outlive a single test, so PATH and the registry value are put back or removed
 * afterwards. EnsureLoaded returns the text for the user, and an empty one when nothing is wrong.
 */
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "core/FirebirdClient.h"
#include "core/Global.h"
#include "core/Settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Where the Firebird client is looked for, and what the user reads when it is nowhere. On Windows the
// real search and load run (the registry of the Wine prefix, an empty program folder, no PATH).
class FirebirdClientTest : public QObject
{
    Q_OBJECT

private slots:
    void searchOrder_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        const QString f = QStringLiteral("fbclient.dll");
        // Builds the expected path with the platform's own separators, so the same table holds on
        // Windows and elsewhere.
        auto n = [&](const QString& dir) { return QDir::toNativeSeparators(dir + QLatin1Char('/') + f); };
        QTest::newRow("program folder only") << QString() << QString() << QStringList{n("C:/KIVOII")};
        // The instance folder ends in a slash, which must not be doubled in the result.
        QTest::newRow("instance then its bin")
            << QStringLiteral("C:/Program Files/Firebird/Firebird_3_0/") << QString()
            << QStringList{n("C:/KIVOII"), n("C:/Program Files/Firebird/Firebird_3_0"),
                           n("C:/Program Files/Firebird/Firebird_3_0/bin")};
        // Of the four entries two remain: the empty one and the blank one are dropped, and the
        // quoted one loses its quotes.
        QTest::newRow("path entries, quoted and empty ones")
            << QString() << QStringLiteral("C:/Tools;;\"C:/Other Place\"; ")
            << QStringList{n("C:/KIVOII"), n("C:/Tools"), n("C:/Other Place")};
        // The instance is the program folder and PATH names it again in lower case, so folders are
        // compared without regard to case and the first spelling is kept. Its bin folder is a
        // place of its own and stays.
        QTest::newRow("a folder named twice is looked at once")
            << QStringLiteral("C:/KIVOII") << QStringLiteral("c:/kivoii;C:/Tools")
            << QStringList{n("C:/KIVOII"), n("C:/KIVOII/bin"), n("C:/Tools")};
    }

    void searchOrder()
    {
        QFETCH(QString, instance);
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        QCOMPARE(fbclient::SearchPlaces(QStringLiteral("C:/KIVOII"), instance, path), expected);
    }

    void missingMessageNamesTheClientAndEveryPlace()
    {
        const QStringList places{QStringLiteral("C:\\KIVOII\\fbclient.dll"), QStringLiteral("D:\\FB\\fbclient.dll")};
        const QString text = fbclient::MissingMessage(places);
        QVERIFY(text.contains(QStringLiteral("fbclient.dll")));
        // "찾지 못해" says that the client was not found; unloadableClientIsReported expects other
        // words for a file that exists but cannot be loaded.
        QVERIFY(text.contains(QStringLiteral("찾지 못해")));
        for (const QString& p : places)
            QVERIFY2(text.contains(p), qPrintable(p));
    }

#ifdef Q_OS_WIN
    void registryInstanceIsRead()
    {
        QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances"),
                      QSettings::NativeFormat);
        // Kept so that an instance registered on this machine can be restored at the end; an
        // invalid value means there was none.
        const QVariant before = key.value(QStringLiteral("DefaultInstance"));
        key.setValue(QStringLiteral("DefaultInstance"), QStringLiteral("C:\\Program Files\\Firebird\\Firebird_3_0\\"));
        // Written out now, because DefaultInstanceDir does its own reading of the registry.
        key.sync();
        QCOMPARE(fbclient::DefaultInstanceDir(), QStringLiteral("C:\\Program Files\\Firebird\\Firebird_3_0\\"));
        if (before.isValid())
            key.setValue(QStringLiteral("DefaultInstance"), before);
        else
            key.remove(QStringLiteral("DefaultInstance"));
    }

    // No client anywhere: the message lists the program folder, the registered instance and PATH.
    void missingClientIsReported()
    {
        QTemporaryDir program, instance;
        SetProgramDir(program.path());
        QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances"),
                      QSettings::NativeFormat);
        key.setValue(QStringLiteral("DefaultInstance"), QDir::toNativeSeparators(instance.path()));
        key.sync();
        const QByteArray oldPath = qgetenv("PATH");
        // The folder does not exist, yet it has to appear in the message as a place that was
        // searched.
        qputenv("PATH", QDir::toNativeSeparators(instance.path() + QStringLiteral("/nothing")).toLocal8Bit());
        const QString text = fbclient::EnsureLoaded();
        // Put back before the checks, because a failing check leaves the method at once.
        qputenv("PATH", oldPath);
        key.remove(QStringLiteral("DefaultInstance"));
        QVERIFY(text.contains(QStringLiteral("fbclient.dll")));
        QVERIFY(text.contains(QDir::toNativeSeparators(program.path() + QStringLiteral("/fbclient.dll"))));
        QVERIFY(text.contains(QDir::toNativeSeparators(instance.path() + QStringLiteral("/bin/fbclient.dll"))));
        QVERIFY(text.contains(QDir::toNativeSeparators(instance.path() + QStringLiteral("/nothing/fbclient.dll"))));
    }

    // A file of that name that is no library (or of the other bitness) is said to be unloadable.
    void unloadableClientIsReported()
    {
        QTemporaryDir program;
        SetProgramDir(program.path());
        QFile fake(program.filePath(QStringLiteral("fbclient.dll")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // The file is found under the right name, but its content is no library, so the search
        // succeeds and the load fails.
        fake.write("not a library");
        fake.close();
        const QString text = fbclient::EnsureLoaded();
        QVERIFY(text.contains(QStringLiteral("불러오지 못했습니다")));
        QVERIFY(text.contains(QDir::toNativeSeparators(fake.fileName())));
    }

    // The start of the program with no client: the main window opens, says what is missing, and the
    // next "Open DB" searches again.
    void windowOpensWithoutClient()
    {
        WindowFixture fx;
        fx.writeEnvironment(QStringLiteral("127.0.0.1"), QStringLiteral("C:\\KIVOII\\KIVOII.FDB"), QStringLiteral("KIVOII.exe"));
        fx.writeKivoAdd(QStringLiteral("x"), WindowFixture::freePort());
        // The shared TGlobal is replaced only after the fixture has written its files.
        delete Global();
        SetGlobal(new TGlobal);
        {
            TDM dm;
            TcontMIMC window;
            window.setDataModule(&dm);
            window.show();
            QVERIFY(window.isVisible());
            QCOMPARE(fx.boxes.size(), 1);
            QVERIFY(fx.boxes[0].text.contains(QStringLiteral("fbclient.dll")));
            QVERIFY(fx.boxes[0].text.contains(QStringLiteral("찾지 못해")));
            QVERIFY(!dm.isOpen(DbLink::IB_Connection1));
            // The action has to stay usable without a client, as it is the user's way to search
            // again.
            QVERIFY(window.ActionOpenDB->isEnabled());
            window.ActionOpenDB->trigger();
            // A second box proves that the failed first search was not simply remembered in
            // silence.
            QCOMPARE(fx.boxes.size(), 2);
            QVERIFY(fx.boxes[1].text.contains(QStringLiteral("fbclient.dll")));
            window.setDataModule(nullptr);
        }
        Global()->SkipWriteOnEnd();
        delete Global();
        // Clears the shared pointer, which would otherwise still point at the deleted object.
        SetGlobal(nullptr);
    }
#else
    void linkedClientNeedsNoSearch() { QCOMPARE(fbclient::EnsureLoaded(), QString()); }
#endif
};

// The window test needs a full GUI application object, so the GUILESS variant would not do here.
QTEST_MAIN(FirebirdClientTest)
#include "FirebirdClientTest.moc"
