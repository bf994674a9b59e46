#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "partners/PickerSearch.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;
class QueryResult;
class TDM;

// What the picker shows for a search result.
struct PickerRequest
{
    PickerMode mode = PickerMode::Persons;
    QString title;              // empty: the picker's own caption
    QStringList narrowing;      // the conditions the picker narrows with again; empty: none
    QString conditionLabel;     // the label above the rows
    QStringList personHeaders;  // Persons: the captions of the six shown columns
    GridColumns productColumns; // Products: the columns shown
    // The columns of which one must hold a value for a row to be a choice (an empty row, left by a
    // narrowing that found nothing, chooses nothing).
    std::vector<int> keyColumns{0};
};

// How the picker ended: a row chosen, the picker closed (cancelled), or accepted without a row.
struct PickerPick
{
    enum Outcome { Chosen, Cancelled, NothingChosen };
    Outcome outcome = Cancelled;
    QStringList row;  // the chosen row's cells (also of an empty row when NothingChosen)
};

// Shows the picker over the rows of a search and waits for the user.
PickerPick ShowPicker(TDM& dm, BackendKind backend, const QueryResult& rows, const PickerRequest& request, QWidget* parent);
