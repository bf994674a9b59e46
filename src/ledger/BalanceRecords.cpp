/*
 * Turns a built Firebird partner ledger into daily balance rows and replaces the partner's stored
 * rows with them. PlanRecord does the checks: it refuses an unsuitable selection, a ledger built
 * for something else or an amount its column does not hold, and otherwise returns the finished
 * rows. WriteRecord takes those rows without checking them again and runs the delete and the
 * inserts in one transaction, keeping the old rows in a journal first when it is given one.
 * RecordBalances chains the two without a journal. The table kAmountFields ties column, member and
 * ledger amount together for both the copying and the checking.
 */
#include "ledger/BalanceRecords.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/StoreTables.h"
#include "ledger/AmountLimits.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"
#include "ledger/RowInUse.h"
#include "ledger/WholeNumber.h"

#include <optional>
#include <vector>

QVariantList BalanceRow::params() const
{
    // The cast picks one QVariant constructor on every platform; std::int64_t may be plain long,
    // which would leave the choice ambiguous.
    auto v = [](std::int64_t x) { return QVariant(static_cast<qlonglong>(x)); };
    return {SALEDT, JAGB, BUYERCD, BUYERNM, v(JIJA), v(PMIAMT1), v(BPAMT1), v(IGTOTAMT), v(DCAMT), v(CUTAMT),
            v(DIJA), v(IGCASH), v(IGCARD), v(IGBANK), v(IGEE), v(IGJRG)};
}

namespace {

// The amounts of a balance row: column name, member, and the ledger amount it is taken from.
struct AmountField
{
    const char* name;
    std::int64_t BalanceRow::*member;
    PartnerLedgerRow::Amount from;
};
using A = PartnerLedgerRow::Amount;
// An amount added to BalanceRow needs an entry here, or it stays 0 and goes unchecked, and a place
// in params() as well.
const AmountField kAmountFields[] = {
    {"JIJA", &BalanceRow::JIJA, A::Before},         {"PMIAMT1", &BalanceRow::PMIAMT1, A::Bought},
    {"BPAMT1", &BalanceRow::BPAMT1, A::Returns},    {"IGTOTAMT", &BalanceRow::IGTOTAMT, A::Payments},
    {"DCAMT", &BalanceRow::DCAMT, A::Discount},     {"CUTAMT", &BalanceRow::CUTAMT, A::RoundOff},
    {"DIJA", &BalanceRow::DIJA, A::After},          {"IGCASH", &BalanceRow::IGCASH, A::Cash},
    {"IGCARD", &BalanceRow::IGCARD, A::Card},       {"IGBANK", &BalanceRow::IGBANK, A::Bank},
    {"IGEE", &BalanceRow::IGEE, A::Bill},           {"IGJRG", &BalanceRow::IGJRG, A::Reserve},
};

// Only the closing balance is set; the other amounts keep their 0, so the carried-over sum does
// not count as a purchase or a payment.
BalanceRow openingRow(const QString& side, const QString& code, const QString& name, std::int64_t carriedOver)
{
    BalanceRow row;
    row.SALEDT = ledger_text::openingDate();
    row.JAGB = side;
    row.BUYERCD = code;
    row.BUYERNM = name;
    row.DIJA = carriedOver;
    return row;
}

BalanceRow rowFromLedger(const PartnerLedgerRow& ledgerRow, const QString& side, const QString& code, const QString& name)
{
    BalanceRow row;
    row.SALEDT = ledgerRow.date.trimmed();
    row.JAGB = side;
    row.BUYERCD = code;
    row.BUYERNM = name;
    for (const AmountField& f : kAmountFields)
        row.*f.member = ledgerRow.amount(f.from);
    return row;
}

} // namespace

// A customer ledger of 3 rows without an adjustment in front gives 4 rows, the opening row and the
// 3. With an adjustment in front it gives 3. An empty customer ledger still gives the opening row,
// an empty supplier ledger gives nothing.
std::vector<BalanceRow> BalanceRowsFromLedger(const PartnerLedgerRows& ledger, const QString& partnerCode,
                                              const QString& partnerName, std::int64_t carriedOver)
{
    std::vector<BalanceRow> out;
    out.reserve(ledger.rows.size() + 1);
    const bool supplier = ledger.kind == ledger_kind::PurchaseSupplier;
    const QString side = supplier ? ledger_text::purchaseSide() : ledger_text::salesSide();
    // The emptiness test must come first, as front() on an empty vector is undefined.
    const bool adjustmentFirst =
        !ledger.rows.empty() && ledger.rows.front().description.trimmed() == ledger_text::balanceAdjustment();
    if (!supplier && !adjustmentFirst)
        out.push_back(openingRow(side, partnerCode, partnerName, carriedOver));
    for (const PartnerLedgerRow& row : ledger.rows) {
        // A blank date is replaced by the opening row here, so the amounts of that ledger row are
        // dropped and only carriedOver remains.
        if (supplier && row.date.trimmed().isEmpty())
            out.push_back(openingRow(side, partnerCode, partnerName, carriedOver));
        else
            out.push_back(rowFromLedger(row, side, partnerCode, partnerName));
    }
    return out;
}

namespace {

// The carried-over balance is the opening row's closing balance.
const QString kOpeningColumn = QStringLiteral("DIJA");

AmountLimits balanceLimits(TDM& dm)
{
    return ReadAmountLimits(dm, DbLink::IB_Connection1, QString::fromLatin1(store_tables::DailyBalances));
}

} // namespace

