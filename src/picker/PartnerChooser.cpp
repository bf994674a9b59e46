/*
 * Turns a typed name fragment into a partner: PartnerSearch queries and classifies the hits, a
 * single hit is returned at once, and only the Pick outcome opens a modal picker over the rows
 * already fetched. No hit and a cancelled picker come back as different outcomes, so the caller
 * can tell them apart.
 */
#include "picker/PartnerChooser.h"

#include "core/StatusTexts.h"
#include "ledger/PartnerSearch.h"
#include "picker/PickerSearch.h"
#include "picker/SelGRCForm.h"

#include <QLabel>

PartnerChoice ChoosePartner(TDM& dm, BackendKind backend, int filter, const QString& fragment, QWidget* parent)
{
    const QueryResult rows = PartnerSearch::run(dm, backend, filter, fragment);
    const SearchOutcome outcome = PartnerSearch::decide(rows);
    switch (outcome.kind) {
    case SearchOutcome::None:
        return {};
    case SearchOutcome::One:
        return {PartnerChoice::Chosen, outcome.code, outcome.name, outcome.partnerKind};
    case SearchOutcome::Pick:
        break;
    }
    TSelGRCForm picker(dm, backend, parent);
    picker.setSearchMode(PickerSearch::Persons);
    picker.setWindowTitle(status_text::partnerPickerCaption());
    picker.setLstFOpt({fragment});
    picker.lbSOpt()->setText(status_text::conditionLabel(fragment));
    picker.fillPersonRows(rows, {QStringLiteral("코드"), QStringLiteral("거래처"), QStringLiteral("사업자번호"),
                                 QStringLiteral("전화"), QStringLiteral("팩스"), QStringLiteral("주소")});
    if (picker.exec() != QDialog::Accepted)
        return {PartnerChoice::Cancelled, {}, {}, {}};
    const QStringList chosen = picker.chosenRow();
    // Column 6 is hidden in the picker but still holds the partner kind; without a chosen row all
    // three texts are empty.
    return {PartnerChoice::Chosen, chosen.value(0), chosen.value(1), chosen.value(6)};
}
