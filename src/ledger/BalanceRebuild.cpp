/*
 * Recomputes a partner's daily balances by streaming source rows through a day accumulator and
 * inserting the closed days in batches. Each row is read by cached column positions and added to
 * the open day. A change of date closes that day: its closing balance is computed, the day is
 * checked against the column limits and queued, and the balance opens the next day. Source rows
 * must therefore arrive in date order, and the last day needs an explicit finish. The delete and
 * the inserts share one transaction, so leaving before the commit keeps the old rows.
 */
#include "ledger/BalanceRebuild.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/StoreTables.h"
#include "ledger/AmountLimits.h"
#include "ledger/BalanceUndo.h"
#include "core/GridBulkFill.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"
#include "ledger/RowInUse.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

// ---- day record ----

QStringList DayRecord::columnNames()
{
    // From index 3 on, the names must follow the Field enum: CheckDayColumns pairs name f + 3 with
    // amount f, so JIJA is name 3 and DIBPTOT, field 27, is name 30.
    return {QStringLiteral("BuyerCD"), QStringLiteral("JYDate"),   QStringLiteral("JAGB"),     QStringLiteral("JIJA"),
            QStringLiteral("DIPMAMT"), QStringLiteral("DIMSAMT"),  QStringLiteral("DIPMTAX"),  QStringLiteral("DIMCCash"),
            QStringLiteral("DIMCCard"), QStringLiteral("DIMCPoint"), QStringLiteral("DIMCCP1"), QStringLiteral("DIMCCP2"),
            QStringLiteral("DIMCDC"),  QStringLiteral("DIMCCut"),  QStringLiteral("DIMCJRG"),  QStringLiteral("DIMC"),
            QStringLiteral("DIBPAMT"), QStringLiteral("DIBPTAX"),  QStringLiteral("DIBP"),     QStringLiteral("DIIGCash"),
            QStringLiteral("DIIGCard"), QStringLiteral("DIIGCP"),  QStringLiteral("DIIGDC"),   QStringLiteral("DIIGCUT"),
            QStringLiteral("DIIGEE"),  QStringLiteral("DIIGBank"), QStringLiteral("DIIG"),     QStringLiteral("DIJA"),
            QStringLiteral("DIBPDC"),  QStringLiteral("DIBPCut"),  QStringLiteral("DIBPTOT")};
}

QVariantList DayRecord::params() const
{
    QVariantList values{BuyerCD, JYDate, JAGB};
    for (std::int64_t a : amounts)
        values << QVariant(static_cast<qlonglong>(a));
    return values;
}

GridRow DayRecord::gridRow() const
{
    GridRow row{BuyerCD, JYDate, JAGB};
    row.reserve(3 + amounts.size());
    for (std::int64_t a : amounts)
        row.push_back(QVariant(static_cast<qlonglong>(a)));
    return row;
}

QStringList DayRecord::gridTexts() const
{
    const GridColumns& columns = DayRecordColumns();
    const GridRow row = gridRow();
    QStringList texts;
    for (size_t c = 0; c < row.size(); ++c)
        texts << FormatCell(columns[c].kind, row[c]);
    return texts;
}

const GridColumns& DayRecordColumns()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // later callers.
    static const GridColumns columns = [] {
        GridColumns out;
        const QStringList names = DayRecord::columnNames();
        for (int c = 0; c < names.size(); ++c)
            out.push_back({names.at(c), 64, c >= 3 ? CellKind::Amount : CellKind::Code});
        return out;
    }();
    return columns;
}

void ShowRecordGrid(GridModel& grid, const std::vector<DayRecord>& days)
{
    std::vector<GridRow> rows;
    rows.reserve(days.size());
    for (const DayRecord& day : days)
        rows.push_back(day.gridRow());
    GridBulkFill bulk(grid);
    ApplyHeaders(grid, DayRecordColumns());
    grid.setRowCount(2);
    grid.clearRow(1);
    // Row 1 stays empty, as the record grid has always shown it; the days follow.
    FillRows(grid, DayRecordColumns(), rows, 2);
}

QString CheckDayColumns(const DayRecord& day, const AmountLimits& limits)
{
    static const QStringList names = DayRecord::columnNames();
    for (int f = 0; f < DayRecord::FieldCount; ++f) {
        const QString& column = names.at(f + 3);
        const std::int64_t value = day.amounts[static_cast<size_t>(f)];
        if (!limits.fits(column, value))
            return ledger_text::amountBeyondColumn(day.JYDate, column, value, limits.of(column));
    }
    return {};
}

