#pragma once

#include <QString>

#include <functional>

class QWidget;

// The one way the program asks where to save a file. Tests install a handler that sees each request
// and answers with a path (or nothing, as a cancel does), so no real dialog ever blocks a test.
class SaveDialog
{
public:
    struct Request
    {
        QString caption;
        QString proposedPath;  // the folder and the name the dialog opens with
        QString filter;
    };
    using Handler = std::function<QString(const Request&)>;

    // The path chosen; empty when the user cancelled.
    static QString ask(QWidget* parent, const Request& request);
    // While a handler is installed every request goes to it. An empty handler restores the dialog.
    static void setHandler(Handler handler);
};

// Where an "엑셀로" export goes: the save dialog opens on the proposed path; a name without
// ".xlsx" gets it; a file already there is replaced only after a question ("아니오" keeps it).
// Empty when nothing is to be written.
QString ChooseExportPath(QWidget* parent, const QString& caption, const QString& proposedPath);
// The same for any kind of file: `suffix` (".pdf") is added to a name without it.
QString ChooseSavePath(QWidget* parent, const QString& caption, const QString& proposedPath, const QString& suffix,
                       const QString& filter);
