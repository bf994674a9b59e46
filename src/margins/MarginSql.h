#pragma once

#include <QString>
#include <QVariantList>

// The statements of the margin analysis (Firebird). Every rate and amount is computed by the
// database in the stored columns' types; the program shows what comes back. Values are "?"
// placeholders, in the order the *Params functions give them.
namespace margin_sql {

// The grouped views.
enum class Grouping { Category, Customer, Supplier, Maker };

// What narrows the analysis to one key (the detail choice and the code box). GroupKey: a grouped
// view's own key (the product view has none and ignores it).
enum class Narrowing { None, ProductCode, Category, Customer, Supplier, Maker, GroupKey };

// One row per product detail sold in the period (returns included): PDCODE, SEQNO, BARCODE, PRODNM,
// GYUKUK, QTY, INDANWE, MIBUYER, JJSCD, INDANGA, SBJAMT, SILWONGA, MIDANGA, DBRCD, BRNM, MIBUYERNM,
// JJSNM, MCQTY, TOTALAMT, CURRSTQTY, MIAMT, IIAMT, MJYUL; ordered by product name, then product
// code, detail number and barcode.
QString byProduct(Narrowing narrowing);
// The product view's statement as first written: the same rows (equal names in an order of the
// sort's own), several times slower. Kept as the reference the equality test and the benchmark hold
// ours against; it takes the same params.
QString byProductGiven(Narrowing narrowing);
// One row per group of the sales lines of the period (returns left out): the key, its name, MIAMT,
// MCQTY, TOTALAMT, SALETOTALAMT, MAJIN, MJYUL, JUYUL. The key and name columns are DBRCD/DBRNM for
// categories, BUYERCD/BUYERNM for the others.
QString byGroup(Grouping grouping, Narrowing narrowing);

// Low and high voucher numbers of the period, then the narrowing key when there is one.
QVariantList byProductParams(const QString& low, const QString& high, Narrowing narrowing, const QString& key);
QVariantList byGroupParams(const QString& low, const QString& high, Narrowing narrowing, const QString& key);

} // namespace margin_sql
