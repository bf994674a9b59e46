/*
 * Builds a read-only table that sets the stored balances of each day beside those about to be
 * written, and asks whether to go on. The constructor does all the work from a finished
 * BalanceComparison: summary line, rows, colouring, selection, buttons and layout. The dialog
 * writes nothing itself; the caller acts on whether it was accepted or rejected.
 */
#include "ledger/BalanceCompareDialog.h"

#include "core/Amounts.h"
#include "core/NamedWidget.h"
#include "ledger/LedgerTexts.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString stateText(ComparedDay::State state)
{
    switch (state) {
    case ComparedDay::State::Same: return ledger_text::same();
    case ComparedDay::State::Different: return ledger_text::different();
    case ComparedDay::State::New: return ledger_text::added();
    case ComparedDay::State::Removed: return ledger_text::removed();
    }
    // Reached only for a value outside the enumeration; the switch has no default, so compilers
    // can warn when a new state is not handled.
    return {};
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // Leaving out the editable flag is what makes the cells read-only.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The member pointer lets one function serve opening and closing balances. A side without a row
// stays blank, which keeps it apart from a stored balance of zero.
QTableWidgetItem* amountCell(const std::optional<StoredBalance>& balance, std::int64_t StoredBalance::*member)
{
    return cell(balance ? FormatAmount((*balance).*member) : QString(), Qt::AlignRight);
}

} // namespace

BalanceCompareDialog::BalanceCompareDialog(const QString& partner, const BalanceComparison& comparison, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BalanceCompareDialog"));
    setWindowTitle(ledger_text::compareTitle(partner));
    lbSummary = named<QLabel>(this, "lbSummary");
    // The date is looked up only when the comparison is not identical; firstDifference must then
    // be a valid index into days, as -1 would become a huge one in the cast.
    lbSummary->setText(comparison.identical()
                           ? ledger_text::noDifferentDay(comparison.summary())
                           : ledger_text::firstDifferentDay(comparison.summary(),
                                                            comparison.days[static_cast<size_t>(comparison.firstDifference)].date));

    grdCompare = named<QTableWidget>(this, "grdCompare");
    const QStringList headers = ledger_text::compareHeaders();
    // The headers set the column count while the loop below fills columns 0 to 5, so the header
    // list must have six entries.
    grdCompare->setColumnCount(static_cast<int>(headers.size()));
    grdCompare->setHorizontalHeaderLabels(headers);
    grdCompare->setRowCount(static_cast<int>(comparison.days.size()));
    grdCompare->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCompare->verticalHeader()->setDefaultSectionSize(20);
    // Row r shows days[r], and this equal numbering is what allows firstDifference to serve as a
    // row number below.
    for (int r = 0; r < grdCompare->rowCount(); ++r) {
        const ComparedDay& day = comparison.days[static_cast<size_t>(r)];
        grdCompare->setItem(r, 0, cell(day.date, Qt::AlignCenter));
        grdCompare->setItem(r, 1, cell(stateText(day.state), Qt::AlignCenter));
        grdCompare->setItem(r, 2, amountCell(day.stored, &StoredBalance::JIJA));
        grdCompare->setItem(r, 3, amountCell(day.stored, &StoredBalance::DIJA));
        grdCompare->setItem(r, 4, amountCell(day.written, &StoredBalance::JIJA));
        grdCompare->setItem(r, 5, amountCell(day.written, &StoredBalance::DIJA));
        // Runs after the six cells are set, because item() returns null for a cell without an
        // item.
        if (day.state != ComparedDay::State::Same)
            for (int c = 0; c < 6; ++c)
                grdCompare->item(r, c)->setForeground(QBrush(Qt::red));
    }
    grdCompare->resizeColumnsToContents();
    // A firstDifference of -1 means that no day differs, and then no row is selected.
    if (comparison.firstDifference >= 0) {
        grdCompare->selectRow(comparison.firstDifference);
        grdCompare->scrollToItem(grdCompare->item(comparison.firstDifference, 0), QAbstractItemView::PositionAtCenter);
    }

    btnWrite = named<QPushButton>(this, "btnWrite", ledger_text::record());
    btnCancel = named<QPushButton>(this, "btnCancel", ledger_text::cancel());
    connect(btnWrite, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter cancels by default, so a stray key press does not start the writing unless btnWrite
    // has the focus.
    btnCancel->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnWrite);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbSummary);
    // The stretch factor gives the table the extra height when the dialog grows.
    layout->addWidget(grdCompare, 1);
    layout->addLayout(buttons);
    resize(620, 480);
}
