#pragma once

#include <QString>

// Back-end kinds of the open database.
namespace backend {
constexpr int None = 0;
constexpr int SqlServer = 1;  // KIVODB on SQL Server
constexpr int Firebird = 2;   // KIVOII on Firebird
} // namespace backend

// Ledger subjects.
namespace ledger_kind {
constexpr int Member = 1;
constexpr int SalesCustomer = 2;    // "MC"
constexpr int PurchaseSupplier = 3; // "MI"
constexpr int ProductSearch = 4;
} // namespace ledger_kind

// State the main window shares with its tabs.
struct AppState
{
    int BackendKind = backend::None;
    int LedgerKind = 0;
    QString PartnerCode;
    QString PartnerName;
};
