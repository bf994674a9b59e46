/*
 * Tries the folders in order and stops at the first whose Korean "qtbase" catalogue loads, so a
 * copy beside the executable wins.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qt_translation {

QStringList Folders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString InstallKorean(QCoreApplication& app)
{
    for (const QString& folder : Folders()) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            // Qt keeps just the pointer, so the translator must outlive this call; its parent, the
            // application, frees it.
            app.installTranslator(translator);
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}

} // namespace qt_translation
