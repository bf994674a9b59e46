#pragma once

#include "core/AppState.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// Every statement of the partner ledger area, one per back end. Values are always "?" placeholders;
// the *Params functions give the bound values in placeholder order, so the order is known in one
// place only.
namespace ledger_sql {

// Firebird partner ledgers: 16 positions (date, BUYERCD, BUYERNM, DEPTNM, amount, BPAMT, TOTAL,
// IGCASH, IGCARD, IGBANK, IGEE, IGJRG, DCAMT, CUTAMT, IGTOTALAMT, JPNY), ordered by date.
QString firebirdSupplierLedger();
QVariantList firebirdSupplierLedgerParams(const QString& partnerCode);
QString firebirdCustomerLedger();
QVariantList firebirdCustomerLedgerParams(const QString& partnerCode);

// SAL_JAINFO, Firebird layout. Delete takes the partner code and removes the rows of the side of the
// ledger kind only (2: "MC" and "CA", 3: "MI"): a customer and a supplier may share a code. Insert
// takes SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, DIJA, IGCASH,
// IGCARD, IGBANK, IGEE, IGJRG.
// The default kind is there for the benchmarks' supplier only; the program always names the kind.
QString firebirdBalanceDelete(LedgerKind ledgerKind = ledger_kind::PurchaseSupplier);
QString firebirdBalanceInsert();
// The stored balances the record step would replace, one value (the partner code): SALEDT, JIJA, DIJA.
QString firebirdStoredBalances(LedgerKind ledgerKind);
// Every column of the rows a rewrite would replace (the delete's rows), one value: the partner code.
QString firebirdBalanceRows(LedgerKind ledgerKind);
QString sqlServerBalanceRows(LedgerKind ledgerKind);
// The same as firebirdStoredBalances in the SQL Server layout: JYDate, JIJA, DIJA.
QString sqlServerStoredBalances(LedgerKind ledgerKind);

// SQL Server rebuild source of a ledger kind (SalesCustomer, PurchaseSupplier): the union of vouchers and
// payments of one partner, ordered by the date. Empty text for any other kind.
QString sqlServerRebuildSource(LedgerKind ledgerKind);
QVariantList sqlServerRebuildSourceParams(const QString& partnerCode);
// SAL_JAINFO, SQL Server layout: delete by partner code, of the kind's side only as on Firebird;
// insert of the 31 columns in table order.
QString sqlServerBalanceDelete(LedgerKind ledgerKind = ledger_kind::PurchaseSupplier);
QString sqlServerBalanceInsert();

// The catalogue's description of a table's columns, one value: the table name in upper case. Columns
// in order: column name, type (Firebird: RDB$FIELD_TYPE; SQL Server: DATA_TYPE), precision, scale
// (Firebird: negative), the most characters a text holds (0 for other types; SQL Server: -1 for
// "max"), and 1 when the column takes no NULL, else 0.
QString firebirdColumnTypes();
QString sqlServerColumnTypes();

// Partners of a ledger kind (SalesCustomer, PurchaseSupplier) for the all-partner repair; no values.
// Empty text for any other kind. The same text serves both back ends.
QString partnerList(LedgerKind ledgerKind);

// Every statement that runs on SQL Server, for the T-SQL syntax check.
QStringList sqlServerStatements();

} // namespace ledger_sql
