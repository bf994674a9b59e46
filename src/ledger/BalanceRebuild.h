#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class AmountLimits;
class GridModel;
class RowView;
class TDM;
struct PartnerBalanceSnapshot;

// Keeps a partner's daily balance rows before a rewrite replaces them; false, with the reason, when
// they could not be kept (the rewrite must not go on then).
using KeepOldRows = std::function<bool(const PartnerBalanceSnapshot& oldRows, QString* error)>;

// One SAL_JAINFO row of the SQL Server layout: the day record of the rebuild. Amounts in 64 bits.
struct DayRecord
{
    // The 28 amounts, in table order after BuyerCD, JYDate, JAGB.
    enum Field {
        JIJA, DIPMAMT, DIMSAMT, DIPMTAX, DIMCCash, DIMCCard, DIMCPoint, DIMCCP1, DIMCCP2, DIMCDC, DIMCCut,
        DIMCJRG, DIMC, DIBPAMT, DIBPTAX, DIBP, DIIGCash, DIIGCard, DIIGCP, DIIGDC, DIIGCUT, DIIGEE, DIIGBank,
        DIIG, DIJA, DIBPDC, DIBPCut, DIBPTOT, FieldCount
    };

    QString BuyerCD;
    QString JYDate;
    QString JAGB;
    std::array<std::int64_t, FieldCount> amounts{};

    std::int64_t& operator[](Field f) { return amounts[static_cast<size_t>(f)]; }
    std::int64_t operator[](Field f) const { return amounts[static_cast<size_t>(f)]; }

    // The 31 column names, in table order (also the header of the record grid).
    static QStringList columnNames();
    // Values in the order of ledger_sql::sqlServerBalanceInsert().
    QVariantList params() const;
    // The record grid row as typed values (see DayRecordColumns), and as the grid shows it.
    GridRow gridRow() const;
    QStringList gridTexts() const;
};

// The record grid: the 31 SAL_JAINFO columns as captions; code, date and side texts, then amounts.
const GridColumns& DayRecordColumns();

// Shows written days in the ledger grid as the record grid: row 1 empty, the days from row 2; the
// widths stay as they are.
void ShowRecordGrid(GridModel& grid, const std::vector<DayRecord>& days);

// The first amount of `day` that its SAL_JAINFO column does not hold, as a message naming the date,
// the column, the amount and the bound; empty when every amount fits.
QString CheckDayColumns(const DayRecord& day, const AmountLimits& limits);

// One row of the rebuild's source query, read by column name.
struct RebuildSourceRow
{
    QString date;
    QString JPGB;
    QString GJGB;
    std::int64_t PMAmt = 0, BPAMT = 0, MSAMT = 0, TotAMT = 0, TaxAMT = 0, TotalAMT = 0, CashAMT = 0, CardAMT = 0,
                 PointAMT = 0, CuponAMT = 0, CuponAMT2 = 0, MisuAMT = 0, DCAMT = 0, CUTAMT = 0, BatelAMT = 0,
                 BEAMT = 0, GSRAMT = 0, IGCashAmt = 0, IGCardAmt = 0, IGBankAmt = 0, IGEEAmt = 0, IGDCAmt = 0,
                 IGCutAmt = 0, IGTotAmt = 0;
};

// Reads source rows by column name, without regard to case; the date column is MCDate for
// SalesCustomer and MIDate for PurchaseSupplier. The positions are looked up once per result. A
// missing column throws DbError (GSRAMT may be missing: suppliers have none, and it is 0 then).
class RebuildSourceReader
{
public:
    explicit RebuildSourceReader(LedgerKind ledgerKind);
    RebuildSourceRow read(const RowView& row);

private:
    LedgerKind m_kind;
    QStringList m_columns;
    std::array<int, 27> m_positions{};
};

// The day-by-day rules of the rebuild, without a database: feed the source rows in date order, and
// every closed day comes out through the callback with its closing balance. The first real date
// closes an empty opening day dated "2001-01-01"; rows whose date does not start with "20" are
// skipped. Sums are exact: one that would leave 64 bits throws AmountOverflow.
class DailyBalanceDays
{
public:
    DailyBalanceDays(const QString& partnerCode, LedgerKind ledgerKind, std::function<void(const DayRecord&)> onDayClosed);

    void add(const RebuildSourceRow& row);
    // Closes the last day; does nothing when no row came at all.
    void finish();

    const DayRecord& current() const { return m_day; }

    // The day rules on their own (also used by the tests).
    static void accumulate(DayRecord& day, const RebuildSourceRow& row, bool sales);
    static std::int64_t closingBalance(const DayRecord& day);

private:
    void closeDay();

    DayRecord m_day;
    QString m_previousDate;
    bool m_sales;
    bool m_sawRow = false;
    std::function<void(const DayRecord&)> m_onDayClosed;
};

struct RebuildResult
{
    bool ok = true;
    int rowsWritten = 0;
    std::int64_t balance = 0;  // DIJA of the last day written
    QString message;           // the failure, for the user; empty when ok
};

// The SQL Server rebuild of one partner's daily balances (SalesCustomer and PurchaseSupplier). It replaces only the
// rows of the kind's side (JAGB; a customer and a supplier may share a code). The delete and all
// inserts run in one transaction on ZCon1, committed once; the source query streams on ZCon. On a
// failing delete, insert or commit, a day whose sums leave 64 bits, or a day with an amount its
// column does not hold (the catalogue's precision and scale), everything is rolled back (the partner
// keeps its old rows) and the failure is returned. A failing source query is rolled back the same way
// and its DbError is thrown on to the caller.
// onDay gets every day as it is queued for writing (the record grid shows them once all are written);
// onBalance gets "현재잔금: " + DIJA after every day; onStatement the insert statement text.
// keepOldRows, when given, gets the side's rows as they stand, read inside the transaction just before
// the delete (so they are exactly the rows it replaces); a failing read (not a lost server, which
// throws) or a false from it rolls back with its reason as the message.
RebuildResult RebuildDailyBalances(TDM& dm, const QString& partnerCode, LedgerKind ledgerKind,
                                   const std::function<void(const DayRecord&)>& onDay,
                                   const std::function<void(const QString&)>& onBalance,
                                   const std::function<void(const QString&)>& onStatement,
                                   const KeepOldRows& keepOldRows = {});