// ---- source rows ----

namespace {

// Maps a source column to the member it fills. Exactly one of the two member pointers must be set:
// read() takes an entry without `text` as an amount and would otherwise go through a null pointer.
struct SourceField
{
    const char* name;  // empty for the date, whose name depends on the kind
    QString RebuildSourceRow::*text = nullptr;
    std::int64_t RebuildSourceRow::*amount = nullptr;
};

// An entry's index is also its slot in m_positions, so the 27 here and the array size in the
// header must change together.
const SourceField kSourceFields[27] = {
    {"", &RebuildSourceRow::date, nullptr},
    {"JPGB", &RebuildSourceRow::JPGB, nullptr},
    {"GJGB", &RebuildSourceRow::GJGB, nullptr},
    {"PMAmt", nullptr, &RebuildSourceRow::PMAmt},
    {"BPAMT", nullptr, &RebuildSourceRow::BPAMT},
    {"MSAMT", nullptr, &RebuildSourceRow::MSAMT},
    {"TotAMT", nullptr, &RebuildSourceRow::TotAMT},
    {"TaxAMT", nullptr, &RebuildSourceRow::TaxAMT},
    {"TotalAMT", nullptr, &RebuildSourceRow::TotalAMT},
    {"CashAMT", nullptr, &RebuildSourceRow::CashAMT},
    {"CardAMT", nullptr, &RebuildSourceRow::CardAMT},
    {"PointAMT", nullptr, &RebuildSourceRow::PointAMT},
    {"CuponAMT", nullptr, &RebuildSourceRow::CuponAMT},
    {"CuponAMT2", nullptr, &RebuildSourceRow::CuponAMT2},
    {"MisuAMT", nullptr, &RebuildSourceRow::MisuAMT},
    {"DCAMT", nullptr, &RebuildSourceRow::DCAMT},
    {"CUTAMT", nullptr, &RebuildSourceRow::CUTAMT},
    {"BatelAMT", nullptr, &RebuildSourceRow::BatelAMT},
    {"BEAMT", nullptr, &RebuildSourceRow::BEAMT},
    {"GSRAMT", nullptr, &RebuildSourceRow::GSRAMT},
    {"IGCashAmt", nullptr, &RebuildSourceRow::IGCashAmt},
    {"IGCardAmt", nullptr, &RebuildSourceRow::IGCardAmt},
    {"IGBankAmt", nullptr, &RebuildSourceRow::IGBankAmt},
    {"IGEEAmt", nullptr, &RebuildSourceRow::IGEEAmt},
    {"IGDCAmt", nullptr, &RebuildSourceRow::IGDCAmt},
    {"IGCutAmt", nullptr, &RebuildSourceRow::IGCutAmt},
    {"IGTotAmt", nullptr, &RebuildSourceRow::IGTotAmt},
};

} // namespace

RebuildSourceReader::RebuildSourceReader(LedgerKind ledgerKind) : m_kind(ledgerKind) {}

RebuildSourceRow RebuildSourceReader::read(const RowView& row)
{
    // Names are looked up again only when the column list differs from the previous row's; rows of
    // the same result go straight to the stored positions.
    if (m_columns != row.columns()) {
        m_columns = row.columns();
        for (size_t i = 0; i < std::size(kSourceFields); ++i) {
            QString name = QString::fromLatin1(kSourceFields[i].name);
            if (name.isEmpty())
                name = m_kind == ledger_kind::SalesCustomer ? QStringLiteral("MCDate") : QStringLiteral("MIDate");
            const int position = row.column(name);
            if (position < 0 && name != QLatin1String("GSRAMT"))
                throw DbError(ledger_text::sourceColumnMissing(name));
            m_positions[i] = position;
        }
    }
    RebuildSourceRow out;
    for (size_t i = 0; i < std::size(kSourceFields); ++i) {
        const int position = m_positions[i];
        // Only GSRAMT can get here without a position; its member then keeps the initial 0.
        if (position < 0)
            continue;
        const QString& value = row.at(position);
        if (kSourceFields[i].text)
            out.*kSourceFields[i].text = value;
        else
            out.*kSourceFields[i].amount = AmountToInt(value);
    }
    return out;
}

// ---- day rules ----

DailyBalanceDays::DailyBalanceDays(const QString& partnerCode, LedgerKind ledgerKind,
                                   std::function<void(const DayRecord&)> onDayClosed)
    : m_previousDate(ledger_text::openingDate()),
      m_sales(ledgerKind == ledger_kind::SalesCustomer),
      m_onDayClosed(std::move(onDayClosed))
{
    // Code and side are set once and last for every day, because add() clears only the amounts.
    // JYDate stays empty until closeDay() fills it.
    m_day.BuyerCD = partnerCode;
    m_day.JAGB = m_sales ? ledger_text::salesSide() : ledger_text::purchaseSide();
}

