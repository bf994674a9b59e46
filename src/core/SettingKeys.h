#pragma once

#include <QString>

#include <vector>

struct AppSettings;

// Every key of "KivoAdd.ini" in one table: where it lives, its Korean caption, what kind of value it
// takes and its range, and the AppSettings field it fills (whose initial value is the default).
// AppSettings::load and the settings window both read the file through this table, so a key, a
// caption or a range is changed in one place.
struct SettingKey
{
    enum class Kind {
        Text,    // any text
        Number,  // a whole number within [min, max]
        Secret,  // a text kept protected outside the file (SecretStore), never shown or logged
        Folder   // a folder; empty means the program folder
    };
    // When a change counts.
    enum class Takes {
        Now,        // at the next use (a search, "재접속", an export)
        Reconnect,  // at the next "Open DB"
        Restart     // at the next start of the program
    };

    const char* section;
    const char* key;
    QString caption;
    QString meaning;  // one line for the window's tool tip
    Kind kind = Kind::Text;
    int min = 0;
    int max = 0;
    Takes takes = Takes::Now;
    QString AppSettings::* text = nullptr;  // Text, Secret, Folder
    int AppSettings::* number = nullptr;    // Number

    // "Firebird/Password": the name a protected value is kept under.
    QString path() const { return QLatin1String(section) + QLatin1Char('/') + QLatin1String(key); }
    // The default as the window shows it.
    QString defaultText() const;
    // Empty when the text is a value this key takes; otherwise why not, in Korean.
    QString refusal(const QString& text) const;
};

const std::vector<SettingKey>& AppSettingKeys();
// The secrets among them.
std::vector<const SettingKey*> SecretSettingKeys();
