// The floor of the start-up benchmark: a bare Qt Widgets program showing a window. It prints "shown"
// once the window has been shown and the event loop has turned, as the measured program does.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("KIVOII 보조"));
    window.resize(1024, 700);
    window.show();
    QTimer::singleShot(0, [] {
        std::puts("shown");
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}
