#pragma once

#include "core/AppState.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// Every statement of the product in/out history, one per back end. Values are always "?"
// placeholders; the *Params functions give them in placeholder order.
namespace product_sql {

// Which lines a history lists: the index of the tab's sales/purchases choice.
enum class HistorySide { Sales = 0, Purchases = 1 };

// Product detail rows by barcode (one value: the barcode) or by a name fragment (one value: the
// LIKE pattern, see containsPattern), ordered by the product name. Nine columns, in this order:
//   Firebird   BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT, MODDT, SEQNO
//   SQL Server BARCODE, ProductNM, DW, Gyuk, OriWG, SBJAMT, CreateDT, ModifyDT, SEQ
// The detail number is always the last column.
QString firebirdBarcodeLookup();
QString sqlServerBarcodeLookup();
QString firebirdNameLookup();
QString sqlServerNameLookup();
// "%" + fragment + "%": the pattern is the bound value, so the statement is the same plain SQL on
// both servers.
QString containsPattern(const QString& fragment);

// The sales or purchase lines of one product detail (barcode, detail number), of one partner when
// withPartner is set, ordered by date and partner name. Columns, Firebird:
//   ILJA, JPNO, GB, BUYERCD, BUYERNM, PRODNM, GYUKUK, DANWE, INDANGA, SBJAMT, QTY, DANGA1, TOTALAMT,
//   DCAMT, TAXGB, POSNO, the supplier's name (BAS_MIBUYER, by MIBUYER), JJSCD;
// SQL Server the first sixteen of these in its own spelling (purchase lines have no cost or consumer
// price there: 0).
QString firebirdHistory(HistorySide side, bool withPartner);
QString sqlServerHistory(HistorySide side, bool withPartner);
// Barcode, detail number, and the partner code when it is not empty.
QVariantList historyParams(const QString& barcode, int detailNumber, const QString& partnerCode);

// Every statement that runs on SQL Server, for the T-SQL syntax check.
QStringList sqlServerStatements();

} // namespace product_sql
