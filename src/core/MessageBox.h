#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// The one way the program shows a modal message box. Tests install a handler that sees each box
// (caption, text, icon) and answers it, so no real box ever blocks a test.
class MessageBox
{
public:
    struct Request
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        // The button that Enter presses. NoButton leaves the choice to Qt (the first accepting
        // button), so every question names its own.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    using Handler = std::function<QMessageBox::StandardButton(const Request&)>;

    static QMessageBox::StandardButton warning(QWidget* parent, const QString& caption, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton critical(QWidget* parent, const QString& caption, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // A question defaults to "아니오": most of the program's questions come before a change that cannot
    // be taken back, and Enter pressed out of habit must not make it.
    static QMessageBox::StandardButton question(QWidget* parent, const QString& caption, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::No);
    static QMessageBox::StandardButton information(QWidget* parent, const QString& caption, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton show(QWidget* parent, const Request& request);

    // While a handler is installed every box goes to it instead of the screen. An empty handler
    // restores real boxes. A warning or an error box that carries a database refusal has the Korean
    // explanation put before the server's words (db_error_text) before either sees it.
    static void setHandler(Handler handler);
};

// The application's default error box: where an error of a report or a connection action ends up.
void ShowError(QWidget* parent, const QString& text);

// Runs a handler the way the message loop runs an event: an exception that escapes it is shown in
// the default error box and goes no further. Returns false when that happened.
bool RunReportingErrors(QWidget* parent, const std::function<void()>& handler);

// The caption of the default error box.
inline const QString ErrorBoxCaption = QStringLiteral("KIVOII-ADD");
