/*
 * Composes the SQL text and the positional parameter lists for one customer's sales detail, in
 * Firebird's dialect and in SQL Server's. Each full statement joins four parts with Union All, the
 * opening balance (GB 11), retail lines (21), wholesale lines (23) and collections (31), and an
 * outer select sorts them. Union columns match by position, so a column added to one part must be
 * added at the same place in the other three. Parameters are bound by position too: their lists
 * must follow the order of the parts and of the question marks inside them.
 */
#include "sales/SalesDetailSql.h"

#include "core/DateFormat.h"
#include "core/StoreCodes.h"
#include "core/StoreTables.h"

namespace sales_detail_sql {

namespace {

using namespace store_codes;
using store_tables::Name;

// The outer select: every inner column but the tax kind, with the short voucher number.
const QString kOuter = QStringLiteral(
    "Select d.GB, d.JPNO, Right(d.JPNO, 11) As SJPNO, d.MCGB, d.JPGB, d.JPNY, d.ILJA, d.BUYERCD, d.BUYERNM, "
    "d.DEPTNM, d.GUBUN, d.SALEAMT, d.BPAMT, d.MSAMT, d.TOTALAMT, d.GGGAMT, d.TAXAMT, d.IGCASH, d.IGCARD, "
    "d.IGSPG, d.IGJRG, d.IGCP1, d.IGCP2, d.MISUAMT, d.DCAMT, d.CUTAMT, d.DMIGAMT, d.IGAMT, d.IGBANK, d.IGEE, "
    "d.HMSAMT, d.CASHYSJBH, d.TAXBHGB, d.JPSEQ, d.PDCODE, d.SEQNO, d.BARCODE, d.PRODNM, d.DANWE, d.QTY, "
    "d.DANGA1, d.DTOTALAMT "
    "From (%1) d "
    "Order By d.ILJA, d.GB, d.JPNO, d.JPSEQ");

// A voucher header amount on the voucher's first line, 0 on the others.
QString firstLine(const QString& expression, const QString& name)
{
    // The join repeats the header on every line of a voucher, while the builder adds up every row.
    // A voucher of 30,000 with three lines gives 30,000, 0, 0 here; without the Case it would
    // count as 90,000. This relies on each voucher having one line with JPSEQ 1.
    return QStringLiteral("Case When j1.JPSEQ = 1 Then %1 Else 0 End As %2").arg(expression, name);
}

// Both conditions need the voucher header to have the alias a. A JPGB in neither list gives a Null
// GUBUN, yet its amounts go the way of a sale, because the amount columns test only for a return.
const QString kSale = QStringLiteral("a.JPGB In (%1)").arg(SqlLiterals({WholesaleSale, CashSale}));
const QString kReturn = QStringLiteral("a.JPGB In (%1)").arg(SqlLiterals({WholesaleReturn, CashReturn}));

// One row with the balance owed before the period in HMSAMT, or 0 if the customer has none. Dated
// with the first day and marked 11, it sorts ahead of that day's 21, 23 and 31 rows; the builder
// depends on this, since it takes its starting balance from the first row alone.
QString firebirdOpening()
{
    // The outer From only serves to yield a row: First 1 keeps one earlier balance, whichever
    // customer it belongs to, and there is no opening row if the table holds none that early. The
    // Cast gives the parameter a type, which a bare question mark in a select list lacks.
    return QStringLiteral(
               "Select First 1 '11' As GB, '' As JPNO, '' As MCGB, '' As JPGB, '전잔금' As JPNY, "
               "Cast(? As VarChar(10)) As ILJA, '' As TAXGB, '' As BUYERCD, '' As BUYERNM, '' As DEPTNM, '' As GUBUN, "
               "0 As SALEAMT, 0 As BPAMT, 0 As MSAMT, 0 As TOTALAMT, 0 As GGGAMT, 0 As TAXAMT, 0 As IGCASH, "
               "0 As IGCARD, 0 As IGSPG, 0 As IGJRG, 0 As IGCP1, 0 As IGCP2, 0 As MISUAMT, 0 As DCAMT, 0 As CUTAMT, "
               "0 As DMIGAMT, 0 As IGAMT, 0 As IGBANK, 0 As IGEE, "
               "Coalesce((Select j.DIJA From %1 j Where j.BUYERCD = ? And j.JAGB In (%2) "
               "And j.SALEDT = (Select Max(m.SALEDT) From %1 m Where m.BUYERCD = ? And m.JAGB = %3 "
               "And m.SALEDT < ?)), 0) As HMSAMT, "
               "'N' As CASHYSJBH, 'N' As TAXBHGB, 0 As JPSEQ, '' As PDCODE, 0 As SEQNO, '' As BARCODE, "
               "'전잔금' As PRODNM, '' As DANWE, 0 As QTY, 0 As DANGA1, 0 As DTOTALAMT "
               "From %1 Where SALEDT < ?")
        .arg(Name(store_tables::DailyBalances), SqlLiterals({SalesSide, SalesSideOther}), SqlLiterals({SalesSide}));
}

// `given`: the join as first written, which Firebird drives from the period's detail lines of every
// customer (its index on the voucher number) and only then finds the customer's masters. Ours keeps
// the master first (the outer join fixes the order; a voucher without lines is dropped again by the
// NOT NULL test, so the rows are those of the inner join): the customer's index, then the lines.
QString firebirdSales(const QString& kind, const QString& channel, bool given = false)
{
    // Either text ends inside its Where clause, so the tail below can go on with And. Both hold
    // the voucher bounds at the same place, which lets one parameter list serve both forms.
    const QString join = (given ? QStringLiteral("From %1 a Inner Join %2 j1 On j1.JPNO = a.JPNO Where a.JPNO Between ? And ?")
                                : QStringLiteral("From %1 a Left Join %2 j1 On j1.JPNO = a.JPNO "
                                                 "Where j1.JPNO Is Not Null And a.JPNO Between ? And ?"))
                             .arg(Name(store_tables::SaleMaster), Name(store_tables::SaleDetail));
    // A return gives 0 as SALEAMT and BPAMT with its stored sign; any other voucher gives its
    // SALEAMT and the absolute BPAMT. A sale of 50,000 with BPAMT -5,000 thus yields 50,000 and
    // 5,000, and the builder, which subtracts BPAMT, raises the balance by 45,000 before payments.
    return QStringLiteral(
               "Select '%1' As GB, a.JPNO, a.MCGB, a.JPGB, a.JPNY, a.ILJA, a.TAXGB, a.BUYERCD, a.BUYERNM, a.DEPTNM, "
               "Case When %3 Then '' When %2 Then '반품' Else Null End As GUBUN, ")
               .arg(kind, kReturn, kSale)
        + QStringList{firstLine(QStringLiteral("(Case When %1 Then 0 Else a.SALEAMT End)").arg(kReturn), QStringLiteral("SALEAMT")),
                      firstLine(QStringLiteral("(Case When %1 Then a.BPAMT Else Abs(a.BPAMT) End)").arg(kReturn), QStringLiteral("BPAMT")),
                      firstLine(QStringLiteral("a.MSAMT"), QStringLiteral("MSAMT")),
                      firstLine(QStringLiteral("a.TOTALAMT"), QStringLiteral("TOTALAMT")),
                      firstLine(QStringLiteral("a.GGGAMT"), QStringLiteral("GGGAMT")),
                      firstLine(QStringLiteral("a.TAXAMT"), QStringLiteral("TAXAMT")),
                      firstLine(QStringLiteral("a.IGCASH"), QStringLiteral("IGCASH")),
                      firstLine(QStringLiteral("a.IGCARD"), QStringLiteral("IGCARD")),
                      firstLine(QStringLiteral("a.IGSPG"), QStringLiteral("IGSPG")),
                      firstLine(QStringLiteral("a.IGJRG"), QStringLiteral("IGJRG")),
                      firstLine(QStringLiteral("a.IGCP1"), QStringLiteral("IGCP1")),
                      firstLine(QStringLiteral("a.IGCP2"), QStringLiteral("IGCP2")),
                      firstLine(QStringLiteral("a.MISUAMT"), QStringLiteral("MISUAMT")),
                      firstLine(QStringLiteral("a.DCAMT"), QStringLiteral("DCAMT")),
                      firstLine(QStringLiteral("a.CUTAMT"), QStringLiteral("CUTAMT")),
                      firstLine(QStringLiteral("a.DMIGAMT"), QStringLiteral("DMIGAMT")),
                      firstLine(QStringLiteral("(a.IGCASH + a.IGCARD + a.DMIGAMT)"), QStringLiteral("IGAMT"))}
              .join(QStringLiteral(", "))
        + QStringLiteral(
              ", 0 As IGBANK, 0 As IGEE, 0 As HMSAMT, a.CASHYSJBH, a.TAXBHGB, j1.JPSEQ, j1.PDCODE, j1.SEQNO, "
              "j1.BARCODE, j1.PRODNM, j1.DANWE, j1.QTY, j1.DANGA1, j1.TOTALAMT As DTOTALAMT %1 "
              "And a.MCGB = '%2' And a.BUYERCD = ?")
              .arg(join, channel);
}

// Receipts from the customer, one row each, matched to the period through voucher numbers as the
// sales are. SALEAMT and BPAMT are 0, so only the payment and discount columns move the balance.
QString firebirdCollections()
{
    // A note replaces the standard wording: 'A' in BIGO01 reads '(A)', an empty or null one 외상수금.
    // Null needs its own test, since null joined with || stays null. As PRODNM, the text fills the
    // grid's product column.
    const QString words = QStringLiteral(
        "Case When BIGO01 Is Null Or BIGO01 = '' Then '외상수금' Else '(' || BIGO01 || ')' End");
    return QStringLiteral(
               "Select '31' As GB, JPNO, '' As MCGB, 'IGJG' As JPGB, %1 As JPNY, ILJA, '' As TAXGB, BUYERCD, BUYERNM, "
               "DEPTNM, '' As GUBUN, 0 As SALEAMT, 0 As BPAMT, 0 As MSAMT, TOTALAMT, 0 As GGGAMT, 0 As TAXAMT, "
               "IGCASH, IGCARD, 0 As IGSPG, 0 As IGJRG, 0 As IGCP1, 0 As IGCP2, 0 As MISUAMT, DCAMT, CUTAMT, "
               "0 As DMIGAMT, (IGCASH + IGCARD + IGBANK + IGEE) As IGAMT, IGBANK, IGEE, 0 As HMSAMT, CASHYSJBH, "
               "'N' As TAXBHGB, 0 As JPSEQ, '' As PDCODE, 0 As SEQNO, '' As BARCODE, %1 As PRODNM, '' As DANWE, "
               "0 As QTY, 0 As DANGA1, 0 As DTOTALAMT "
               "From %2 Where JPNO Between ? And ? And BUYERCD = ? And IOGB = %3")
        .arg(words, Name(store_tables::Payments), SqlLiterals({Receipt}));
}

// Same columns and same five parameters, in the same order, as firebirdOpening. The N prefix keeps
// the Korean words Unicode instead of passing them through the database's code page.
QString sqlServerOpening()
{
    return QStringLiteral(
               "Select Top 1 '11' As GB, '' As JPNO, '' As MCGB, '' As JPGB, N'전잔금' As JPNY, "
               "Cast(? As VarChar(10)) As ILJA, '' As TAXGB, '' As BUYERCD, '' As BUYERNM, '' As DEPTNM, '' As GUBUN, "
               "0 As SALEAMT, 0 As BPAMT, 0 As MSAMT, 0 As TOTALAMT, 0 As GGGAMT, 0 As TAXAMT, 0 As IGCASH, "
               "0 As IGCARD, 0 As IGSPG, 0 As IGJRG, 0 As IGCP1, 0 As IGCP2, 0 As MISUAMT, 0 As DCAMT, 0 As CUTAMT, "
               "0 As DMIGAMT, 0 As IGAMT, 0 As IGBANK, 0 As IGEE, "
               "Coalesce((Select j.DIJA From %1 j Where j.BuyerCD = ? And j.JAGB In (%2) "
               "And j.JYDate = (Select Max(m.JYDate) From %1 m Where m.BuyerCD = ? And m.JAGB = %3 "
               "And m.JYDate < ?)), 0) As HMSAMT, "
               "'N' As CASHYSJBH, 'N' As TAXBHGB, 0 As JPSEQ, '' As PDCODE, 0 As SEQNO, '' As BARCODE, "
               "N'전잔금' As PRODNM, '' As DANWE, 0 As QTY, 0 As DANGA1, 0 As DTOTALAMT "
               "From %1 Where JYDate < ?")
        .arg(Name(store_tables::DailyBalances), SqlLiterals({SalesSide, SalesSideOther}), SqlLiterals({SalesSide}));
}

} // namespace

// The channel comes first here and the kind second, the reverse of firebirdSales. Both are
// strings, so the compiler accepts a swap, which would test MCGB against 21 and put the channel
// code in GB, where the sort and the builder's voucher key use it.
QString sqlServerSalesPart(const QString& channel, const QString& kind)
{
    // JPSEQ is numbered here, from 1 within each voucher, so lines with SEQ 3, 5, 9 become 1, 2, 3
    // and firstLine finds its line whatever SEQ holds. The inner range spares numbering other
    // periods and cannot split a voucher, as its lines share one JPNO. Columns given as a plain 0
    // keep the union aligned.
    return QStringLiteral(
               "Select '%1' As GB, a.JPNO, a.MCGB, a.JPGB, a.JPNYGRPNM As JPNY, a.MCDate As ILJA, '' As TAXGB, "
               "a.BUYERCD, a.BUYERNM, '' As DEPTNM, "
               "Case When %3 Then '' When %2 Then N'반품' Else Null End As GUBUN, ")
               .arg(kind, kReturn, kSale)
        + QStringList{firstLine(QStringLiteral("(Case When %1 Then 0 Else a.PMAMT End)").arg(kReturn), QStringLiteral("SALEAMT")),
                      firstLine(QStringLiteral("(Case When %1 Then a.BPAMT Else Abs(a.BPAMT) End)").arg(kReturn), QStringLiteral("BPAMT")),
                      firstLine(QStringLiteral("a.MSAMT"), QStringLiteral("MSAMT")),
                      firstLine(QStringLiteral("a.TOTALAMT"), QStringLiteral("TOTALAMT")),
                      QStringLiteral("0 As GGGAMT"),
                      firstLine(QStringLiteral("a.TaxAMT"), QStringLiteral("TAXAMT")),
                      firstLine(QStringLiteral("a.CASHAMT"), QStringLiteral("IGCASH")),
                      firstLine(QStringLiteral("a.CARDAMT"), QStringLiteral("IGCARD")),
                      QStringLiteral("0 As IGSPG"),
                      firstLine(QStringLiteral("a.PointAMT"), QStringLiteral("IGJRG")),
                      QStringLiteral("0 As IGCP1"),
                      QStringLiteral("0 As IGCP2"),
                      firstLine(QStringLiteral("a.MisuAmt"), QStringLiteral("MISUAMT")),
                      firstLine(QStringLiteral("a.DCAMT"), QStringLiteral("DCAMT")),
                      firstLine(QStringLiteral("a.CUTAMT"), QStringLiteral("CUTAMT")),
                      QStringLiteral("0 As DMIGAMT"),
                      firstLine(QStringLiteral("(a.CASHAMT + a.CARDAMT)"), QStringLiteral("IGAMT"))}
              .join(QStringLiteral(", "))
        + QStringLiteral(
              ", 0 As IGBANK, 0 As IGEE, 0 As HMSAMT, 'N' As CASHYSJBH, 'N' As TAXBHGB, j1.JPSEQ, '' As PDCODE, "
              "j1.SEQ As SEQNO, j1.BARCODE, j1.ProductNM As PRODNM, j1.DW As DANWE, j1.QTY, j1.DANGA As DANGA1, "
              "j1.TOTALAMT As DTOTALAMT "
              "From %2 a Inner Join (Select l.JPNO, l.SEQ, l.BARCODE, l.ProductNM, l.DW, l.QTY, l.DANGA, "
              "l.TOTALAMT, Row_Number() Over (Partition By l.JPNO Order By l.SEQ, l.BARCODE) As JPSEQ "
              "From %3 l Where l.JPNO Between ? And ?) j1 On j1.JPNO = a.JPNO "
              "Where a.JPNO Between ? And ? And a.MCGB = '%1' And a.BUYERCD = ?")
              .arg(channel, Name(store_tables::SaleMaster), Name(store_tables::SaleDetail));
}

// Collections are picked by date here, both ends included, not by voucher number. JPNO is empty
// and so is SJPNO; the builder never takes such a row for a later line of a voucher, so two
// collections of one day each get their own balance.
QString sqlServerCollectionPart()
{
    return QStringLiteral(
               "Select '31' As GB, '' As JPNO, '' As MCGB, 'IGJG' As JPGB, N'외상수금' As JPNY, IGDate As ILJA, "
               "'' As TAXGB, BuyerCD As BUYERCD, '' As BUYERNM, '' As DEPTNM, '' As GUBUN, 0 As SALEAMT, 0 As BPAMT, "
               "0 As MSAMT, IGTOTAMT As TOTALAMT, 0 As GGGAMT, 0 As TAXAMT, CASHAMT As IGCASH, CARDAMT As IGCARD, "
               "0 As IGSPG, 0 As IGJRG, 0 As IGCP1, 0 As IGCP2, 0 As MISUAMT, DCAMT, CUTAMT, 0 As DMIGAMT, "
               "(CASHAMT + CARDAMT + BANKAMT + EEAMT) As IGAMT, BANKAMT As IGBANK, EEAMT As IGEE, 0 As HMSAMT, "
               "'N' As CASHYSJBH, 'N' As TAXBHGB, 0 As JPSEQ, '' As PDCODE, 0 As SEQNO, '' As BARCODE, "
               "N'외상수금' As PRODNM, '' As DANWE, 0 As QTY, 0 As DANGA1, 0 As DTOTALAMT "
               "From %1 Where IGDate Between ? And ? And BuyerCD = ?")
        .arg(Name(store_tables::Payments));
}

// The text holds no customer or period, so it is built on the first call and kept for later ones.
QString firebird()
{
    static const QString sql = kOuter.arg(QStringList{firebirdOpening(), firebirdSales(QStringLiteral("21"), QLatin1String(Retail)),
                                                      firebirdSales(QStringLiteral("23"), QLatin1String(Wholesale)),
                                                      firebirdCollections()}
                                              .join(QStringLiteral(" Union All ")));
    return sql;
}

// Columns, rows and question marks agree with firebird(), so firebirdParams serves this text too.
QString firebirdGiven()
{
    static const QString sql = kOuter.arg(QStringList{firebirdOpening(), firebirdSales(QStringLiteral("21"), QLatin1String(Retail), true),
                                                      firebirdSales(QStringLiteral("23"), QLatin1String(Wholesale), true),
                                                      firebirdCollections()}
                                              .join(QStringLiteral(" Union All ")));
    return sql;
}

QString sqlServer()
{
    // Collections carry no number here, so two equal payments on one day are equal rows. A plain
    // Union would keep one of them and leave the balance too high.
    static const QString sql = kOuter.arg(QStringList{sqlServerOpening(), sqlServerSalesPart(QLatin1String(Retail), QStringLiteral("21")),
                                                      sqlServerSalesPart(QLatin1String(Wholesale), QStringLiteral("23")),
                                                      sqlServerCollectionPart()}
                                              .join(QStringLiteral(" Union All ")));
    return sql;
}

// Fourteen values: five for the opening balance, then the two voucher bounds and the customer for
// retail, wholesale and collections in turn.
QVariantList firebirdParams(const QString& customerCode, const QDate& from, const QDate& to)
{
    const QString f = FormatDate(from);
    const VoucherBounds bounds = VoucherNumberBounds(from, to);
    const QString& low = bounds.lower;
    const QString& high = bounds.upper;
    return {f, customerCode, customerCode, f, f, low, high, customerCode, low, high, customerCode, low, high, customerCode};
}

QVariantList sqlServerParams(const QString& customerCode, const QDate& from, const QDate& to)
{
    const QString f = FormatDate(from);
    const VoucherBounds bounds = VoucherNumberBounds(from, to);
    const QString& low = bounds.lower;
    const QString& high = bounds.upper;
    // Eighteen values. Each sales part takes the bounds twice, first for the numbered lines inside
    // the join, then for the headers. The last three hold dates, because collections are matched
    // on IGDate.
    return {f, customerCode, customerCode, f, f,
            low, high, low, high, customerCode,
            low, high, low, high, customerCode,
            f, FormatDate(to), customerCode};
}

// The parts keep their question marks, five in the sales part and three in the collections.
// Wholesale has no entry of its own; it differs from retail only in the GB and MCGB literals.
QStringList sqlServerStatements()
{
    return {sqlServer(), sqlServerSalesPart(QLatin1String(Retail), QStringLiteral("21")), sqlServerCollectionPart()};
}

} // namespace sales_detail_sql
