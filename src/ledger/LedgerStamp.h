#pragma once

#include <QString>

// What the ledger grid on screen was built for. The record step writes the grid only when the
// stamp matches the current partner, kind and back end: the product tabs change PartnerCode and
// LedgerKind without rebuilding the ledger.
struct LedgerStamp
{
    QString PartnerCode;
    int LedgerKind = 0;
    int backend = 0;
    bool built = false;

    bool matches(const QString& partnerCode, int ledgerKind, int backendKind) const
    {
        return built && PartnerCode == partnerCode && LedgerKind == ledgerKind && backend == backendKind;
    }
};
