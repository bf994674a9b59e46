#pragma once

#include "core/AppState.h"
#include "partners/PartnerSearch.h"

#include <QString>

class QWidget;
class TDM;

// The partner a name search ends with: the only partner found, or the one the user picked from the
// picker when several were found.
struct PartnerChoice
{
    enum Outcome { NotFound, Chosen, Cancelled };
    Outcome outcome = NotFound;
    QString code;
    QString name;
    QString partnerKind;  // "MC", "MI"
};

// Runs the partner search (PartnerSearch, `filter`) for a typed fragment and, when several partners
// match, the picker over them. Throws DbError.
PartnerChoice ChoosePartner(TDM& dm, BackendKind backend, PartnerFilter filter, const QString& fragment, QWidget* parent);
