#include "ledger/BalanceRecords.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/StoreTables.h"
#include "ledger/AmountLimits.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"
#include "ledger/RowInUse.h"
#include "ledger/WholeNumber.h"

#include <optional>
#include <vector>

QVariantList BalanceRow::params() const
{
    auto v = [](std::int64_t x) { return QVariant(static_cast<qlonglong>(x)); };
    return {SALEDT, JAGB, BUYERCD, BUYERNM, v(JIJA), v(PMIAMT1), v(BPAMT1), v(IGTOTAMT), v(DCAMT), v(CUTAMT),
            v(DIJA), v(IGCASH), v(IGCARD), v(IGBANK), v(IGEE), v(IGJRG)};
}

namespace {

// The amounts of a balance row: column name, member, and the ledger grid column it is read from.
struct AmountField
{
    const char* name;
    std::int64_t BalanceRow::*member;
    int col;
};
const AmountField kAmountFields[] = {
    {"JIJA", &BalanceRow::JIJA, 2},     {"PMIAMT1", &BalanceRow::PMIAMT1, 3}, {"BPAMT1", &BalanceRow::BPAMT1, 4},
    {"IGTOTAMT", &BalanceRow::IGTOTAMT, 13}, {"DCAMT", &BalanceRow::DCAMT, 11},  {"CUTAMT", &BalanceRow::CUTAMT, 12},
    {"DIJA", &BalanceRow::DIJA, 14},    {"IGCASH", &BalanceRow::IGCASH, 6},   {"IGCARD", &BalanceRow::IGCARD, 7},
    {"IGBANK", &BalanceRow::IGBANK, 8}, {"IGEE", &BalanceRow::IGEE, 9},       {"IGJRG", &BalanceRow::IGJRG, 10},
};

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

// Grid row r read into a balance row; the first cell that is not an amount is reported.
std::optional<BalanceRow> rowFromGrid(const GridModel& grid, int r, const QString& side, const QString& code,
                                      const QString& name, QString& error)
{
    BalanceRow row;
    row.SALEDT = grid.cell(0, r).trimmed();
    row.JAGB = side;
    row.BUYERCD = code;
    row.BUYERNM = name;
    for (const AmountField& f : kAmountFields) {
        const std::optional<std::int64_t> value = WholeNumber(grid.cell(f.col, r));
        if (!value) {
            error = ledger_text::badLedgerCell(r, f.col);
            return std::nullopt;
        }
        row.*f.member = *value;
    }
    return row;
}

} // namespace

BalanceRows BalanceRowsFromLedger(const GridModel& sgMI, int ledgerKind, const QString& partnerCode,
                                  const QString& partnerName, std::int64_t carriedOver)
{
    BalanceRows out;
    const bool supplier = ledgerKind == ledger_kind::PurchaseSupplier;
    const QString side = supplier ? ledger_text::purchaseSide() : ledger_text::salesSide();
    if (!supplier && sgMI.cell(1, 1).trimmed() != ledger_text::balanceAdjustment())
        out.rows.push_back(openingRow(side, partnerCode, partnerName, carriedOver));
    for (int r = 1; r < sgMI.rowCount(); ++r) {
        if (supplier && sgMI.cell(0, r).trimmed().isEmpty()) {
            out.rows.push_back(openingRow(side, partnerCode, partnerName, carriedOver));
            continue;
        }
        std::optional<BalanceRow> row = rowFromGrid(sgMI, r, side, partnerCode, partnerName, out.error);
        if (!row) {
            out.rows.clear();
            return out;
        }
        out.rows.push_back(std::move(*row));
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

RecordResult RecordBalances(TDM& dm, const AppState& state, const GridModel& sgMI, const LedgerStamp& stamp,
                            const QString& txtZan)
{
    const bool partnerKind =
        state.LedgerKind == ledger_kind::SalesCustomer || state.LedgerKind == ledger_kind::PurchaseSupplier;
    const bool knownBackend = state.BackendKind == backend::Firebird || state.BackendKind == backend::SqlServer;
    if (state.PartnerCode.isEmpty() || !partnerKind || !knownBackend)
        return {false, 0, ledger_text::nothingToRecord()};
    // On SQL Server building the ledger already rewrote the rows; the grid is the record view, which
    // must not be read back as a ledger.
    if (state.BackendKind == backend::SqlServer)
        return {false, 0, ledger_text::sqlServerWritesOnBuild()};
    if (!stamp.matches(state.PartnerCode, state.LedgerKind, state.BackendKind))
        return {false, 0, ledger_text::staleLedger()};
    const std::optional<std::int64_t> carriedOver = WholeNumber(txtZan);
    if (!carriedOver && !WholeNumberBeyond64Bits(txtZan))
        return {false, 0, ledger_text::badCarriedOver(txtZan)};

    // Every amount is checked against its column before anything is written: one that does not fit
    // would be stored wrapped, not refused.
    const AmountLimits limits = balanceLimits(dm);
    if (!carriedOver || !limits.fits(kOpeningColumn, *carriedOver))
        return {false, 0, ledger_text::carriedOverBeyondColumn(txtZan, limits.of(kOpeningColumn))};

    const BalanceRows rows = BalanceRowsFromLedger(sgMI, state.LedgerKind, state.PartnerCode, state.PartnerName, *carriedOver);
    if (!rows.ok())
        return {false, 0, rows.error};
    if (const QString beyond = CheckBalanceColumns(rows.rows, limits); !beyond.isEmpty())
        return {false, 0, ledger_text::recordFailed(beyond)};

    try {
        DbTransaction transaction(dm, DbLink::IB_Connection1);
        dm.execute(DbLink::IB_Connection1, ledger_sql::firebirdBalanceDelete(state.LedgerKind), {state.PartnerCode});
        // One prepared insert for all rows: a prepare per row costs more than the insert itself.
        std::vector<QVariantList> values;
        values.reserve(rows.rows.size());
        for (const BalanceRow& row : rows.rows)
            values.push_back(row.params());
        dm.executeMany(DbLink::IB_Connection1, ledger_sql::firebirdBalanceInsert(), values);
        transaction.commit();
    } catch (const DbError& e) {
        if (IsRowInUseError(e.message()))
            return {false, 0, ledger_text::rowsInUse()};
        return {false, 0, ledger_text::recordFailed(e.message())};
    } catch (const std::exception& e) {
        return {false, 0, ledger_text::recordFailed(QString::fromStdString(e.what()))};
    }
    return {true, static_cast<int>(rows.rows.size()), ledger_text::recorded(static_cast<int>(rows.rows.size()))};
}
