/*
 * Turns voucher records into grid rows while two 64-bit sums, points earned and points spent,
 * carry the balance from row to row. begin must come first for each member, because it zeroes the
 * sums and the record count that add and finish rely on. finish takes its totals from those same
 * sums, so they agree with the last voucher row.
 */
#include "ledger/MemberLedger.h"

#include "core/Amounts.h"
#include "core/GridModel.h"

namespace {

constexpr int kColumns = 14;
constexpr int kWidths[kColumns] = {80, 150, 200, 70, 70, 70, 70, 70, 70, 70, 70, 70, 50, 130};

// A record that is too short yields empty text for its missing positions instead of an
// out-of-range access.
QString at(const QStringList& record, int pos) { return pos < record.size() ? record.at(pos) : QString(); }

} // namespace

MemberLedger::MemberLedger(GridModel& grid) : m_grid(grid) {}

QStringList MemberLedger::headers()
{
    return {QStringLiteral("일자"),     QStringLiteral("전표번호"),   QStringLiteral("전표내용"),
            QStringLiteral("순매출"),   QStringLiteral("적립포인트"), QStringLiteral("사용포인트"),
            QStringLiteral("남은포인트"), QStringLiteral("현금지불"),   QStringLiteral("카드지불"),
            QStringLiteral("할인"),     QStringLiteral("에누리"),     QStringLiteral("입금총액"),
            QStringLiteral("담당자"),   QStringLiteral("작성일시")};
}

void MemberLedger::begin(bool withHeader)
{
    if (withHeader) {
        m_grid.setColCount(kColumns);
        const QStringList titles = headers();
        for (int c = 0; c < kColumns; ++c) {
            m_grid.setCell(c, 0, titles.at(c));
            m_grid.setColWidth(c, kWidths[c]);
            // Net sales to total received are amounts.
            m_grid.setColAlignment(c, c >= 3 && c <= 11 ? Qt::AlignRight : Qt::AlignLeft);
        }
    }
    m_grid.setRowCount(3);
    // The two rows left standing must not show the previous member's vouchers.
    m_grid.clearRow(1);
    m_grid.clearRow(2);
    m_records = 0;
    m_earned = 0;
    m_spent = 0;
}

void MemberLedger::add(const QStringList& record)
{
    // Exact before the grid changes: points that would leave 64 bits throw AmountOverflow.
    const std::int64_t earned = CheckedAdd(m_earned, AmountToInt(at(record, 4)));
    const std::int64_t spent = CheckedAdd(m_spent, AmountToInt(at(record, 5)));
    // With 500 earned and 200 spent before, a voucher that earns 50 and spends 100 shows 550 - 300
    // = 250.
    const std::int64_t left = CheckedSub(earned, spent);
    // The first voucher cuts the grid back to its header, dropping the two blank rows begin left;
    // later ones just append.
    if (m_records == 0)
        m_grid.setRowCount(1);
    const int row = m_grid.appendRow();
    m_earned = earned;
    m_spent = spent;
    for (int c = 0; c < 3; ++c)
        m_grid.setCell(c, row, at(record, c));
    for (int c = 3; c < 6; ++c)
        m_grid.setCell(c, row, FormatAmount(at(record, c)));
    m_grid.setCell(6, row, FormatAmount(left));
    // Column 6 is computed, so from here the record lags the grid by one: column 7 reads position
    // 6, column 11 position 10.
    for (int c = 7; c < 12; ++c)
        m_grid.setCell(c, row, FormatAmount(at(record, c - 1)));
    m_grid.setCell(12, row, at(record, 11));
    m_grid.setCell(13, row, at(record, 12));
    ++m_records;
}

void MemberLedger::finish()
{
    if (m_records == 0)
        return;
    const int row = m_grid.appendRow();
    m_grid.setCell(4, row, FormatAmount(m_earned));
    m_grid.setCell(5, row, FormatAmount(m_spent));
    m_grid.setCell(6, row, FormatAmount(CheckedSub(m_earned, m_spent)));
}
