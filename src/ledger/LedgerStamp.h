#pragma once

#include "core/AppState.h"

#include <QString>

// What the ledger grid on screen was built for. The record step writes the grid only when the
// stamp matches the current partner, kind and back end: the product tabs change PartnerCode and
// LedgerKind without rebuilding the ledger.
struct LedgerStamp
{
    QString PartnerCode;
    ::LedgerKind LedgerKind = ::LedgerKind::None;
    BackendKind backend = BackendKind::None;
    bool built = false;

    bool matches(const QString& partnerCode, ::LedgerKind ledgerKind, BackendKind backendKind) const
    {
        return built && PartnerCode == partnerCode && LedgerKind == ledgerKind && backend == backendKind;
    }
};
