/*
 * Builds a small modal dialog on the stack, runs it and returns what was typed, or nullopt on
 * cancel or an empty field.
 */
#include "core/SecretPrompt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<QString> AskForSecret(QWidget* parent, const QString& caption, const QString& problem)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SecretPrompt"));
    dialog.setWindowTitle(QStringLiteral("%1 다시 입력").arg(caption));
    // Both texts go in with one arg call, so a "%1" inside the problem text is left as it is.
    auto* text = new QLabel(QStringLiteral("저장된 %1을(를) 읽을 수 없습니다.\n%2.\n\n%1을(를) 다시 입력하세요.").arg(caption, problem));
    text->setWordWrap(true);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("txtSecret"));
    field->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The layout hands the label, field and buttons to the dialog, which deletes them when it goes
    // out of scope.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(field);
    layout->addWidget(buttons);
    dialog.resize(420, dialog.sizeHint().height());
    // Spaces are not trimmed: they may belong to the secret.
    if (dialog.exec() != QDialog::Accepted || field->text().isEmpty())
        return std::nullopt;
    return field->text();
}
