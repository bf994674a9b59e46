#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The secrets of our settings (the Firebird password, the postal service key), kept out of
// "KivoAdd.ini" in "KivoAdd.secrets" beside it, each value in the protected form of the system
// (SecretProtect: DPAPI on Windows, a file only its owner may read elsewhere). The file is written
// whole and atomically, with owner-only permissions from the start. Nothing here ever puts a value
// into a message or a note.
class SecretStore
{
public:
    // ResolveSettingsPath("KivoAdd.secrets").
    static QString defaultPath();
    explicit SecretStore(QString path = defaultPath());

    struct Entry
    {
        enum class State { Missing, Ok, Unreadable };
        State state = State::Missing;
        QString value;    // Ok only
        QString problem;  // Unreadable: why, in Korean, without the value
    };

    // `name` is the setting's path ("Firebird/Password"). A file that lets others read it is
    // tightened to its owner first (and `notes` says so); a file of another account is not read.
    Entry read(const QString& name, QStringList* notes = nullptr) const;
    // Several at once, the file read once; in the order of `names`.
    std::vector<Entry> read(const QStringList& names, QStringList* notes = nullptr) const;
    // Protects the value and keeps it; false, and why in *error, when that failed.
    bool write(const QString& name, const QString& value, QString* error = nullptr) const;
    bool remove(const QString& name, QString* error = nullptr) const;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};
