#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The settings window's work without widgets: what KivoAdd.ini holds for each key of the table
// (SettingKeys.h), and the save that changes only what was changed, in the file's own encoding and
// line ends, keeping every key and comment it does not know. Secrets go to the protected store and
// never into the file; nothing here puts a secret into a message.

struct SettingsForEdit
{
    // Non-secret keys, by SettingKey::path(): the file's text, a null text when the key is missing.
    QHash<QString, QString> texts;
    // Secrets, by path: whether one is kept, and whether it reads back here.
    QHash<QString, bool> secretKept;
    QHash<QString, bool> secretUnreadable;
    QString problem;  // the file could not be read: the window shows defaults and saves nothing
};
SettingsForEdit ReadSettingsForEdit();

struct SettingsSaveResult
{
    bool saved = false;
    QString error;          // nothing was saved, and why
    QStringList changed;    // captions of the keys that changed
    QStringList reconnect;  // of those, the ones that count at the next "Open DB"
    QStringList restart;    // and at the next start
};
// `fields`: every non-secret key's text as typed (empty: the key leaves the file and its default
// counts). `secrets`: the secrets typed anew (a secret not named keeps what is kept).
SettingsSaveResult SaveSettingsEdits(const QHash<QString, QString>& fields, const QHash<QString, QString>& secrets);

// "Environment.ini" of the store product as the window shows it, read-only: its lines, with the
// value of a password key ("UPW", "...PASSWORD", "...PWD") masked.
QStringList EnvironmentLinesShown(const QString& path, QString* problem);
