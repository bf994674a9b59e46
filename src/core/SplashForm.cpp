#include "core/SplashForm.h"

#include "core/AppSettings.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/UpdateCheck.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("KIVOII 보조 프로그램"));
    setFixedSize(429, 228);
    // Without a screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    const QString version = ReadIniValue(QStringLiteral("Kivo"), QStringLiteral("About"), QStringLiteral("Version"));
    // When the version is missing m_version stays empty, and paintEvent leaves that line out.
    if (version != QLatin1String("Null"))
        m_version = version;
}

// The window has no parent and is not deleted here, so its lifetime is up to the caller.
TSplashForm* TSplashForm::CreateSplash(const QStringList& arguments, const Wait& wait)
{
    // Dates are written by FormatDate (core/DateFormat.h) as "yyyy-mm-dd" throughout; there is no
    // process-wide locale setting to change for it.
    auto* splash = new TSplashForm;
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    splash->StartArgument = arguments.value(0);
    splash->show();
    // show() alone leaves the painting to a later event; repaint() draws at once, before the
    // update check takes over the thread.
    splash->repaint();
    splash->RunUpdateCheck();
    if (!splash->ContinueStartup) {
        splash->hide();
        return splash;
    }
    if (wait) {
        wait(StartupWaitMs);
    } else {
        // A local loop keeps the window repainting during the wait, which a plain sleep would not.
        QEventLoop loop;
        QTimer::singleShot(StartupWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    splash->hide();
    return splash;
}

void TSplashForm::RunUpdateCheck()
{
    const AppSettings settings = AppSettings::load();
    const update_check::Server server{settings.updateHost, settings.updatePort, settings.updateTimeoutSeconds};
    const auto ask = [this] {
        // The window stays on top: out of the question's way while it is asked.
        hide();
        const bool yes = MessageBox::question(nullptr, update_check::QuestionCaption(), update_check::QuestionText(),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
        if (!yes)
            show();
        return yes;
    };
    if (update_check::Run(StartArgument, server, ask) == update_check::Outcome::EndProcess)
        ContinueStartup = false;
}

void TSplashForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(31, 78, 155));
    sky.setColorAt(1, QColor(12, 36, 84));
    p.fillRect(rect(), sky);
    p.setPen(QColor(245, 249, 176));
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so 429 x 228
    // is reduced to 428 x 227 to keep it inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 50, width(), 50), Qt::AlignCenter, windowTitle());

    QFont small = font();
    small.setPointSize(10);
    p.setFont(small);
    if (!m_version.isEmpty())
        p.drawText(QRect(0, 105, width(), 24), Qt::AlignCenter, QStringLiteral("버전 ") + m_version);
    p.drawText(QRect(16, height() - 40, width() - 32, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("시작하는 중..."));
}