// Only these four fields decide the balance; the others are for the record. DIBPTOT counts by its
// absolute value, so returns lower the balance whichever sign their sum has: JIJA 1000, DIMC 500,
// DIBPTOT -200 and DIIG 300 give 1000.
std::int64_t DailyBalanceDays::closingBalance(const DayRecord& d)
{
    return CheckedSub(CheckedSub(CheckedAdd(d[DayRecord::JIJA], d[DayRecord::DIMC]), CheckedAbs(d[DayRecord::DIBPTOT])),
                      d[DayRecord::DIIG]);
}

// Every sum is exact: one that would leave 64 bits throws AmountOverflow, and `day` is then left as it was.
void DailyBalanceDays::accumulate(DayRecord& day, const RebuildSourceRow& r, bool sales)
{
    using F = DayRecord;
    // The sums go into a copy of the amounts, which replaces the day's only when all succeeded.
    std::array<std::int64_t, F::FieldCount> sums = day.amounts;
    auto add = [&sums](F::Field f, std::int64_t v) {
        sums[static_cast<size_t>(f)] = CheckedAdd(sums[static_cast<size_t>(f)], v);
    };
    auto sub = [](std::int64_t a, std::int64_t b) { return CheckedSub(a, b); };
    auto abs = [](std::int64_t a) { return CheckedAbs(a); };
    const QString kind = r.JPGB.trimmed();
    // A row of any other kind adds nothing here, yet its date has already closed the previous day
    // in add(), so a day can be written with no movement.
    const bool voucher = kind == QLatin1String("MI") || kind == QLatin1String("MC");
    const bool returned = kind == QLatin1String("BP");
    if (voucher) {
        // A sales voucher whose TotalAMT is 0 records PMAmt here in place of TotAMT.
        add(F::DIPMAMT, (sales && r.TotalAMT == 0) ? r.PMAmt : r.TotAMT);
        add(F::DIMSAMT, r.MSAMT);
        add(F::DIPMTAX, r.TaxAMT);
        add(F::DIMCCash, r.CashAMT);
        add(F::DIMCCard, r.CardAMT);
        add(F::DIMCPoint, r.PointAMT);
        add(F::DIMCCP1, r.CuponAMT);
        add(F::DIMCCP2, r.CuponAMT2);
        add(F::DIMCDC, r.DCAMT);
        add(F::DIMCCut, r.CUTAMT);
        // DIMC is the amount a voucher adds to the balance. Purchases take TotalAMT less DCAMT and
        // CUTAMT: 1000, 50 and 10 add 940. Sales go by BatelAMT, and the order of the tests
        // matters: a negative one is added as it stands even when TotalAMT is 0, and only then
        // does a zero in either amount end the choice.
        if (!sales) {
            add(F::DIMC, sub(sub(r.TotalAMT, r.DCAMT), r.CUTAMT));
        } else if (r.BatelAMT < 0) {
            add(F::DIMC, r.BatelAMT);
        } else if (r.BatelAMT == 0 || r.TotalAMT == 0) {
            // nothing
        } else if (r.MisuAMT != 0) {
            // With MisuAMT set, the full TotalAMT counts; DCAMT and CUTAMT are not taken off as
            // they are in the branches below.
            add(F::DIMC, r.TotalAMT);
        } else {
            // GJGB picks the starting amount: with PMAmt 1200, TotalAMT 1000, DCAMT 50 and CUTAMT
            // 0, YS or IG adds 950 and any other value adds 1150.
            const QString gj = r.GJGB.trimmed();
            if (gj != QLatin1String("YS") && gj != QLatin1String("IG"))
                add(F::DIMC, sub(sub(r.PMAmt, r.DCAMT), r.CUTAMT));
            else
                add(F::DIMC, sub(sub(r.TotalAMT, r.DCAMT), r.CUTAMT));
        }
        add(F::DIIGCash, sales ? CheckedAdd(r.IGCashAmt, r.CashAMT) : CheckedAdd(r.IGCashAmt, r.BEAMT));
        add(F::DIIGCard, sales ? CheckedAdd(r.IGCardAmt, r.CardAMT) : r.IGCardAmt);
        add(F::DIIGDC, r.IGDCAmt);
        add(F::DIIGCUT, r.IGCutAmt);
        add(F::DIIGEE, r.IGEEAmt);
        add(F::DIIGBank, r.IGBankAmt);
        // This total enters the closing balance, not the split into cash, card and bank above, so
        // the two are summed independently. BEAMT 300, IGTotAmt 200 and GSRAMT 50 give 450 for
        // sales and 500 for purchases, which leave GSRAMT out.
        add(F::DIIG, sales ? sub(CheckedAdd(r.BEAMT, r.IGTotAmt), r.GSRAMT) : CheckedAdd(r.IGTotAmt, r.BEAMT));
    } else if (returned) {
        // A return without a total raises the balance by its deductions and leaves DIBPTOT alone:
        // DCAMT -30 and CUTAMT 5 add 35 to DIMC.
        if (r.TotalAMT == 0)
            add(F::DIMC, CheckedAdd(abs(r.DCAMT), abs(r.CUTAMT)));
        add(F::DIBPAMT, abs(r.TotAMT));
        add(F::DIBPTAX, abs(r.TaxAMT));
        add(F::DIBP, r.TotalAMT);
        add(F::DIBPDC, abs(r.DCAMT));
        add(F::DIBPCut, abs(r.CUTAMT));
        if (r.TotalAMT != 0) {
            // DIBPTOT is what carries a return into closingBalance(); DIBP is not used there. For
            // sales, BatelAMT -200 is added when BEAMT is 0, but with BEAMT 50 nothing is added.
            if (!sales)
                add(F::DIBPTOT, sub(sub(r.TotalAMT, abs(r.DCAMT)), abs(r.CUTAMT)));
            else if (!(r.BatelAMT < 0 && r.BEAMT != 0))
                add(F::DIBPTOT, r.BatelAMT);
        }
    }
    day.amounts = sums;
}

