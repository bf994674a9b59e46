/*
 * Builds a small modal form for one postal code and a two-part address, and runs its read, edit
 * and save cycle. The dialog never touches the database: ChangeBusinessSite fills its boxes before
 * showing it and takes their text back only after an accepted close.
 */
#include "address/SysSujForm.h"

#include "address/AddressBook.h"
#include "address/AddressTexts.h"
#include "core/FocusColour.h"
#include "core/ImeMode.h"
#include "core/NamedWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TSYS_SUJ::TSYS_SUJ(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SYS_SUJ"));
    setWindowTitle(address_text::businessAddressTitle());
    txtZipcode = named<QLineEdit>(this, "txtZipcode");
    txtAddrup = named<QLineEdit>(this, "txtAddrup");
    txtAddrdn = named<QLineEdit>(this, "txtAddrdn");
    for (QLineEdit* box : {txtZipcode, txtAddrup, txtAddrdn})
        SetFocusColour(box);
    btnSearchMB = named<QPushButton>(this, "btnSearchMB", address_text::apply());
    NxButton1 = named<QPushButton>(this, "NxButton1", address_text::cancel());
    // Both buttons only end exec() with a result code; the saving hangs on that code in
    // ChangeBusinessSite.
    connect(btnSearchMB, &QPushButton::clicked, this, &QDialog::accept);
    connect(NxButton1, &QPushButton::clicked, this, &QDialog::reject);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(address_text::zipCodeLabel(), this), 0, 0);
    boxes->addWidget(txtZipcode, 0, 1);
    boxes->addWidget(new QLabel(address_text::addressLabel(), this), 1, 0);
    boxes->addWidget(txtAddrup, 1, 1);
    boxes->addWidget(txtAddrdn, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearchMB);
    buttons->addWidget(NxButton1);
    // Installed on the dialog, this layout takes ownership of the two nested ones, which were
    // created without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    txtAddrup->setMinimumWidth(360);
    // The dialog keeps to its layout's size hint and cannot be resized by hand, so the 360 pixel
    // minimum above sets how wide the box column is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ChangeBusinessSite(QWidget* parent, TDM& dm, BackendKind backend)
{
    // Read before the dialog exists, so a DbError leaves without showing it.
    const std::optional<address_book::BusinessSite> read = address_book::ReadBusinessSite(dm, backend);
    TSYS_SUJ dialog(parent);
    if (read) {
        dialog.txtZipcode->setText(read->zipCode);
        dialog.txtAddrup->setText(read->addressUp);
        dialog.txtAddrdn->setText(read->addressDown);
    }
    SetImeMode(&dialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // No business-site row: the key is empty and the update matches nothing.
    address_book::SaveBusinessSite(dm, backend, {dialog.txtZipcode->text(), dialog.txtAddrup->text(), dialog.txtAddrdn->text(),
                                                 read ? read->key : QString()});
}
