#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// Qt's own texts (the file dialogs' "Look in:", "Open", "Cancel", the standard buttons) in Korean:
// Qt's Korean catalogue from the "translations" folder beside the executable (the Windows package
// ships it there), else from Qt's own translations folder.
namespace qt_translation {

// The folders searched, in order.
QStringList Folders();

// Installs the catalogue into the application; returns the file it loaded, or an empty text when
// none was found (Qt then speaks English, and nothing else changes).
QString InstallKorean(QCoreApplication& app);

} // namespace qt_translation
