#include "margins/MarginSql.h"

#include "core/StoreCodes.h"
#include "core/StoreTables.h"

#include <QStringList>

namespace margin_sql {

namespace {

using store_tables::Name;

const QString kLines = QStringLiteral("From %1 a Left Join %2 j1 On j1.PDCODE = a.PDCODE "
                                      "Left Join %3 j2 On j2.PDCODE = a.PDCODE And j2.SEQNO = a.SEQNO And j2.BARCODE = a.BARCODE ")
                           .arg(Name(store_tables::SaleDetail), Name(store_tables::Products), Name(store_tables::ProductDetail));

// The voucher kinds of a sale, as an IN list's inside, and a sales line of them.
const QString kSaleKinds = store_codes::SqlLiterals({store_codes::WholesaleSale, store_codes::CashSale});
const QString kSales = QStringLiteral("a.JPGB In (%1)").arg(kSaleKinds);

// The column a narrowing compares with its key.
QString narrowedColumn(Narrowing narrowing)
{
    switch (narrowing) {
    case Narrowing::None: return {};
    case Narrowing::ProductCode: return QStringLiteral("a.PDCODE");
    case Narrowing::Category: return QStringLiteral("j1.DBRCD");
    case Narrowing::Customer: return QStringLiteral("a.BUYERCD");
    case Narrowing::Supplier: return QStringLiteral("j1.MIBUYER");
    case Narrowing::Maker: return QStringLiteral("j1.JJSCD");
    // This key depends on the grouping, which is not known here, so byGroup resolves it; byProduct
    // takes the empty result as no narrowing.
    case Narrowing::GroupKey: return {};
    }
    return {};
}

// Gives " And a.PDCODE = ?" for a.PDCODE and nothing for an empty column. Only the column name
// enters the text; the key is bound as a value.
QString narrowingCondition(const QString& column)
{
    return column.isEmpty() ? QString() : QStringLiteral(" And %1 = ?").arg(column);
}

// The grouping key of a line, the table and column of its name, and the name of a missing one.
struct Group
{
    QString key;
    QString nameTable;
    QString nameKey;
    QString nameColumn;
    QString missing;
    // The aliases the caller gets back, which can differ from the source columns: makers are keyed
    // by JJSCD but returned as BUYERCD.
    QString keyAs;
    QString nameAs;
};

Group groupOf(Grouping grouping)
{
    switch (grouping) {
    case Grouping::Category:
        return {QStringLiteral("j1.DBRCD"), Name(store_tables::Categories), QStringLiteral("DBRCD"), QStringLiteral("BRNM"),
                QStringLiteral("분류미지정"), QStringLiteral("DBRCD"), QStringLiteral("DBRNM")};
    case Grouping::Customer:
        return {QStringLiteral("a.BUYERCD"), Name(store_tables::SalesCustomers), QStringLiteral("BUYERCD"), QStringLiteral("BUYERNM"),
                QStringLiteral("매출처미지정"), QStringLiteral("BUYERCD"), QStringLiteral("BUYERNM")};
    case Grouping::Supplier:
        return {QStringLiteral("a.MIBUYER"), Name(store_tables::PurchaseSuppliers), QStringLiteral("BUYERCD"), QStringLiteral("BUYERNM"),
                QStringLiteral("매입처미지정"), QStringLiteral("BUYERCD"), QStringLiteral("BUYERNM")};
    case Grouping::Maker:
        return {QStringLiteral("j1.JJSCD"), Name(store_tables::Makers), QStringLiteral("JJSCD"), QStringLiteral("JJSNM"),
                QStringLiteral("제조사미지정"), QStringLiteral("BUYERCD"), QStringLiteral("BUYERNM")};
    }
    return {};
}

} // namespace

namespace {

const QString kProductOuter = QStringLiteral(
    "Select d.PDCODE, d.SEQNO, d.BARCODE, d.PRODNM, d.GYUKUK, d.QTY, d.INDANWE, d.MIBUYER, d.JJSCD, "
    "d.INDANGA, d.SBJAMT, d.SILWONGA, d.MIDANGA, d.DBRCD, d.BRNM, d.MIBUYERNM, d.JJSNM, d.MCQTY, "
    "d.TOTALAMT, d.CURRSTQTY, d.MIDANGA As MIAMT, d.TOTALAMT - d.MIDANGA As IIAMT, "
    "Case When d.SILWONGA > d.TOTALAMT Then 0 When d.TOTALAMT = 0 Then 0 "
    "Else Round(-(d.SILWONGA * d.MCQTY * 100 / d.TOTALAMT - 100), 2) End As MJYUL ");

const QString kNames = QStringLiteral("Coalesce((Select First 1 c.BRNM From %1 c Where c.DBRCD = j1.DBRCD), '') As BRNM, "
                                      "Coalesce((Select First 1 s.BUYERNM From %2 s Where s.BUYERCD = j1.MIBUYER), '') As MIBUYERNM, "
                                      "Coalesce((Select First 1 m.JJSNM From %3 m Where m.JJSCD = j1.JJSCD), '') As JJSNM, ")
                           .arg(Name(store_tables::Categories), Name(store_tables::PurchaseSuppliers), Name(store_tables::Makers));

// A product's stock now.
const QString kStock = QStringLiteral("Coalesce((Select First 1 k.CURRSTQTY From %1 k Where k.PDCODE = %2.PDCODE), 0) As CURRSTQTY");

// Whether a narrowing compares a column of the sales line (else one of the product).
bool narrowsLines(Narrowing narrowing) { return narrowing == Narrowing::ProductCode || narrowing == Narrowing::Customer; }

} // namespace

QString byProduct(Narrowing narrowing)
{
    // The period's lines are summed by product detail first, on the line table alone, and only the
    // sums meet the product tables: the given statement joined every line and then sorted the joined
    // rows with thirteen grouping columns. The product and its detail are found by their keys, so
    // each line has at most one of each and the groups are the same. Equal names come out by product
    // code, detail number and barcode (the given statement leaves their order to the sort).
    const QString column = narrowedColumn(narrowing);
    const QString lineCondition = narrowsLines(narrowing) ? narrowingCondition(column) : QString();
    const QString productCondition =
        column.isEmpty() || narrowsLines(narrowing) ? QString() : QStringLiteral(" Where %1 = ?").arg(column);
    return kProductOuter
        + QStringLiteral(
              "From (Select g.PDCODE, g.SEQNO, g.BARCODE, j2.PRODNM, j1.GYUKUK, j2.QTY, j2.INDANWE, j1.MIBUYER, "
              "j1.JJSCD, j1.INDANGA, j2.SBJAMT, j2.SILWONGA, Coalesce(j2.SILWONGA * g.SUMQTY, 0) As MIDANGA, j1.DBRCD, ")
        + kNames
        + QStringLiteral(
              "Coalesce(g.SUMQTY, 0) As MCQTY, Coalesce(g.SUMAMT, 0) As TOTALAMT, %3 "
              "From (Select a.PDCODE, a.SEQNO, a.BARCODE, Sum(a.QTY) As SUMQTY, Sum(a.TOTALAMT) As SUMAMT "
              "From %4 a Where a.JPNO Between ? And ?%1 Group By a.PDCODE, a.SEQNO, a.BARCODE) g "
              "Left Join %5 j1 On j1.PDCODE = g.PDCODE "
              "Left Join %6 j2 On j2.PDCODE = g.PDCODE And j2.SEQNO = g.SEQNO And j2.BARCODE = g.BARCODE%2) d "
              "Order By d.PRODNM, d.PDCODE, d.SEQNO, d.BARCODE")
              .arg(lineCondition, productCondition, kStock.arg(Name(store_tables::ProductStock), QStringLiteral("g")),
                   Name(store_tables::SaleDetail), Name(store_tables::Products), Name(store_tables::ProductDetail));
}

QString byProductGiven(Narrowing narrowing)
{
    return kProductOuter
        + QStringLiteral(
              "From (Select a.PDCODE, a.SEQNO, a.BARCODE, j2.PRODNM, j1.GYUKUK, j2.QTY, j2.INDANWE, j1.MIBUYER, "
              "j1.JJSCD, j1.INDANGA, j2.SBJAMT, j2.SILWONGA, Coalesce(j2.SILWONGA * Sum(a.QTY), 0) As MIDANGA, "
              "j1.DBRCD, ")
        + kNames
        + QStringLiteral(
              "Coalesce(Sum(a.QTY), 0) As MCQTY, Coalesce(Sum(a.TOTALAMT), 0) As TOTALAMT, ")
        + kStock.arg(Name(store_tables::ProductStock), QStringLiteral("a")) + QLatin1Char(' ') + kLines
        + QStringLiteral("Where a.JPNO Between ? And ?%1 "
                         "Group By a.PDCODE, a.SEQNO, a.BARCODE, j2.PRODNM, j1.GYUKUK, j2.QTY, j2.INDANWE, j1.MIBUYER, "
                         "j1.JJSCD, j1.INDANGA, j2.SBJAMT, j2.SILWONGA, j1.DBRCD) d "
                         "Order By d.PRODNM")
              .arg(narrowingCondition(narrowedColumn(narrowing)));
}

QString byGroup(Grouping grouping, Narrowing narrowing)
{
    const Group g = groupOf(grouping);
    // A grouped view narrowed by its code keeps the group's own key.
    const QString column = narrowing == Narrowing::GroupKey ? g.key : narrowedColumn(narrowing);
    // Each group's share of all sales of the period; a period whose sales sum to 0 has no shares.
    return QStringLiteral(
               "Select d.KEYCD As %1, d.KEYNM As %2, d.MIAMT, d.MCQTY, d.TOTALAMT, d.SALETOTALAMT, "
               "d.TOTALAMT - d.MIAMT As MAJIN, "
               "Case When d.MIAMT > d.TOTALAMT Then 0 When d.TOTALAMT = 0 Then 0 "
               "Else Round(-(d.MIAMT * 100 / d.TOTALAMT - 100), 2) End As MJYUL, "
               "Case When d.SALETOTALAMT = 0 Then 0 Else Round(d.TOTALAMT / d.SALETOTALAMT * 100, 2) End As JUYUL "
               "From (Select g.KEYCD, "
               "Coalesce((Select First 1 n.%3 From %4 n Where n.%5 = g.KEYCD), '%6') As KEYNM, "
               "Sum(g.MIAMT) As MIAMT, Sum(g.MCQTY) As MCQTY, Sum(g.TOTALAMT) As TOTALAMT, "
               "Coalesce((Select Sum(t.TOTALAMT) From %8 t Where t.JPNO Between ? And ? "
               "And t.JPGB In (%9)), 0) As SALETOTALAMT "
               "From (Select %7 As KEYCD, Coalesce(j2.SILWONGA * a.QTY, 0) As MIAMT, Coalesce(a.QTY, 0) As MCQTY, "
               "Coalesce(a.TOTALAMT, 0) As TOTALAMT ")
               .arg(g.keyAs, g.nameAs, g.nameColumn, g.nameTable, g.nameKey, g.missing, g.key,
                    Name(store_tables::SaleDetail), kSaleKinds)
        + kLines
        + QStringLiteral("Where a.JPNO Between ? And ? And %1%2) g "
                         "Group By g.KEYCD) d")
              .arg(kSales, narrowingCondition(column));
}

QVariantList byProductParams(const QString& low, const QString& high, Narrowing narrowing, const QString& key)
{
    QVariantList params{low, high};
    // Tests the column and not the narrowing: GroupKey adds no condition in byProduct, so it must
    // add no value here.
    if (!narrowedColumn(narrowing).isEmpty())
        params << key;
    return params;
}

QVariantList byGroupParams(const QString& low, const QString& high, Narrowing narrowing, const QString& key)
{
    // The period comes twice, first for the SALETOTALAMT subselect, which stands earlier in the
    // text, then for the sale lines.
    QVariantList params{low, high, low, high};
    if (narrowing != Narrowing::None)
        params << key;
    return params;
}

} // namespace margin_sql
