#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class GridModel;
class TDM;

// The member ledger: one row per sales voucher of the member with the running point balance, then a
// totals row. Fed one record at a time (13 positions: date, voucher number, description, total,
// points earned, points spent, cash, card, discount, round-off, received total, staff, time).
//
//   MemberLedger ledger;
//   for each record: ledger.add(values);
//   ledger.finish();           // totals row, only when there was a record
//   ShowMemberLedger(memberGrid, ledger.rows(), withHeader);
class MemberLedger
{
public:
    void add(const QStringList& record);
    void finish();

    // Typed rows in the order of MemberLedgerColumns(): the vouchers, then the totals row.
    const std::vector<GridRow>& rows() const { return m_rows; }
    int records() const { return m_records; }
    static QStringList headers();

private:
    std::vector<GridRow> m_rows;
    int m_records = 0;
    std::int64_t m_earned = 0;
    std::int64_t m_spent = 0;
};

// The member ledger's 14 columns: captions, widths, texts and amounts.
const GridColumns& MemberLedgerColumns();

// Shows the rows in the member grid from row 1; with withHeader (kind 1) its captions and widths
// first (kind 4 leaves the header alone). Without rows, two empty rows stay.
void ShowMemberLedger(GridModel& grid, const std::vector<GridRow>& rows, bool withHeader);

// A member's ledger read from the database (the member's vouchers) and shown in the member grid,
// with the header when withHeader. A failing query throws (DbError, or ConversionError for a value
// that is not an amount) and leaves a partial grid.
void BuildMemberLedger(TDM& dm, BackendKind backend, const QString& memberCode, bool withHeader, GridModel& memberGrid);
