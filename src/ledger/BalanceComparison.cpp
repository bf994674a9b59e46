/*
 * Pairs the stored daily balances with new ones by date and classes each pair as same, different,
 * new or removed. The readers and converters bring catalogue rows, undo snapshots and day records
 * into one shape of date, opening and closing balance, and CompareBalances merges two such lists
 * in a single pass. Since dates are compared as text, both lists must spell them in the same form,
 * one that sorts by time.
 */
#include "ledger/BalanceComparison.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/StoreTables.h"
#include "ledger/BalanceRebuild.h"
#include "ledger/BalanceUndo.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"

#include <algorithm>

QString BalanceComparison::summary() const
{
    return ledger_text::compareSummary(same, different, added, removed);
}

// Reduces the new rows to date, opening and closing balance and leaves the comparing to the other
// overload.
BalanceComparison CompareBalances(std::vector<StoredBalance> stored, const std::vector<BalanceRow>& written)
{
    std::vector<StoredBalance> next;
    next.reserve(written.size());
    for (const BalanceRow& row : written)
        next.push_back({row.SALEDT, row.JIJA, row.DIJA});
    return CompareBalances(std::move(stored), std::move(next));
}

// Takes both lists by value because it sorts them; the caller's order is untouched unless it moves
// them in.
BalanceComparison CompareBalances(std::vector<StoredBalance> stored, std::vector<StoredBalance> next)
{
    const auto byDate = [](const StoredBalance& a, const StoredBalance& b) { return a.date < b.date; };
    // Stable: rows of one date keep their order, so the n-th stored row of a date meets the n-th new one.
    std::stable_sort(stored.begin(), stored.end(), byDate);
    std::stable_sort(next.begin(), next.end(), byDate);

    BalanceComparison result;
    result.days.reserve(std::max(stored.size(), next.size()));
    size_t s = 0;
    size_t n = 0;
    // Stored days 1 and 2 against new days 2 and 3 give three results: day 1 Removed, day 2 Same
    // or Different, day 3 New.
    while (s < stored.size() || n < next.size()) {
        ComparedDay day;
        // The end tests come first so that neither list is read past its end. If the new list is
        // used up, the loop condition guarantees a stored row.
        if (n == next.size() || (s < stored.size() && stored[s].date < next[n].date)) {
            day.date = stored[s].date;
            day.stored = stored[s++];
            day.state = ComparedDay::State::Removed;
            ++result.removed;
        } else if (s == stored.size() || next[n].date < stored[s].date) {
            day.date = next[n].date;
            day.written = next[n++];
            day.state = ComparedDay::State::New;
            ++result.added;
        } else {
            day.date = next[n].date;
            day.stored = stored[s++];
            day.written = next[n++];
            // Only the opening and closing balances decide; differences in a day's other amounts
            // do not show here.
            const bool same = day.stored->JIJA == day.written->JIJA && day.stored->DIJA == day.written->DIJA;
            day.state = same ? ComparedDay::State::Same : ComparedDay::State::Different;
            ++(same ? result.same : result.different);
        }
        // Must run before the push_back: the size at this point is the index the day is about to
        // get.
        if (day.state != ComparedDay::State::Same && result.firstDifference < 0)
            result.firstDifference = static_cast<int>(result.days.size());
        result.days.push_back(std::move(day));
    }
    return result;
}

int ChangedDays(const BalanceComparison& comparison)
{
    return comparison.different + comparison.added + comparison.removed;
}

namespace {

// An empty text, as for NULL, counts as zero, so a NULL balance and a stored 0 compare as the
// same.
std::int64_t storedAmount(const QString& text) { return text.isEmpty() ? 0 : AmountShown(text); }

} // namespace

std::vector<StoredBalance> ReadStoredBalances(TDM& dm, const QString& partnerCode, LedgerKind ledgerKind, BackendKind backend)
{
    const bool sqlServer = backend == backend::SqlServer;
    std::vector<StoredBalance> rows;
    // The queries must return date, opening and closing balance in this order, as the fields are
    // read by position.
    dm.forEachRow(ReadLink(backend),
                  sqlServer ? ledger_sql::sqlServerStoredBalances(ledgerKind) : ledger_sql::firebirdStoredBalances(ledgerKind),
                  {partnerCode},
                  [&](const RowView& row) { rows.push_back({row.at(0), storedAmount(row.at(1)), storedAmount(row.at(2))}); });
    return rows;
}

std::vector<StoredBalance> StoredBalancesOf(const PartnerBalanceSnapshot& rows, BackendKind backend)
{
    // A partner without rows has no columns either (they come with the first row).
    if (rows.rows.empty())
        return {};
    // Finds a column by name regardless of case, since spelling differs between databases. A
    // missing one throws, because balances read as zero would pass for real ones in the
    // comparison.
    const auto position = [&](const QString& name) {
        for (qsizetype c = 0; c < rows.columns.size(); ++c)
            if (rows.columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
                return c;
        throw DbError(QStringLiteral("%1: no column %2").arg(QString::fromLatin1(store_tables::DailyBalances), name));
    };
    const qsizetype date = position(backend == backend::SqlServer ? QStringLiteral("JYDate") : QStringLiteral("SALEDT"));
    const qsizetype opening = position(QStringLiteral("JIJA"));
    const qsizetype closing = position(QStringLiteral("DIJA"));
    std::vector<StoredBalance> out;
    out.reserve(rows.rows.size());
    // value() gives an empty text when a row is shorter than the column list, which then counts as
    // zero.
    for (const QStringList& row : rows.rows)
        out.push_back({row.value(date), storedAmount(row.value(opening)), storedAmount(row.value(closing))});
    return out;
}

// Same reduction for day records, whose amounts are already numbers and need no parsing.
std::vector<StoredBalance> StoredBalancesOf(const std::vector<DayRecord>& written)
{
    std::vector<StoredBalance> out;
    out.reserve(written.size());
    for (const DayRecord& day : written)
        out.push_back({day.JYDate, day[DayRecord::JIJA], day[DayRecord::DIJA]});
    return out;
}
