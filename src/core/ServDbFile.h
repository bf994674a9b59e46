#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main window's local client table "ServDb.cds". Nothing reads or writes its rows; the window
// only keeps the file alive: creates it empty when missing, loads it at creation and saves it back
// when it is destroyed.
//
// Our own file format, UTF-8 text:
//   line 1   "KIVOADD-SERVDB 1"
//   line 2   the column definitions, tab-separated, each "Name:type[:size]" (text sizes in characters;
//            types text, float, date)
//   further  one row per line, the cells tab-separated in column order, with "\\" "\t" "\n" "\r"
//            escaped by a backslash; dates as "yyyy-mm-dd", an empty cell is NULL
class ServDbFile
{
public:
    struct Column
    {
        QString name;
        QString type;
        int size = 0;
    };

    static const QList<Column>& columns();
    static QString defaultFileName() { return QStringLiteral("ServDb.cds"); }

    // Loads the file; false (with the reason in error()) when it cannot be read or is not ours.
    bool load(const QString& path);
    // Writes the table whole, replacing the file only when the write succeeded.
    bool save(const QString& path) const;
    // Creates the empty table file when none exists; false when it cannot be written.
    static bool createIfMissing(const QString& path, QString* error = nullptr);

    const QList<QStringList>& rows() const { return m_rows; }
    void addRow(const QStringList& cells);
    QString error() const { return m_error; }

private:
    QList<QStringList> m_rows;
    mutable QString m_error;
};
