#pragma once

#include <QString>

// Back-end kinds of the open database.
enum class BackendKind { None = 0, SqlServer = 1 /* KIVODB on SQL Server */, Firebird = 2 /* KIVOII on Firebird */ };
namespace backend {
inline constexpr BackendKind None = BackendKind::None;
inline constexpr BackendKind SqlServer = BackendKind::SqlServer;
inline constexpr BackendKind Firebird = BackendKind::Firebird;
} // namespace backend

// Ledger subjects.
enum class LedgerKind { None = 0, Member = 1, SalesCustomer = 2 /* "MC" */, PurchaseSupplier = 3 /* "MI" */, ProductSearch = 4 };
namespace ledger_kind {
inline constexpr LedgerKind None = LedgerKind::None;
inline constexpr LedgerKind Member = LedgerKind::Member;
inline constexpr LedgerKind SalesCustomer = LedgerKind::SalesCustomer;
inline constexpr LedgerKind PurchaseSupplier = LedgerKind::PurchaseSupplier;
inline constexpr LedgerKind ProductSearch = LedgerKind::ProductSearch;
} // namespace ledger_kind

// The page on top of the window when a ledger is built (the ledger tab, the member tab, another):
// the ledger's entry guard depends on it. The window says which page is which.
enum class LedgerPage { Ledger, Member, Other };

// The values the tabs share, as plain values: what logic takes. The window keeps them in a
// SharedState, which tells every tab when one changes.
struct AppState
{
    ::BackendKind BackendKind = ::BackendKind::None;
    ::LedgerKind LedgerKind = ::LedgerKind::None;
    QString PartnerCode;
    QString PartnerName;
};
