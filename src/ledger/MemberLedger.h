#pragma once

#include <QStringList>

#include <cstdint>

class GridModel;

// The member ledger (sgMB): one row per sales voucher of the member with the running point balance,
// then a totals row. Fed one record at a time (13 positions: date, voucher number, description,
// total, points earned, points spent, cash, card, discount, round-off, received total, staff, time).
//
//   MemberLedger ledger(sgMB);
//   ledger.begin(withHeader);  // kind 1: 14 headers and widths; kind 4 leaves them; 3 rows
//   for each record: ledger.add(values);
//   ledger.finish();           // totals row, only when there was a record
class MemberLedger
{
public:
    explicit MemberLedger(GridModel& grid);

    void begin(bool withHeader);
    void add(const QStringList& record);
    void finish();

    int records() const { return m_records; }
    static QStringList headers();

private:
    GridModel& m_grid;
    int m_records = 0;
    std::int64_t m_earned = 0;
    std::int64_t m_spent = 0;
};
