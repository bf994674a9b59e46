#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct SettingKey;

// "환경설정": every key of KivoAdd.ini with its caption, default and range, from the one table of
// SettingKeys.h; the secrets masked and kept in the protected store; the store product's
// Environment.ini shown read-only with its path. A value out of range is refused on its field with
// the reason, and "저장" stays off while one is.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // How the export folder's "찾기…" asks for a folder (a test puts its own answer here); the
    // default is the system's folder dialog. An empty answer changes nothing.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
    static void setFolderChooser(FolderChooser chooser);

    QLineEdit* field(const QString& path) const { return m_fields.value(path); }
    QLabel* refusalOf(const QString& path) const { return m_refusals.value(path); }
    QPushButton* saveButton() const { return m_save; }

private:
    void check();
    void save();

    QHash<QString, QLineEdit*> m_fields;   // by SettingKey::path()
    QHash<QString, QLabel*> m_refusals;
    QHash<QString, QString> m_loaded;      // what the fields showed when the window opened
    QLabel* m_notice = nullptr;
    QPushButton* m_save = nullptr;
};
