#pragma once

#include "core/AppState.h"

#include <QObject>

#include <exception>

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
    // The page on top of the window's page control, and the top bar's switch (cbMiss): the SQL Server
    // rebuild shows the rows it wrote. The window sets both as they change.
    LedgerPage pageOnTop() const { return m_pageOnTop; }
    void setPageOnTop(LedgerPage page) { m_pageOnTop = page; }
    bool showWrittenRows() const { return m_showWrittenRows; }
    void setShowWrittenRows(bool show) { m_showWrittenRows = show; }
    // A ledger build wants a member's ledger (Member and ProductSearch) shown where members are;
    // with the header of Member when withHeader. What the build throws is thrown here, to the builder, never
    // through the signal.
    void showMemberLedger(const QString& memberCode, bool withHeader);

signals:
    void backendKindChanged(BackendKind kind);
    void ledgerKindChanged(LedgerKind kind);
    void partnerChanged(const QString& code, const QString& name);
    void partnerNameOffered(const QString& name);
    // The listener that builds the ledger puts what it throws into *failure.
    void memberLedgerWanted(const QString& memberCode, bool withHeader, std::exception_ptr* failure);

private:
    AppState m_values;
    LedgerPage m_pageOnTop = LedgerPage::Other;
    bool m_showWrittenRows = true;
};
