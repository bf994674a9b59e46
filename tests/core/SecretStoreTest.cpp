#include "core/AppSettings.h"
#include "core/Cp949.h"
#include "core/ProfileFile.h"
#include "core/SecretProtect.h"
#include "core/SecretStore.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kPassword = QStringLiteral("Fb;pw=한글 9");
const QString kKey = QStringLiteral("Zx9/Kq+Ab==");

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// KivoAdd.ini as a user keeps it: comments (one in Korean), other keys around the secrets.
QString iniText(bool withSecrets, const QString& eol)
{
    QStringList lines{QStringLiteral("; 가게 설정 (직접 고침)"),
                      QStringLiteral("[Firebird]"),
                      QStringLiteral("User=admin")};
    if (withSecrets)
        lines << QStringLiteral("Password=") + kPassword;
    lines << QStringLiteral("LockTimeout=20") << QString() << QStringLiteral("[Postal]") << QStringLiteral("Host=127.0.0.1");
    if (withSecrets)
        lines << QStringLiteral("ServiceKey = ") + kKey;
    lines << QStringLiteral("; 끝");
    return lines.join(eol) + eol;
}

QByteArray encoded(const QString& text, const QString& encoding)
{
    if (encoding == QLatin1String("cp949"))
        return QByteArray::fromStdString(cp949::encode(text));
    if (encoding == QLatin1String("utf-8 bom"))
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    QStringEncoder toUtf16(QStringEncoder::Utf16LE);
    return QByteArrayLiteral("\xFF\xFE") + QByteArray(toUtf16(text));
}

#ifndef Q_OS_WIN
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
#endif

} // namespace

// The secrets of KivoAdd.ini at rest: moved out of the clear file into the protected store, read
// back from there, and reported (never shown) when they cannot be read back.
class SecretStoreTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString& name) const { return m_dir->filePath(name); }
    QString store() const { return file(QStringLiteral("KivoAdd.secrets")); }

    // Nothing of a secret in what loading says.
    static void noSecretIn(const AppSettings& s)
    {
        QStringList said = s.notes;
        for (const AppSettings::SecretProblem& p : s.unreadableSecrets)
            said << p.problem << p.caption << p.name;
        for (const QString& text : said)
            QVERIFY2(!text.contains(kPassword) && !text.contains(kKey) && !text.contains(QStringLiteral("한글 9")), qPrintable(text));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetProgramDir(m_dir->path());
    }
    void cleanup() { SetProgramDir(QString()); }

    void clearSecretsMoveOutOfTheFile_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("eol");
        QTest::newRow("code page 949, CR LF") << "cp949" << "\r\n";
        QTest::newRow("code page 949, LF") << "cp949" << "\n";
        QTest::newRow("UTF-8 with BOM, CR LF") << "utf-8 bom" << "\r\n";
        QTest::newRow("UTF-16 LE, LF") << "utf-16le" << "\n";
    }

    void clearSecretsMoveOutOfTheFile()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, eol);
        writeBytes(file("KivoAdd.ini"), encoded(iniText(true, eol), encoding));

        const AppSettings first = AppSettings::load();
        QCOMPARE(first.firebirdPassword, kPassword);
        QCOMPARE(first.postalKey, kKey);
        QCOMPARE(first.firebirdUser, QStringLiteral("admin"));
        QCOMPARE(first.lockTimeoutSeconds, 20);
        QVERIFY(first.unreadableSecrets.empty());
        QVERIFY(first.notes.isEmpty());  // a routine move says nothing
        noSecretIn(first);

        // The clear file lost exactly the two secret lines: its comments, other keys, encoding and
        // line ends are as they were.
        QCOMPARE(readBytes(file("KivoAdd.ini")), encoded(iniText(false, eol), encoding));
        // The store holds neither secret as text, and only its owner may read it.
        const QByteArray kept = readBytes(store());
        QVERIFY(!kept.isEmpty());
        for (const QString& secret : {kPassword, kKey})
            QVERIFY(!kept.contains(secret.toUtf8()) && !kept.contains(QByteArray::fromStdString(cp949::encode(secret))));
#ifndef Q_OS_WIN
        QCOMPARE(modeOf(store()), 0600);
