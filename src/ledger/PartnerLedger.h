#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class GridModel;

// The partner ledger of the Firebird database, one grid row per date, fed one source record at a
// time so that a large result streams straight into the grid. A record has the 16 positions of the
// ledger statements (see LedgerSql.h) as texts.
//
//   PartnerLedger ledger(sgMI, ledger_kind::SalesCustomer);
//   ledger.begin();            // headers, row count 2, row 1 emptied
//   for each record: ledger.add(values);
//   ledger.finish();           // closes the last date
//
// Kind 2 (sales customer): the first date is grid row 1. Kind 3 (purchase supplier): row 1 stays
// empty for the opening row that the record step writes; dates start at row 2.
// Balances and sums are exact: a record whose sums would leave 64 bits throws AmountOverflow (its
// message names the date) before it changes the grid.
class PartnerLedger
{
public:
    PartnerLedger(GridModel& grid, int ledgerKind);

    // Headers of the kind (widths for kind 3), 2 rows, row 1 emptied. Leaves at least 31 columns.
    void begin();
    void add(const QStringList& record);
    void finish();

    // Running balance after the records seen so far.
    std::int64_t balance() const { return m_balance; }
    int records() const { return m_records; }

    static QStringList headers(int ledgerKind);

private:
    // Sums of one date: amount, returns, net, cash, card, bank, bill, reserve, discount, round-off,
    // payments (grid columns 3 to 13).
    using Sums = std::array<std::int64_t, 11>;

    void addChecked(const QStringList& record, const QString& date);
    void writeSumRow();

    GridModel& m_grid;
    int m_kind;
    std::int64_t m_balance = 0;
    std::int64_t m_dateOpening = 0;
    QString m_previousDate;
    bool m_pending = false;
    int m_records = 0;
    Sums m_sums{};
};
