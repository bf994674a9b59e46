#include "core/SharedState.h"

void SharedState::setBackendKind(BackendKind kind)
{
    if (m_values.BackendKind == kind)
        return;
    m_values.BackendKind = kind;
    emit backendKindChanged(kind);
}

void SharedState::setLedgerKind(LedgerKind kind)
{
    if (m_values.LedgerKind == kind)
        return;
    m_values.LedgerKind = kind;
    emit ledgerKindChanged(kind);
}

void SharedState::setPartner(const QString& code, const QString& name)
{
    m_values.PartnerCode = code;
    m_values.PartnerName = name;
    // Sent even when nothing changed: choosing the same partner again is a choice the tabs follow.
    emit partnerChanged(code, name);
}

void SharedState::clearPartnerCode() { m_values.PartnerCode.clear(); }

void SharedState::showMemberLedger(const QString& memberCode, bool withHeader)
{
    std::exception_ptr failure;
    emit memberLedgerWanted(memberCode, withHeader, &failure);
    if (failure)
        std::rethrow_exception(failure);
}
