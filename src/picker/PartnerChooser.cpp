/*
 * Turns a typed name fragment into one partner. The search runs first; no row gives NotFound and a
 * single row is taken without asking. With several rows the picker opens over those already found,
 * and its outcome is translated into a PartnerChoice.
 */
#include "picker/PartnerChooser.h"

#include "core/StatusTexts.h"
#include "partners/PartnerSearch.h"
#include "partners/PickerSearch.h"
#include "picker/ShowPicker.h"

#include <QLabel>

PartnerChoice ChoosePartner(TDM& dm, BackendKind backend, PartnerFilter filter, const QString& fragment, QWidget* parent)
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
    PickerRequest request;
    request.title = status_text::partnerPickerCaption();
    // The typed fragment is handed on as the picker's first condition, so further ones narrow the
    // same search.
    request.narrowing = {fragment};
    request.conditionLabel = status_text::conditionLabel(fragment);
    request.personHeaders = {QStringLiteral("코드"), QStringLiteral("거래처"), QStringLiteral("사업자번호"),
                             QStringLiteral("전화"), QStringLiteral("팩스"), QStringLiteral("주소")};
    const PickerPick pick = ShowPicker(dm, backend, rows, request, parent);
    if (pick.outcome == PickerPick::Cancelled)
        return {PartnerChoice::Cancelled, {}, {}, {}};
    // An empty row comes back as a choice without a code, which the callers check.
    const QStringList& chosen = pick.row;
    // Positions in the shared column order: 0 is CODE, 1 is NAME, 6 is GB. value() gives an empty
    // text for a missing position.
    return {PartnerChoice::Chosen, chosen.value(0), chosen.value(1), chosen.value(6)};
}
