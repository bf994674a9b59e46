#pragma once

#include <QString>

// Names of the store product's tables, in one place. Both back ends use the same names; identifiers
// are compared without regard to case by both servers.
namespace store_tables {
inline constexpr const char* PurchaseSuppliers = "BAS_MIBUYER";
inline constexpr const char* SalesCustomers = "BAS_MCBUYER";
inline constexpr const char* Members = "MBR_MEMBER";
inline constexpr const char* MemberMileage = "MBR_MILEAGE";
inline constexpr const char* SaleMaster = "SAL_SALEMASTER";
inline constexpr const char* SaleDetail = "SAL_SALEDETAIL";
inline constexpr const char* PurchaseMaster = "SAL_MIINFO";
inline constexpr const char* PurchaseDetail = "SAL_MIDETAIL";
inline constexpr const char* Payments = "SAL_IGJG";
inline constexpr const char* DailyBalances = "SAL_JAINFO";
inline constexpr const char* Products = "BAS_PRODUCT";
inline constexpr const char* ProductDetail = "BAS_PRODDETAIL";
inline constexpr const char* ProductStock = "BAS_PDSTOCK";
inline constexpr const char* SqlServerProductDetail = "SAL_PRODDETAIL";
inline constexpr const char* Categories = "BAS_DBRCODE";
inline constexpr const char* Makers = "BAS_JEJOSA";
inline constexpr const char* BusinessSite = "SYS_SUJ";

// A name above as a statement spells it.
inline QString Name(const char* table) { return QString::fromLatin1(table); }
} // namespace store_tables
