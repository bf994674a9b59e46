#include "app/QtTranslation.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qt_translation::InstallKorean(app);
    StartupOptions options;
    options.arguments = QCoreApplication::arguments().mid(1);
    return RunApplication(app, options);
}
