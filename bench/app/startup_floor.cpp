// The floor of the start-up benchmark: a bare Qt Widgets program showing a window. It prints "shown"
// once the window has been shown and the event loop has turned, as the measured program does.
// The window holds one line of Korean, as any Korean program's first window does: drawing it loads a
// CJK font, a cost no Korean program avoids (the measured one pays it for its start-up window, which
// it draws at once).
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("KIVOII 보조"));
    window.resize(1024, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("프로그램을 시작합니다")));
    window.show();
    window.repaint();  // drawn now, as the measured program draws its start-up window
    QTimer::singleShot(0, [] {
        std::puts("shown");
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}