#endif

        // Read back from the store, and nothing more to move.
        const AppSettings again = AppSettings::load();
        QCOMPARE(again.firebirdPassword, kPassword);
        QCOMPARE(again.postalKey, kKey);
        QVERIFY(again.notes.isEmpty());
        QCOMPARE(readBytes(file("KivoAdd.ini")), encoded(iniText(false, eol), encoding));
    }

    // A value typed into the file later is the newest: it replaces the kept one. An empty key holds
    // no secret and clears nothing.
    void aValueTypedLaterReplacesTheKeptOne()
    {
        writeBytes(file("KivoAdd.ini"), "[Firebird]\r\nPassword=first\r\n");
        QCOMPARE(AppSettings::load().firebirdPassword, QStringLiteral("first"));
        writeBytes(file("KivoAdd.ini"), "[Firebird]\r\nPassword=second\r\n");
        QCOMPARE(AppSettings::load().firebirdPassword, QStringLiteral("second"));
        QCOMPARE(readBytes(file("KivoAdd.ini")), QByteArray("[Firebird]\r\n"));
        writeBytes(file("KivoAdd.ini"), "[Firebird]\r\nPassword=\r\n");
        QCOMPARE(AppSettings::load().firebirdPassword, QStringLiteral("second"));
        QCOMPARE(readBytes(file("KivoAdd.ini")), QByteArray("[Firebird]\r\nPassword=\r\n"));
    }

    // A second section of the same name, which Windows would not read, keeps no clear copy either.
    void noClearCopyIsLeftBehind()
    {
        writeBytes(file("KivoAdd.ini"), "[Firebird]\r\nPassword=one\r\n[Other]\r\nA=1\r\n[firebird]\r\npassword=two\r\n");
        QCOMPARE(AppSettings::load().firebirdPassword, QStringLiteral("one"));
        QCOMPARE(readBytes(file("KivoAdd.ini")), QByteArray("[Firebird]\r\n[Other]\r\nA=1\r\n[firebird]\r\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "secret";
        QTest::newRow("Korean, blanks, = and ;") << " 가=나;다 ";
        QTest::newRow("long") << QString(20000, QLatin1Char('k'));
        QTest::newRow("beyond the code page") << "pw-é-😀";
    }

    void roundTrip()
    {
        QFETCH(QString, value);
        const SecretStore s;
        QString error;
        QVERIFY2(s.write(QStringLiteral("Firebird/Password"), value, &error), qPrintable(error));
        QVERIFY2(s.write(QStringLiteral("Postal/ServiceKey"), kKey, &error), qPrintable(error));
        const SecretStore::Entry back = s.read(QStringLiteral("Firebird/Password"));
        QCOMPARE(back.state, SecretStore::Entry::State::Ok);
        QCOMPARE(back.value, value);
        QCOMPARE(AppSettings::load().firebirdPassword, value);
        QCOMPARE(s.read(QStringLiteral("Postal/ServiceKey")).value, kKey);
        QCOMPARE(s.read(QStringLiteral("Update/Nothing")).state, SecretStore::Entry::State::Missing);
        QVERIFY(s.remove(QStringLiteral("Firebird/Password"), &error));
        QCOMPARE(s.read(QStringLiteral("Firebird/Password")).state, SecretStore::Entry::State::Missing);
        QCOMPARE(s.read(QStringLiteral("Postal/ServiceKey")).value, kKey);
    }

    // Stored values that do not read back here: each is reported without its value, and the
    // setting is empty until it is given again.
    void aValueThatCannotBeUnprotected_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a byte of the sealed value changed") << "flip";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("not base64") << "garble";
        QTest::newRow("sealed by the other system") << "scheme";
        QTest::newRow("moved to another key") << "move";
    }

    void aValueThatCannotBeUnprotected()
    {
        QFETCH(QString, damage);
        QString error;
        QVERIFY(SecretStore().write(QStringLiteral("Firebird/Password"), kPassword, &error));
        QVERIFY(SecretStore().write(QStringLiteral("Postal/ServiceKey"), kKey, &error));
        ProfileDocument doc = ProfileFile(store()).load().value();
        QString sealed = doc.value(QStringLiteral("Firebird"), QStringLiteral("Password"), QString());
        const QString scheme = sealed.section(QLatin1Char(':'), 0, 0);
        QByteArray bytes = QByteArray::fromBase64(sealed.section(QLatin1Char(':'), 1).toLatin1());
        if (damage == QLatin1String("flip")) {
#ifdef Q_OS_WIN
            // Wine's CryptUnprotectData does not check the sealed bytes (Windows' does).
            if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
                QSKIP("Wine's DPAPI does not notice a changed byte");
#endif
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
            sealed = scheme + QLatin1Char(':') + QString::fromLatin1(bytes.toBase64());
        } else if (damage == QLatin1String("cut")) {
            sealed = scheme + QLatin1Char(':') + QString::fromLatin1(bytes.left(bytes.size() - 5).toBase64());
        } else if (damage == QLatin1String("garble")) {
            sealed = scheme + QStringLiteral(":***");
        } else if (damage == QLatin1String("scheme")) {
            sealed = (scheme == QLatin1String("dpapi") ? QStringLiteral("owner") : QStringLiteral("dpapi")) + sealed.mid(scheme.size());
        } else if (damage == QLatin1String("move")) {
            // The postal key's sealed value put under the password.
            sealed = doc.value(QStringLiteral("Postal"), QStringLiteral("ServiceKey"), QString());
        }
        QVERIFY(doc.setValue(QStringLiteral("Firebird"), QStringLiteral("Password"), sealed));
        QVERIFY(ProfileFile(store()).save(doc, &error, ProfileFile::Access::OwnerOnly));

        const AppSettings s = AppSettings::load();
        QVERIFY(s.firebirdPassword.isEmpty());
        QCOMPARE(s.postalKey, kKey);  // the other secret still reads
        QCOMPARE(s.unreadableSecrets.size(), size_t(1));
        QCOMPARE(s.unreadableSecrets.front().name, QStringLiteral("Firebird/Password"));
        QCOMPARE(s.unreadableSecrets.front().caption, QStringLiteral("Firebird 암호"));
        QVERIFY(!s.unreadableSecrets.front().problem.isEmpty());
        noSecretIn(s);

        // Given again, it reads.
        QVERIFY(AppSettings::storeSecret(QStringLiteral("Firebird/Password"), QStringLiteral("new-one"), &error));
        const AppSettings fixed = AppSettings::load();
        QCOMPARE(fixed.firebirdPassword, QStringLiteral("new-one"));
        QVERIFY(fixed.unreadableSecrets.empty());
    }

#ifndef Q_OS_WIN
    // A store others may read is tightened to its owner before it is used, and says so.
    void aLooseStoreIsTightened()
    {
        QString error;
        QVERIFY(SecretStore().write(QStringLiteral("Firebird/Password"), kPassword, &error));
        QVERIFY(::chmod(QFile::encodeName(store()).constData(), 0644) == 0);
        const AppSettings s = AppSettings::load();
        QCOMPARE(modeOf(store()), 0600);
        QCOMPARE(s.firebirdPassword, kPassword);
        QCOMPARE(s.notes.size(), 1);
        QVERIFY(s.notes.front().contains(QStringLiteral("주인만")));
        noSecretIn(s);
    }

    // A store of another account is not read (and a new value replaces it, owned by us).
    void aStoreOfAnotherAccountIsNotRead()
    {
        QString error;
        QVERIFY(SecretStore().write(QStringLiteral("Firebird/Password"), kPassword, &error));
        if (::geteuid() != 0 || ::chown(QFile::encodeName(store()).constData(), 65534, 65534) != 0)
            QSKIP("changing a file's owner needs root");
        const AppSettings s = AppSettings::load();
        QVERIFY(s.firebirdPassword.isEmpty());
        QCOMPARE(s.unreadableSecrets.size(), size_t(2));
        noSecretIn(s);
        QVERIFY(AppSettings::storeSecret(QStringLiteral("Firebird/Password"), QStringLiteral("mine"), &error));
        QCOMPARE(AppSettings::load().firebirdPassword, QStringLiteral("mine"));
        QCOMPARE(QFileInfo(store()).ownerId(), ::geteuid());
    }
#endif

    // A store that cannot be written (a folder in its place): the clear value still serves this run
    // and stays in the file, and the note says so without the value.
    void aStoreThatCannotBeWrittenKeepsTheClearValue()
    {
        QVERIFY(QDir().mkpath(store()));
        const QByteArray ini = "[Firebird]\r\nPassword=" + kPassword.toUtf8() + "\r\n";
        writeBytes(file("KivoAdd.ini"), "\xEF\xBB\xBF" + ini);
        const AppSettings s = AppSettings::load();
        QCOMPARE(s.firebirdPassword, kPassword);
        QCOMPARE(readBytes(file("KivoAdd.ini")), "\xEF\xBB\xBF" + ini);
        QVERIFY(!s.notes.isEmpty());
        noSecretIn(s);
    }
};

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "SecretStoreTest.moc"
