/*
 * Shows the program's message boxes and turns exceptions into error boxes. The four convenience
 * calls each build a Request and pass it to show(), which adjusts it and then gives it either to
 * an installed handler or to a real QMessageBox. RunReportingErrors() runs an action and reports
 * what it throws through ShowError(), so those errors take the same path.
 */
#include "core/MessageBox.h"

#include "core/Amounts.h"
#include "core/Cp949.h"

#include <QAbstractButton>

#include <utility>

#include "core/DbError.h"
#include "core/DbErrorText.h"

#include <exception>

namespace {

// A function-local static is made on first use, so setHandler() can be called at any time, even
// while other statics are being initialised.
MessageBox::Handler& installedHandler()
{
    static MessageBox::Handler handler;
    return handler;
}

} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const Request& asked)
{
    Request request = asked;
    // Applies to warnings and errors only; questions and information keep their text as given.
    if (request.icon == QMessageBox::Warning || request.icon == QMessageBox::Critical)
        request.text = db_error_text::ForBox(request.text);
    // A default that is not among the buttons would make Qt choose one of its own.
    if (!(request.buttons & request.defaultButton))
        request.defaultButton = QMessageBox::NoButton;
    // The handler replaces the box entirely and its answer is returned as the user's. It gets the
    // adjusted request, so it sees the same text and default button a box would, but not the
    // parent.
    if (installedHandler())
        return installedHandler()(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // The buttons speak Korean whatever translations the machine has.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Ok, "확인"}, {QMessageBox::Yes, "예"}, {QMessageBox::No, "아니오"}, {QMessageBox::Cancel, "취소"}};
    // button() returns null for a button the box does not have, so the table may list more than
    // were asked for.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromUtf8(caption));
    // exec() blocks until the box is closed and returns the value of the standard button chosen.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton MessageBox::warning(QWidget* parent, const QString& caption, const QString& text,
                                                QMessageBox::StandardButtons buttons)
{
    return show(parent, {caption, text, QMessageBox::Warning, buttons});
}

QMessageBox::StandardButton MessageBox::critical(QWidget* parent, const QString& caption, const QString& text,
                                                 QMessageBox::StandardButtons buttons)
{
    return show(parent, {caption, text, QMessageBox::Critical, buttons});
}

QMessageBox::StandardButton MessageBox::question(QWidget* parent, const QString& caption, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return show(parent, {caption, text, QMessageBox::Question, buttons, defaultButton});
}

QMessageBox::StandardButton MessageBox::information(QWidget* parent, const QString& caption, const QString& text,
                                                    QMessageBox::StandardButtons buttons)
{
    return show(parent, {caption, text, QMessageBox::Information, buttons});
}

void MessageBox::setHandler(Handler handler)
{
    // An empty handler brings the real boxes back, as show() tests for one at each call.
    installedHandler() = std::move(handler);
}

void ShowError(QWidget* parent, const QString& text)
{
    MessageBox::critical(parent, ErrorBoxCaption, text);
}

// Returns true when the handler ran to its end and false after an error was shown, so a caller can
// stop there. What the handler did before throwing is not undone.
bool RunReportingErrors(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const DbError& e) {
        ShowError(parent, e.message());
    } catch (const cp949::Unencodable& e) {
        ShowError(parent, e.message());
    } catch (const AmountOverflow& e) {
        // The general clause must stay last: the first matching clause wins, and the ones above
        // take their text from message() instead of what(). Something thrown that matches none of
        // them passes on to the caller.
        ShowError(parent, e.message());
    } catch (const std::exception& e) {
        ShowError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}
