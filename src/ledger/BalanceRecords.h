#pragma once

#include "core/AppState.h"
#include "ledger/LedgerStamp.h"
#include "ledger/PartnerLedgerRows.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <vector>

class AmountLimits;
class UndoJournal;
class TDM;
struct AppState;

// One SAL_JAINFO row of the Firebird layout, as the record step writes it.
struct BalanceRow
{
    QString SALEDT;
    QString JAGB;
    QString BUYERCD;
    QString BUYERNM;
    std::int64_t JIJA = 0;
    std::int64_t PMIAMT1 = 0;
    std::int64_t BPAMT1 = 0;
    std::int64_t IGTOTAMT = 0;
    std::int64_t DCAMT = 0;
    std::int64_t CUTAMT = 0;
    std::int64_t DIJA = 0;
    std::int64_t IGCASH = 0;
    std::int64_t IGCARD = 0;
    std::int64_t IGBANK = 0;
    std::int64_t IGEE = 0;
    std::int64_t IGJRG = 0;

    // Values in the order of ledger_sql::firebirdBalanceInsert().
    QVariantList params() const;
};

// The rows to record from a Firebird partner ledger. PurchaseSupplier: a row with an empty date (row 1) becomes
// the opening row ("2001-01-01", DIJA = carriedOver). SalesCustomer: the opening row comes first unless row
// 1 is a "잔금조정" row; then every ledger row, whatever its date.
std::vector<BalanceRow> BalanceRowsFromLedger(const PartnerLedgerRows& ledger, const QString& partnerCode,
                                              const QString& partnerName, std::int64_t carriedOver);

// The first amount of `rows` that its SAL_JAINFO column does not hold, as a message naming the row's
// date, the column, the amount and the bound; empty when every amount fits.
QString CheckBalanceColumns(const std::vector<BalanceRow>& rows, const AmountLimits& limits);

// What the record step accepts as the carried-over balance (the box "이월잔금"): the bound of the opening row's
// DIJA column of the Firebird SAL_JAINFO, from the catalogue.
std::int64_t CarriedOverLimit(TDM& dm);

struct RecordResult
{
    bool written = false;
    int rows = 0;
    QString message;  // for the user: what was done or why nothing was
};

// What "기록" would write, checked: the rows, or why nothing may be written (the same refusals as
// RecordBalances, before anything is read from SAL_JAINFO).
struct RecordPlan
{
    QString refusal;
    std::vector<BalanceRow> rows;
};
RecordPlan PlanRecord(TDM& dm, const AppState& state, const PartnerLedgerRows& ledger, const LedgerStamp& stamp,
                      const QString& carriedOverText);

// Writes a plan's rows for the current partner as RecordBalances does. With a journal, the rows about
// to be replaced are kept in it first; when that fails nothing is written. Never throws.
RecordResult WriteRecord(TDM& dm, const AppState& state, const std::vector<BalanceRow>& rows, UndoJournal* journal);

// The record step ("기록"): replaces the partner's SAL_JAINFO rows of its own side (the JAGB of its
// ledger kind; a customer and a supplier may share a code) by the ledger built (with the carried-over
// balance applied), the delete and every insert in one transaction on IB_Connection1 (all or
// nothing). carriedOverText is the carried-over balance as the user typed it. Refuses when the ledger
// was not built for the current PartnerCode, LedgerKind and back end, when the carried-over balance is
// not a whole number, when it or any amount to write lies outside what its column holds (the
// catalogue's precision and scale), and on SQL Server (the rebuild wrote the rows when the ledger was
// built). Rows held by another program make it give up after the connection's lock timeout. Never
// throws.
RecordResult RecordBalances(TDM& dm, const AppState& state, const PartnerLedgerRows& ledger, const LedgerStamp& stamp,
                            const QString& carriedOverText);