std::int64_t CarriedOverLimit(TDM& dm) { return balanceLimits(dm).of(kOpeningColumn); }

// Goes row by row and, within a row, in the order of kAmountFields; the first misfit ends the
// search, so the user sees one amount at a time.
QString CheckBalanceColumns(const std::vector<BalanceRow>& rows, const AmountLimits& limits)
{
    for (const BalanceRow& row : rows) {
        for (const AmountField& f : kAmountFields) {
            const QString column = QString::fromLatin1(f.name);
            if (!limits.fits(column, row.*f.member))
                return ledger_text::amountBeyondColumn(row.SALEDT, column, row.*f.member, limits.of(column));
        }
    }
    return {};
}

RecordPlan PlanRecord(TDM& dm, const AppState& state, const PartnerLedgerRows& ledger, const LedgerStamp& stamp,
                      const QString& carriedOverText)
{
    const bool partnerKind =
        state.LedgerKind == ledger_kind::SalesCustomer || state.LedgerKind == ledger_kind::PurchaseSupplier;
    const bool knownBackend = state.BackendKind == backend::Firebird || state.BackendKind == backend::SqlServer;
    if (state.PartnerCode.isEmpty() || !partnerKind || !knownBackend)
        return {ledger_text::nothingToRecord(), {}};
    // On SQL Server building the ledger already rewrote the rows; the grid is the record view, which
    // must not be read back as a ledger.
    if (state.BackendKind == backend::SqlServer)
        return {ledger_text::sqlServerWritesOnBuild(), {}};
    // The kind is compared apart from the stamp because the rows take their side from ledger.kind,
    // while the delete in WriteRecord goes by state.LedgerKind. If the two differed, one side
    // would be deleted and the other inserted.
    if (!stamp.matches(state.PartnerCode, state.LedgerKind, state.BackendKind) || ledger.kind != state.LedgerKind)
        return {ledger_text::staleLedger(), {}};
    // WholeNumber gives no value both for text that is no number and for a number beyond 64 bits.
    // Only the first is refused here; the second goes on, so that its message can name the
    // column's bound.
    const std::optional<std::int64_t> carriedOver = WholeNumber(carriedOverText);
    if (!carriedOver && !WholeNumberBeyond64Bits(carriedOverText))
        return {ledger_text::badCarriedOver(carriedOverText), {}};

    try {
        // Every amount is checked against its column before anything is written: one that does not fit
        // would be stored wrapped, not refused.
        const AmountLimits limits = balanceLimits(dm);
        // Testing carriedOver first keeps the dereference from running on an empty optional, both
        // here and in the call below.
        if (!carriedOver || !limits.fits(kOpeningColumn, *carriedOver))
            return {ledger_text::carriedOverBeyondColumn(carriedOverText, limits.of(kOpeningColumn)), {}};
        std::vector<BalanceRow> rows = BalanceRowsFromLedger(ledger, state.PartnerCode, state.PartnerName, *carriedOver);
        if (const QString beyond = CheckBalanceColumns(rows, limits); !beyond.isEmpty())
            return {ledger_text::recordFailed(beyond), {}};
        return {QString(), std::move(rows)};
    } catch (const DbError& e) {
        // A catalogue that cannot be read counts as a refusal: without the bounds no amount can be
        // checked, so no rows are handed out.
        return {ledger_text::recordFailed(e.message()), {}};
    }
}

RecordResult WriteRecord(TDM& dm, const AppState& state, const std::vector<BalanceRow>& rows, UndoJournal* journal)
{
    try {
        // The snapshot is read and filed before the transaction begins. If the read throws, the
        // catch below reports it and the old rows have not been touched.
        if (journal) {
            QString notKept;
            if (!journal->add(SnapshotBalances(dm, DbLink::IB_Connection1, backend::Firebird, state.PartnerCode, state.LedgerKind),
                              &notKept))
                return {false, 0, notKept};
        }
        // Commit is reached only after the delete and all inserts went through, so an exception in
        // between leaves the old rows standing.
        DbTransaction transaction(dm, DbLink::IB_Connection1);
        dm.execute(DbLink::IB_Connection1, ledger_sql::firebirdBalanceDelete(state.LedgerKind), {state.PartnerCode});
        // One prepared insert for all rows: a prepare per row costs more than the insert itself.
        std::vector<QVariantList> values;
        values.reserve(rows.size());
        for (const BalanceRow& row : rows)
            values.push_back(row.params());
        dm.executeMany(DbLink::IB_Connection1, ledger_sql::firebirdBalanceInsert(), values);
        transaction.commit();
    } catch (const DbError& e) {
        // A row lock held elsewhere is told apart by the error's message and gets its own text;
        // other database errors are passed on in their own words.
        if (IsRowInUseError(e.message()))
            return {false, 0, ledger_text::rowsInUse()};
        return {false, 0, ledger_text::recordFailed(e.message())};
    } catch (const std::exception& e) {
        return {false, 0, ledger_text::recordFailed(QString::fromStdString(e.what()))};
    }
    return {true, static_cast<int>(rows.size()), ledger_text::recorded(static_cast<int>(rows.size()))};
}

RecordResult RecordBalances(TDM& dm, const AppState& state, const PartnerLedgerRows& ledger, const LedgerStamp& stamp,
                            const QString& carriedOverText)
{
    RecordPlan plan = PlanRecord(dm, state, ledger, stamp, carriedOverText);
    if (!plan.refusal.isEmpty())
        return {false, 0, plan.refusal};
    return WriteRecord(dm, state, plan.rows, nullptr);
}
