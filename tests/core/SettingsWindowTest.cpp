#include "core/AppSettings.h"
#include "core/Cp949.h"
#include "core/MessageBox.h"
#include "core/SecretStore.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/SettingsDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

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

QByteArray cp949Bytes(const QString& text) { return QByteArray::fromStdString(cp949::encode(text)); }

// A KivoAdd.ini a shop keeps by hand: a Korean comment, a key this program does not know, LF line
// ends, code page 949.
const QString kIni = QStringLiteral("; 우리 가게\n[Firebird]\nUser=admin\nLockTimeout=20\nMine=keep me\n\n[Postal]\nHost=old.example\n; 끝\n");

} // namespace

// The settings window on real widgets: one field per key of the table, refusals on the field, a
// save that changes only what changed in the file's own form, secrets masked and kept protected.
class SettingsWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<MessageBox::Request> m_boxes;
    QString file(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetProgramDir(m_dir->path());
        m_boxes.clear();
        MessageBox::setHandler([this](const MessageBox::Request& r) {
            m_boxes.push_back(r);
            return QMessageBox::Ok;
        });
        writeBytes(file("KivoAdd.ini"), cp949Bytes(kIni));
    }
    void cleanup()
    {
        MessageBox::setHandler({});
        SettingsDialog::setFolderChooser({});
        SetProgramDir(QString());
    }

    void everyKeyHasItsField()
    {
        QVERIFY(AppSettings::storeSecret(QStringLiteral("Firebird/Password"), QStringLiteral("pw-4411")));
        SettingsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("환경설정"));
        for (const SettingKey& key : AppSettingKeys()) {
            QLineEdit* edit = dialog.field(key.path());
            QVERIFY2(edit, qPrintable(key.path()));
            QVERIFY(edit->toolTip().contains(key.meaning));
            if (key.kind == SettingKey::Kind::Number)
                QVERIFY2(edit->toolTip().contains(QStringLiteral("%1~%2").arg(key.min).arg(key.max)), qPrintable(edit->toolTip()));
            if (key.kind == SettingKey::Kind::Secret) {
                QCOMPARE(edit->echoMode(), QLineEdit::Password);
                QVERIFY(edit->text().isEmpty());  // a kept secret never comes back into a widget
            }
        }
        QCOMPARE(dialog.field(QStringLiteral("Firebird/User"))->text(), QStringLiteral("admin"));
        QVERIFY(dialog.field(QStringLiteral("Firebird/Password"))->placeholderText().contains(QStringLiteral("저장되어")));
        QVERIFY(dialog.field(QStringLiteral("Postal/ServiceKey"))->placeholderText().contains(QStringLiteral("없음")));
        QVERIFY(dialog.field(QStringLiteral("Firebird/ConnectTimeout"))->placeholderText().contains(QStringLiteral("기본값 10")));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("btnBrowseExportFolder")));
        for (const char* name : {"Statement/StoreName", "Statement/BusinessNumber", "Statement/Telephone"})
            QVERIFY(dialog.field(QLatin1String(name)));
    }

    // Only the changed keys' lines change; comments, the unknown key, the encoding and the line ends
    // stay. An emptied field takes the key out: its default counts again.
    void savesOnlyWhatChanged()
    {
        SettingsDialog dialog;
        dialog.field(QStringLiteral("Firebird/LockTimeout"))->setText(QStringLiteral("30"));
        dialog.field(QStringLiteral("Firebird/User"))->clear();
        dialog.field(QStringLiteral("Statement/StoreName"))->setText(QStringLiteral("동아문구"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(readBytes(file("KivoAdd.ini")),
                 cp949Bytes(QStringLiteral("; 우리 가게\n[Firebird]\nLockTimeout=30\nMine=keep me\n\n[Postal]\nHost=old.example\n; 끝\n"
                                      "[Statement]\nStoreName=동아문구\n")));
        const AppSettings s = AppSettings::load();
        QCOMPARE(s.lockTimeoutSeconds, 30);
        QCOMPARE(s.firebirdUser, QStringLiteral("sysdba"));
        QCOMPARE(s.statementStoreName, QStringLiteral("동아문구"));
        // The user and the lock wait count at the next "Open DB": the window said so.
        QCOMPARE(m_boxes.size(), size_t(1));
        QVERIFY(m_boxes.front().text.contains(QStringLiteral("다시 접속")));
        QVERIFY(m_boxes.front().text.contains(QStringLiteral("Firebird 사용자")));
    }

    void aUtf16FileStaysUtf16()
    {
        const QString text = QStringLiteral("[Export]\r\nFolder=C:\\내보내기\r\n");
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        writeBytes(file("KivoAdd.ini"), QByteArrayLiteral("\xFF\xFE") + QByteArray(utf16(text)));
        SettingsDialog::setFolderChooser([](QWidget*, const QString& start) {
            return start == QStringLiteral("C:\\내보내기") ? QStringLiteral("/srv/보고서") : QString();
        });
        SettingsDialog dialog;
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnBrowseExportFolder")), Qt::LeftButton);
        QCOMPARE(dialog.field(QStringLiteral("Export/Folder"))->text(), QDir::toNativeSeparators(QStringLiteral("/srv/보고서")));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        const QString saved = QStringLiteral("[Export]\r\nFolder=%1\r\n").arg(QDir::toNativeSeparators(QStringLiteral("/srv/보고서")));
        QCOMPARE(readBytes(file("KivoAdd.ini")), QByteArrayLiteral("\xFF\xFE") + QByteArray(utf16(saved)));
        QVERIFY(m_boxes.empty());  // the folder counts at once: nothing to say
    }

    void refusedOnTheField_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a wait of 0 s") << "Firebird/LockTimeout" << "0" << "1~3600";
        QTest::newRow("a wait past an hour") << "Postal/Timeout" << "3601" << "1~3600";
        QTest::newRow("a word for a port") << "Update/Port" << "abc" << "정수";
        QTest::newRow("a port past 65535") << "Socket/ListenPort" << "70000" << "1~65535";
        QTest::newRow("a business number cut short") << "Statement/BusinessNumber" << "12-34" << "000-00-00000";
        QTest::newRow("letters in a telephone") << "Statement/Telephone" << "02-국번" << "전화번호";
    }

    void refusedOnTheField()
    {
        QFETCH(QString, path);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        SettingsDialog dialog;
        dialog.show();
        const QByteArray before = readBytes(file("KivoAdd.ini"));
        QVERIFY(dialog.saveButton()->isEnabled());
        dialog.field(path)->setText(typed);
        QLabel* refusal = dialog.refusalOf(path);
        QVERIFY(refusal->isVisible());
        QVERIFY2(refusal->text().contains(reason), qPrintable(refusal->text()));
        QVERIFY(!dialog.saveButton()->isEnabled());
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        QCOMPARE(readBytes(file("KivoAdd.ini")), before);
        // Put right, it goes.
        dialog.field(path)->clear();
        QVERIFY(!refusal->isVisible());
        QVERIFY(dialog.saveButton()->isEnabled());
    }

    // A secret typed into its masked field goes to the protected store, never into the file; an
    // empty one keeps what is kept.
    void aSecretGoesToTheStore()
    {
        const QString key = QStringLiteral("Kq+9/zz==");
        {
            SettingsDialog dialog;
            dialog.field(QStringLiteral("Postal/ServiceKey"))->setText(key);
            QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        }
        QVERIFY(!readBytes(file("KivoAdd.ini")).contains("ServiceKey"));
        QVERIFY(!readBytes(SecretStore::defaultPath()).contains(key.toLatin1()));
        QCOMPARE(AppSettings::load().postalKey, key);
        {
            SettingsDialog dialog;
            QVERIFY(dialog.field(QStringLiteral("Postal/ServiceKey"))->text().isEmpty());
            dialog.field(QStringLiteral("Postal/Host"))->setText(QStringLiteral("new.example"));
            QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        }
        QCOMPARE(AppSettings::load().postalKey, key);
        QCOMPARE(AppSettings::load().postalHost, QStringLiteral("new.example"));
        for (const MessageBox::Request& box : m_boxes)
            QVERIFY(!box.text.contains(key));
    }

    void theChangeThatNeedsAReconnectSaysSo()
    {
        SettingsDialog dialog;
        auto* notice = dialog.findChild<QLabel*>(QStringLiteral("lbNotice"));
        QVERIFY(notice->text().isEmpty());
        dialog.field(QStringLiteral("Postal/Host"))->setText(QStringLiteral("other.example"));
        QVERIFY(notice->text().isEmpty());  // the next search takes it
        dialog.field(QStringLiteral("SqlServer/TdsVersion"))->setText(QStringLiteral("7.3"));
        QVERIFY(notice->text().contains(QStringLiteral("다시 접속")));
        QVERIFY(notice->text().contains(QStringLiteral("TDS 버전")));
        dialog.field(QStringLiteral("Update/Host"))->setText(QStringLiteral("upd.example"));
        QVERIFY(notice->text().contains(QStringLiteral("다시 시작")));
    }

    // The store product's file is shown with its path, its password masked, and never written.
    void theStoreProductsFileIsShownReadOnly()
    {
        const QByteArray env = "[SYSTEM]\r\nAPPName=KIVOStationery.exe\r\n[DB SERVER]\r\nUID=sa\r\nUPW=Shop-Secret-77\r\nSDBNM=srv\\SQL\r\n";
        writeBytes(file("Environment.ini"), env);
        SettingsDialog dialog;
        auto* path = dialog.findChild<QLabel*>(QStringLiteral("lbEnvironmentPath"));
        QCOMPARE(path->text(), QDir::toNativeSeparators(file("Environment.ini")));
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtEnvironment"));
        QVERIFY(text->isReadOnly());
        QVERIFY(text->toPlainText().contains(QStringLiteral("SDBNM=srv\\SQL")));
        QVERIFY(text->toPlainText().contains(QStringLiteral("UPW=●●●●")));
        QVERIFY(!text->toPlainText().contains(QStringLiteral("Shop-Secret-77")));
        dialog.field(QStringLiteral("Firebird/User"))->setText(QStringLiteral("other"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        QCOMPARE(readBytes(file("Environment.ini")), env);
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
