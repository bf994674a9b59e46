/*
 * Runs the picker dialog over the rows of a search and sorts how it ended into three outcomes. The
 * request's mode decides both the dialog's own search and which fill puts the rows into its grid.
 */
#include "picker/ShowPicker.h"

#include "core/QueryResult.h"
#include "picker/SelGRCForm.h"

#include <QLabel>

PickerPick ShowPicker(TDM& dm, BackendKind backend, const QueryResult& rows, const PickerRequest& request, QWidget* parent)
{
    TSelGRCForm picker(dm, backend, parent);
    picker.setSearchMode(request.mode);
    if (!request.title.isEmpty())
        picker.setWindowTitle(request.title);
    if (!request.narrowing.isEmpty())
        picker.setLstFOpt(request.narrowing);
    picker.lbSOpt()->setText(request.conditionLabel);
    if (request.mode == PickerMode::Products)
        picker.fillProductRows(rows, request.productColumns);
    else
        picker.fillPersonRows(rows, request.personHeaders);
    PickerPick pick;
    if (picker.exec() != QDialog::Accepted)
        return pick;
    pick.row = picker.chosenRow();
    // One key cell that is not blank is enough; a column the row lacks reads as empty.
    bool chosen = false;
    for (const int column : request.keyColumns)
        chosen = chosen || !pick.row.value(column).trimmed().isEmpty();
    pick.outcome = chosen ? PickerPick::Chosen : PickerPick::NothingChosen;
    return pick;
}
