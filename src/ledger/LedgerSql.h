#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Every statement of the partner ledger area, one per back end. Values are always "?" placeholders;
// the *Params functions give the bound values in placeholder order, so the order is known in one
// place only.
namespace ledger_sql {

// Member ledger: one value, the member code. Columns in the order the member grid reads them.
QString firebirdMemberLedger();
QString sqlServerMemberLedger();

// Firebird partner ledgers: 16 positions (date, BUYERCD, BUYERNM, DEPTNM, amount, BPAMT, TOTAL,
// IGCASH, IGCARD, IGBANK, IGEE, IGJRG, DCAMT, CUTAMT, IGTOTALAMT, JPNY), ordered by date.
QString firebirdSupplierLedger();
QVariantList firebirdSupplierLedgerParams(const QString& partnerCode);
QString firebirdCustomerLedger();
QVariantList firebirdCustomerLedgerParams(const QString& partnerCode);

// SAL_JAINFO, Firebird layout. Delete takes the partner code; insert takes SALEDT, JAGB, BUYERCD,
// BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, DIJA, IGCASH, IGCARD, IGBANK, IGEE, IGJRG.
QString firebirdBalanceDelete();
QString firebirdBalanceInsert();

// SQL Server rebuild source of a ledger kind (2 customer, 3 supplier): the union of vouchers and
// payments of one partner, ordered by the date. Empty text for any other kind.
QString sqlServerRebuildSource(int ledgerKind);
QVariantList sqlServerRebuildSourceParams(const QString& partnerCode);
// SAL_JAINFO, SQL Server layout: delete by partner code; insert of the 31 columns in table order.
QString sqlServerBalanceDelete();
QString sqlServerBalanceInsert();

// Partners of a ledger kind (2 customers, 3 suppliers) for the all-partner repair; no values.
// Empty text for any other kind. The same text serves both back ends.
QString partnerList(int ledgerKind);

// Every statement that runs on SQL Server, for the T-SQL syntax check.
QStringList sqlServerStatements();

} // namespace ledger_sql
