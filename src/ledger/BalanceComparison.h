#pragma once

#include "core/AppState.h"
#include "ledger/BalanceRecords.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TDM;
struct DayRecord;
struct PartnerBalanceSnapshot;

// A day's balance as SAL_JAINFO holds it (Firebird layout): the opening and closing balance.
struct StoredBalance
{
    QString date;
    std::int64_t JIJA = 0;
    std::int64_t DIJA = 0;
};

// One date of the comparison between the stored balances and those about to be written.
struct ComparedDay
{
    enum class State { Same, Different, New, Removed };

    QString date;
    State state = State::Same;
    std::optional<StoredBalance> stored;
    std::optional<StoredBalance> written;
};

struct BalanceComparison
{
    std::vector<ComparedDay> days;  // by date; a date held several times pairs its rows in order
    int firstDifference = -1;       // index of the first day that is not the same; -1 when none
    int same = 0;
    int different = 0;
    int added = 0;
    int removed = 0;

    bool identical() const { return firstDifference < 0; }
    // "같음 120일, 다름 3일, 새로 14일, 지움 2일"
    QString summary() const;
};

// Pairs the stored days with the rows to write by date (text order, as the store keeps dates) and
// tells what writing would change.
BalanceComparison CompareBalances(std::vector<StoredBalance> stored, const std::vector<BalanceRow>& written);
BalanceComparison CompareBalances(std::vector<StoredBalance> stored, std::vector<StoredBalance> written);

// The partner's stored balances of the ledger kind's side, by date: Firebird on IB_Connection1, SQL
// Server on ZCon. Throws DbError.
std::vector<StoredBalance> ReadStoredBalances(TDM& dm, const QString& partnerCode, LedgerKind ledgerKind,
                                              BackendKind backend = BackendKind::Firebird);

// The same balances taken from rows already read: a snapshot of the side's rows (as kept for
// "되돌리기", every column as text) or the day records a rebuild wrote. A snapshot of rows without
// their date, JIJA or DIJA column throws DbError.
std::vector<StoredBalance> StoredBalancesOf(const PartnerBalanceSnapshot& rows, BackendKind backend);
std::vector<StoredBalance> StoredBalancesOf(const std::vector<DayRecord>& written);

// How many days a rewrite changes (different, new and removed days together).
int ChangedDays(const BalanceComparison& comparison);
