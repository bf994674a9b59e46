#pragma once

#include "core/AppState.h"
#include "ledger/PartnerLedgerRows.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The partner ledger of the Firebird database, one row per date, fed one source record at a time. A
// record has the 16 positions of the ledger statements (see LedgerSql.h) as texts.
//
//   PartnerLedger ledger(ledger_kind::SalesCustomer);
//   for each record: ledger.add(values);
//   ledger.finish();           // closes the last date
//   ShowPartnerLedger(ledgerGrid, ledger.rows());
//
// SalesCustomer: the first date is row 1. PurchaseSupplier: row 1 is the empty opening row that the
// record step writes; dates start at row 2. Either kind has at least row 1.
// Balances and sums are exact: a record whose sums would leave 64 bits throws AmountOverflow (its
// message names the date) before it changes the rows.
class PartnerLedger
{
public:
    explicit PartnerLedger(LedgerKind ledgerKind);

    void add(const QStringList& record);
    void finish();

    const PartnerLedgerRows& rows() const { return m_ledger; }
    PartnerLedgerRows takeRows() { return std::move(m_ledger); }

    // Running balance after the records seen so far.
    std::int64_t balance() const { return m_balance; }
    int records() const { return m_records; }

private:
    // Sums of one date: bought, returns, net, cash, card, bank, bill, reserve, discount, round-off,
    // payments (amounts Bought to Payments).
    using Sums = std::array<std::int64_t, 11>;

    void addChecked(const QStringList& record, const QString& date);
    void writeSumRow();

    PartnerLedgerRows m_ledger;
    std::int64_t m_balance = 0;
    std::int64_t m_dateOpening = 0;
    QString m_previousDate;
    bool m_pending = false;
    int m_records = 0;
    Sums m_sums{};
};