void DailyBalanceDays::add(const RebuildSourceRow& row)
{
    // Set before the date filter, so a result made up only of skipped rows still writes the
    // opening day in finish().
    m_sawRow = true;
    if (!row.date.startsWith(QLatin1String("20")))
        return;
    // Dates are compared as text and only with the open day. A date that returns after another one
    // would start a second record for the same day, hence the need for ordered rows. A first row
    // dated as the opening day joins that day and closes nothing.
    if (row.date != m_previousDate) {
        closeDay();
        // Taken after closeDay() has computed DIJA and before the fill wipes it: a day closed at
        // 700 opens the next one with JIJA 700.
        const std::int64_t carried = m_day[DayRecord::DIJA];
        m_day.amounts.fill(0);
        m_day[DayRecord::JIJA] = carried;
        m_previousDate = row.date;
    }
    try {
        accumulate(m_day, row, m_sales);
    } catch (const AmountOverflow&) {
        // Thrown again with a message that names the date of the failing row.
        throw AmountOverflow(ledger_text::sumTooLarge(row.date));
    }
}

void DailyBalanceDays::finish()
{
    // No later date comes to close the last day. Call this once, since a second call would hand
    // the same day to the callback again.
    if (m_sawRow)
        closeDay();
}

void DailyBalanceDays::closeDay()
{
    try {
        m_day[DayRecord::DIJA] = closingBalance(m_day);
    } catch (const AmountOverflow&) {
        throw AmountOverflow(ledger_text::sumTooLarge(m_previousDate));
    }
    // m_previousDate still names the day being closed; add() moves it on only after this returns.
    m_day.JYDate = m_previousDate;
    if (m_onDayClosed)
        m_onDayClosed(m_day);
}

// ---- the rebuild against the database ----

