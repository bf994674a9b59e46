#pragma once

#include "core/AppState.h"

#include <QObject>

// The state the tabs share, with a signal for each change: a tab that must follow a partner chosen
// elsewhere listens instead of being written into.
class SharedState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const AppState& values() const { return m_values; }

    void setBackendKind(BackendKind kind);
    void setLedgerKind(LedgerKind kind);
    // A partner was chosen (or cleared: empty code and name).
    void setPartner(const QString& code, const QString& name);
    // Forgets the code only, as a new search starts (the name stays for the boxes that show it).
    void clearPartnerCode();
    // A name handed to the partner search to search with (the member tab's name box, double-clicked).
    void offerPartnerName(const QString& name) { emit partnerNameOffered(name); }

signals:
    void backendKindChanged(BackendKind kind);
    void ledgerKindChanged(LedgerKind kind);
    void partnerChanged(const QString& code, const QString& name);
    void partnerNameOffered(const QString& name);

private:
    AppState m_values;
};
