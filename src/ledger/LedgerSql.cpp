/*
 * Builds the SQL text and the bound-value lists with which the ledger code reads a partner's
 * vouchers and payments, reads, deletes and inserts its daily balance rows, and asks the catalogue
 * for column types. Nothing here runs a statement: a caller prepares the returned text and binds
 * the values in placeholder order. Firebird and SQL Server have separate functions because their
 * column names differ, while the small helpers for side conditions and balance rows serve both.
 * Texts held in function-local statics are built on the first call and use this file's constants,
 * so they must not be requested from another file's static initialiser.
 */
#include "ledger/LedgerSql.h"

#include "core/AppState.h"
#include "core/StoreTables.h"
#include "ledger/LedgerTexts.h"

namespace ledger_sql {

namespace {

// Column names pass through here as well as table names; both go into the text as they are, since
// an identifier cannot be a "?" value.
QString table(const char* name) { return QString::fromLatin1(name); }

// Firebird takes the description constants as bound values; a bare "?" in a select list has no type
// there, so it is cast, with the character set of the connection so that its code page 949 bytes
// pass like the stored ones.
const QString kFirebirdTextParam = QStringLiteral("CAST(? AS VARCHAR(20) CHARACTER SET ISO8859_1)");

// "JAGB In ('MC', 'CA')": the balance rows of a ledger kind's side. The codes are fixed ASCII
// constants of the store product, written into the text so that every statement of a kind is one
// prepared text.
QString sideCondition(LedgerKind ledgerKind)
{
    // Any kind other than SalesCustomer takes the purchase codes, so a caller has to settle the
    // kind before asking for a side.
    const QStringList sides =
        ledgerKind == ledger_kind::SalesCustomer ? ledger_text::salesSides() : ledger_text::purchaseSides();
    // An In list needs each code quoted by itself: MC and CA become 'MC', 'CA' and are joined with
    // a comma.
    QStringList quoted;
    for (const QString& side : sides)
        quoted << QLatin1Char('\'') + side + QLatin1Char('\'');
    return QStringLiteral("JAGB In (%1)").arg(quoted.join(QStringLiteral(", ")));
}

// The same rows read instead of deleted.
QString balanceRows(const char* columns, const char* codeColumn, LedgerKind ledgerKind)
{
    // The Where clause has to stay the same as in balanceDelete: rows are read to be kept or
    // compared before a rewrite, and a wider delete would remove rows nobody had read.
    return QStringLiteral("Select %1 From %2 Where %3 = ? And %4")
        .arg(QString::fromLatin1(columns), table(store_tables::DailyBalances), table(codeColumn), sideCondition(ledgerKind));
}

} // namespace

// Union All, not Union: two vouchers of one date with the same amounts are two vouchers, and a
// duplicate-removing union would drop one of them from the balance.
QString firebirdSupplierLedger()
{
    // Both branches must give the same 16 positions, so an amount one table lacks is filled with
    // 0: purchases have 0 for IGBANK and IGEE, payments have 0 for the three purchase amounts and
    // IGJRG. Payments have no JPNY here, so the bound description takes that last position.
    static const QString sql =
        QStringLiteral("Select ILJA, BUYERCD, BUYERNM, DEPTNM, MIAMT, BPAMT, TOTALAMT As TOTAL, IGCASH, IGCARD, "
                       "0 As IGBANK, 0 As IGEE, IGJRG, DCAMT, CUTAMT, 0 As IGTOTALAMT, JPNY "
                       "From %1 Where BUYERCD = ? "
                       "Union All "
                       "Select ILJA, BUYERCD, BUYERNM, DEPTNM, 0, 0, 0, IGCASH, IGCARD, IGBANK, IGEE, 0, DCAMT, CUTAMT, "
                       "TOTALAMT, %3 "
                       "From %2 Where BUYERCD = ? "
                       "Order By 1")
            .arg(table(store_tables::PurchaseMaster), table(store_tables::Payments), kFirebirdTextParam);
    return sql;
}

// The description sits in the second branch's select list, ahead of that branch's Where, so it is
// bound between the two partner codes.
QVariantList firebirdSupplierLedgerParams(const QString& partnerCode)
{
    return {partnerCode, ledger_text::supplierPayment(), partnerCode};
}

QString firebirdCustomerLedger()
{
    // Three branches share the 16 positions. The sales branch adds up IGTOTALAMT itself, with
    // COALESCE because one NULL part would make the whole sum NULL. The third branch picks balance
    // rows that have no amounts but whose DIJA differs from JIJA, and carries DIJA as text in the
    // DEPTNM position; a NULL in a compared column leaves the row out. Sorting is by position
    // because the branches name their date differently, ILJA and SALEDT.
    static const QString sql =
        QStringLiteral("Select ILJA, BUYERCD, BUYERNM, DEPTNM, SALEAMT, BPAMT, TOTALAMT As TOTAL, IGCASH, IGCARD, "
                       "0 As IGBANK, 0 As IGEE, IGJRG, DCAMT, CUTAMT, "
                       "(COALESCE(IGCASH, 0) + COALESCE(IGCARD, 0) + COALESCE(IGJRG, 0) + COALESCE(DCAMT, 0) "
                       "+ COALESCE(CUTAMT, 0)) As IGTOTALAMT, JPNY "
                       "From %1 Where BUYERCD = ? "
                       "Union All "
                       "Select ILJA, BUYERCD, BUYERNM, DEPTNM, 0, 0, 0, IGCASH, IGCARD, IGBANK, IGEE, 0, DCAMT, CUTAMT, "
                       "TOTALAMT, %4 "
                       "From %2 Where BUYERCD = ? "
                       "Union All "
                       "Select SALEDT, BUYERCD, BUYERNM, CAST(DIJA As VARCHAR(30) CHARACTER SET ISO8859_1), PMIAMT1, BPAMT1, 0, "
                       "IGCASH, IGCARD, 0, 0, IGJRG, DCAMT, CUTAMT, IGTOTAMT, %4 "
                       "From %3 Where BUYERCD = ? And %5 And PMIAMT1 = 0 And BPAMT1 = 0 And IGTOTAMT = 0 And DIJA <> JIJA "
                       "Order By 1")
            .arg(table(store_tables::SaleMaster), table(store_tables::Payments), table(store_tables::DailyBalances),
                 kFirebirdTextParam, sideCondition(ledger_kind::SalesCustomer));
    return sql;
}

QVariantList firebirdCustomerLedgerParams(const QString& partnerCode)
{
    // Five values for three branches: %4 is used twice in the text, and each use is a placeholder
    // of its own, so the receipt text and the adjustment text are bound separately.
    return {partnerCode, ledger_text::customerReceipt(), partnerCode, ledger_text::balanceAdjustment(), partnerCode};
}

namespace {

// The partner's balance rows of the kind's side; codeColumn is spelt as each layout spells it.
QString balanceDelete(const char* codeColumn, LedgerKind ledgerKind)
{
    return QStringLiteral("Delete From %1 Where %2 = ? And %3")
        .arg(table(store_tables::DailyBalances), table(codeColumn), sideCondition(ledgerKind));
}

} // namespace

QString firebirdBalanceDelete(LedgerKind ledgerKind)
{
    // One fixed text per kind, built once; only the partner code changes between runs.
    static const QString supplier = balanceDelete("BUYERCD", ledger_kind::PurchaseSupplier);
    static const QString customer = balanceDelete("BUYERCD", ledger_kind::SalesCustomer);
    return ledgerKind == ledger_kind::SalesCustomer ? customer : supplier;
}

QString firebirdStoredBalances(LedgerKind ledgerKind)
{
    // The order is added here because balanceRows sets none, and the date column has another name
    // in the SQL Server layout.
    return balanceRows("SALEDT, JIJA, DIJA", "BUYERCD", ledgerKind) + QStringLiteral(" Order By SALEDT");
}

// The star takes in every column of the table, so a row can be kept whole without a column list to
// maintain here.
QString firebirdBalanceRows(LedgerKind ledgerKind) { return balanceRows("*", "BUYERCD", ledgerKind); }

QString sqlServerBalanceRows(LedgerKind ledgerKind) { return balanceRows("*", "BuyerCD", ledgerKind); }

QString sqlServerStoredBalances(LedgerKind ledgerKind)
{
    return balanceRows("JYDate, JIJA, DIJA", "BuyerCD", ledgerKind) + QStringLiteral(" Order By JYDate");
}

QString firebirdBalanceInsert()
{
    // The 16 columns and the 16 placeholders match one to one; a column added or moved here must
    // change in the caller's value list too.
    static const QString sql =
        QStringLiteral("Insert Into %1 (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, PMIAMT1, BPAMT1, IGTOTAMT, DCAMT, CUTAMT, "
                       "DIJA, IGCASH, IGCARD, IGBANK, IGEE, IGJRG) "
                       "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(table(store_tables::DailyBalances));
    return sql;
}

namespace {

// Sixteen amounts, matched by zeros(16) in the supplier's payment branch. Adding one here means
// raising both zeros counts, or the union's branches no longer have equally many columns.
const QString kVoucherAmounts = QStringLiteral(
    "PMAmt, BPAMT, MSAMT, TotAMT, TaxAMT, TotalAMT, CashAMT, CardAMT, PointAMT, CuponAMT, CuponAMT2, MisuAMT, "
    "DCAMT, CUTAMT, BatelAMT, BEAMT");
// Seven positions in the same order as kPayments, so that vouchers and payments line up: cash,
// card, bank, EE, DC, cut, total.
const QString kNoPayments = QStringLiteral(
    "0 As IGCashAmt, 0 As IGCardAmt, 0 As IGBankAmt, 0 As IGEEAmt, 0 As IGDCAmt, 0 As IGCutAmt, 0 As IGTotAmt");
const QString kPayments = QStringLiteral("CashAmt, CardAmt, BankAmt, EEAmt, DCAmt, CutAmt, IGTotAmt");

// Gives a comma-separated run of zeros for a select list: zeros(3) is "0, 0, 0", and a count of 0
// gives an empty text.
QString zeros(int count)
{
    QStringList z;
    for (int i = 0; i < count; ++i)
        z << QStringLiteral("0");
    return z.join(QStringLiteral(", "));
}

} // namespace

// Union All for the same reason as the Firebird ledgers: equal vouchers of one date all count.
QString sqlServerRebuildSource(LedgerKind ledgerKind)
{
    // Four leading columns, 16 voucher amounts and 7 payment amounts make 27 positions. Payments
    // have no JPGB or GJGB of their own here, so fixed codes stand in those places.
    static const QString supplier =
        QStringLiteral("Select MIDate, JPGB, BuyerCD, GJGB, %1, %2 From %3 Where BuyerCD = ? "
                       "Union All "
                       "Select IGDate, 'MI', BuyerCD, 'JG', %4, %5 From %6 Where BuyerCD = ? "
                       "Order By 1")
            .arg(kVoucherAmounts, kNoPayments, table(store_tables::PurchaseMaster), zeros(16), kPayments,
                 table(store_tables::Payments));
    // GSRAMT makes this 28 positions, hence zeros(17). The payment amounts therefore start one
    // place later than for a supplier, at position 22 instead of 21, which matters to a reader
    // that goes by position.
    static const QString customer =
        QStringLiteral("Select MCDate, JPGB, BuyerCD, GJGB, %1, GSRAMT, %2 From %3 Where BuyerCD = ? "
                       "Union All "
                       "Select IGDate, 'MC', BuyerCD, 'IG', %4, %5 From %6 Where BuyerCD = ? "
                       "Order By 1")
            .arg(kVoucherAmounts, kNoPayments, table(store_tables::SaleMaster), zeros(17), kPayments,
                 table(store_tables::Payments));
    if (ledgerKind == ledger_kind::PurchaseSupplier)
        return supplier;
    if (ledgerKind == ledger_kind::SalesCustomer)
        return customer;
    return {};
}

// The same code twice, once for each branch of the union; both kinds have two branches.
QVariantList sqlServerRebuildSourceParams(const QString& partnerCode) { return {partnerCode, partnerCode}; }

QString sqlServerBalanceDelete(LedgerKind ledgerKind)
{
    static const QString supplier = balanceDelete("BuyerCD", ledger_kind::PurchaseSupplier);
    static const QString customer = balanceDelete("BuyerCD", ledger_kind::SalesCustomer);
    return ledgerKind == ledger_kind::SalesCustomer ? customer : supplier;
}

QString sqlServerBalanceInsert()
{
    static const QString sql =
        QStringLiteral("Insert Into %1 (BuyerCD, JYDate, JAGB, JIJA, DIPMAMT, DIMSAMT, DIPMTAX, DIMCCash, DIMCCard, "
                       "DIMCPoint, DIMCCP1, DIMCCP2, DIMCDC, DIMCCut, DIMCJRG, DIMC, DIBPAMT, DIBPTAX, DIBP, DIIGCash, "
                       "DIIGCard, DIIGCP, DIIGDC, DIIGCUT, DIIGEE, DIIGBank, DIIG, DIJA, DIBPDC, DIBPCut, DIBPTOT) "
                       "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(table(store_tables::DailyBalances));
    return sql;
}

QString firebirdColumnTypes()
{
    // Names in the RDB$ tables are padded with blanks, hence the Trim. A column's type lives in
    // the RDB$FIELDS row its RDB$FIELD_SOURCE points to, and NOT NULL may be set on the column or
    // on that row, so both flags are tried before 0.
    static const QString sql = QStringLiteral(
        "Select Trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, Coalesce(f.RDB$FIELD_PRECISION, 0), Coalesce(f.RDB$FIELD_SCALE, 0), "
        "Coalesce(f.RDB$CHARACTER_LENGTH, 0), Coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
        "From RDB$RELATION_FIELDS rf Join RDB$FIELDS f On f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "Where rf.RDB$RELATION_NAME = ?");
    return sql;
}

QString sqlServerColumnTypes()
{
    // Gives the same six positions as the Firebird query; IS_NULLABLE is a YES or NO text, so it
    // is turned into the 1 or 0 used there.
    static const QString sql = QStringLiteral(
        "Select COLUMN_NAME, DATA_TYPE, COALESCE(NUMERIC_PRECISION, 0), COALESCE(NUMERIC_SCALE, 0), "
        "COALESCE(CHARACTER_MAXIMUM_LENGTH, 0), CASE WHEN IS_NULLABLE = 'NO' THEN 1 ELSE 0 END "
        "From INFORMATION_SCHEMA.COLUMNS Where TABLE_NAME = ?");
    return sql;
}

QString partnerList(LedgerKind ledgerKind)
{
    if (ledgerKind == ledger_kind::SalesCustomer)
        return QStringLiteral("Select BUYERCD, BUYERNM From %1").arg(table(store_tables::SalesCustomers));
    if (ledgerKind == ledger_kind::PurchaseSupplier)
        return QStringLiteral("Select BUYERCD, BUYERNM From %1").arg(table(store_tables::PurchaseSuppliers));
    return {};
}

QStringList sqlServerStatements()
{
    // The list is kept by hand: a new SQL Server statement is checked only once it is added here.
    // Balance rows and stored balances appear for one kind each, as the other kind's text differs
    // only in the codes of its In list.
    return {sqlServerRebuildSource(ledger_kind::SalesCustomer),
            sqlServerRebuildSource(ledger_kind::PurchaseSupplier),
            sqlServerBalanceDelete(ledger_kind::SalesCustomer),
            sqlServerBalanceDelete(ledger_kind::PurchaseSupplier),
            sqlServerBalanceRows(ledger_kind::SalesCustomer),
            sqlServerStoredBalances(ledger_kind::PurchaseSupplier),
            sqlServerBalanceInsert(),
            sqlServerColumnTypes(),
            partnerList(ledger_kind::SalesCustomer),
            partnerList(ledger_kind::PurchaseSupplier)};
}

} // namespace ledger_sql