namespace {

// A day the rebuild must not write (a sum beyond 64 bits, an amount its column does not hold); the
// message is for the user. Thrown to end the rebuild, which then rolls back.
class RefusedDay : public std::runtime_error
{
public:
    explicit RefusedDay(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

// Days written per prepared insert: a prepare per row costs more than the insert itself, and a
// bounded batch keeps memory flat however many days a partner has. The whole rebuild is one
// transaction, so when a batch is sent does not change what is committed.
constexpr size_t kInsertBatch = 256;

} // namespace

RebuildResult RebuildDailyBalances(TDM& dm, const QString& partnerCode, LedgerKind ledgerKind,
                                   const std::function<void(const DayRecord&)>& onDay,
                                   const std::function<void(const QString&)>& onBalance,
                                   const std::function<void(const QString&)>& onStatement,
                                   const KeepOldRows& keepOldRows)
{
    RebuildResult result;

    const QString insert = ledger_sql::sqlServerBalanceInsert();
    // Read before the transaction: each day is checked against its columns before it is queued.
    const AmountLimits limits = ReadAmountLimits(dm, ReadLink(backend::SqlServer), QString::fromLatin1(store_tables::DailyBalances));
    bool writing = false;  // tells a failing write from a failing source query
    try {
        DbTransaction transaction(dm, WriteLink(backend::SqlServer));
        if (keepOldRows) {
            PartnerBalanceSnapshot oldRows;
            try {
                // Read on the link that holds the transaction, ahead of the delete, so the
                // snapshot belongs to the same unit of work.
                oldRows = SnapshotBalances(dm, WriteLink(backend::SqlServer), backend::SqlServer, partnerCode, ledgerKind);
            } catch (const DbError& e) {
                // A lost connection goes to the outer handler, which throws it on to the caller;
                // other read errors become a returned refusal.
                if (e.connectionGone())
                    throw;
                result.ok = false;
                result.message = e.message();
                return result;
            }
            if (QString notKept; !keepOldRows(oldRows, &notKept)) {
                result.ok = false;
                result.message = notKept;
                return result;
            }
        }
        // When the call throws, the line that resets the flag is skipped, so the handler at the
        // end still sees true. Each write needs this pair around it.
        writing = true;
        dm.execute(WriteLink(backend::SqlServer), ledger_sql::sqlServerBalanceDelete(ledgerKind), {partnerCode});
        writing = false;

        std::vector<QVariantList> pending;
        pending.reserve(kInsertBatch);
        // Sends the queued days and empties the queue for the next batch: 300 days go out as 256
        // from the callback and 44 from the call after the loop.
        auto flush = [&] {
            writing = true;
            dm.executeMany(WriteLink(backend::SqlServer), insert, pending);
            writing = false;
            pending.clear();
        };
        DailyBalanceDays days(partnerCode, ledgerKind, [&](const DayRecord& day) {
            // The check comes before queueing, so a day that does not fit never reaches an insert.
            // Earlier batches may already have been sent; the rollback undoes them.
            if (const QString beyond = CheckDayColumns(day, limits); !beyond.isEmpty())
                throw RefusedDay(beyond);
            result.balance = day[DayRecord::DIJA];
            if (onBalance)
                onBalance(ledger_text::currentBalance(FormatAmount(day[DayRecord::DIJA])));
            // Relies on rowsWritten being raised further down, so the statement is reported once,
            // with the first day.
            if (result.rowsWritten == 0 && onStatement)
                onStatement(insert);
            pending.push_back(day.params());
            if (pending.size() == kInsertBatch)
                flush();
            // Counts days queued, not yet committed; the handlers below set it back to 0 because a
            // rollback leaves none of them.
            ++result.rowsWritten;
            if (onDay)
                onDay(day);
        });
        RebuildSourceReader reader(ledgerKind);
        try {
            // The callback can flush a batch on the write link in the middle of this loop, while
            // the result on the read link is still being read.
            dm.forEachRow(ReadLink(backend::SqlServer), ledger_sql::sqlServerRebuildSource(ledgerKind),
                          ledger_sql::sqlServerRebuildSourceParams(partnerCode),
                          [&](const RowView& row) { days.add(reader.read(row)); });
            // Inside the try, because closing the last day can overflow as well.
            days.finish();
        } catch (const AmountOverflow& e) {
            // An overflow arises while `writing` is false. As a RefusedDay it ends as a returned
            // message; left as it is, it would not be reported as a refused day.
            throw RefusedDay(e.message());
        }
        flush();

        writing = true;
        // Counted as a write, so a failing commit is returned in the result like a failing insert,
        // unless the connection is gone.
        transaction.commit();
        writing = false;
    } catch (const RefusedDay& e) {
        // Rolled back by the transaction guard, as below.
        result.ok = false;
        result.rowsWritten = 0;
        result.message = ledger_text::rebuildFailed(e.message());
    } catch (const std::exception& e) {
        // Rolled back by the transaction guard: the partner keeps its old rows.
        const auto* dbError = dynamic_cast<const DbError*>(&e);
        // DbError carries its text as a QString; other exceptions offer only what().
        const QString message = dbError ? dbError->message() : QString::fromStdString(e.what());
        // A lost server is no refused write: the caller must stop and say so, whatever was running.
        if (!writing || (dbError && dbError->connectionGone()))
            throw;
        result.ok = false;
        result.rowsWritten = 0;
        result.message = IsRowInUseError(message) ? ledger_text::rebuildRowsInUse() : ledger_text::rebuildFailed(message);
    }
    return result;
}
