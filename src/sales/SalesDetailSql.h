#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statement of the sales detail: a customer's opening balance, retail and wholesale sales lines
// and credit collections of a period, one per back end. Values are "?" placeholders; params() gives
// them in placeholder order.
//
// Result columns (both back ends): GB ("11" opening, "21" retail, "23" wholesale, "31" collection),
// JPNO, SJPNO, MCGB, JPGB, JPNY, ILJA, BUYERCD, BUYERNM, DEPTNM, GUBUN, SALEAMT, BPAMT, MSAMT,
// TOTALAMT, GGGAMT, TAXAMT, IGCASH, IGCARD, IGSPG, IGJRG, IGCP1, IGCP2, MISUAMT, DCAMT, CUTAMT,
// DMIGAMT, IGAMT, IGBANK, IGEE, HMSAMT, CASHYSJBH, TAXBHGB, JPSEQ, PDCODE, SEQNO, BARCODE, PRODNM,
// DANWE, QTY, DANGA1, DTOTALAMT; ordered by date, kind, voucher and line. A voucher's amounts stand on
// its first line only.
//
// SQL Server has no twin for some Firebird columns: department, tax kind, gift voucher (IGSPG),
// coupons (IGCP1, IGCP2), GGGAMT, DMIGAMT, the two flags, a collection's voucher number and memo, a
// line's product code. Those read empty, 0 or "N". Its lines have no line number: a voucher's lines
// are numbered by detail number and barcode.
namespace sales_detail_sql {

QString firebird();
QString sqlServer();
// The Firebird statement as first written: the same rows in the same order, many times slower on a
// store's data. Kept as the reference the equality test and the benchmark hold ours against.
QString firebirdGiven();

QVariantList firebirdParams(const QString& customerCode, const QDate& from, const QDate& to);
QVariantList sqlServerParams(const QString& customerCode, const QDate& from, const QDate& to);

// The parts of the SQL Server statement that are plain SQL (they run on the stand-in too), with the
// params of each: the retail sales lines, then the collections.
QString sqlServerSalesPart(const QString& channel, const QString& kind);
QString sqlServerCollectionPart();

QStringList sqlServerStatements();

} // namespace sales_detail_sql
