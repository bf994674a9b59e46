/*
 * Turns the sales vouchers of one member into ledger rows and shows them in the member grid.
 * BuildMemberLedger() runs the statement of the chosen backend and feeds each record to add(),
 * which keeps the running point sums; finish() appends the totals and ShowMemberLedger() writes
 * the rows. finish() belongs once after the last add(), because each call appends another totals
 * row.
 */
#include "members/MemberLedger.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/GridBulkFill.h"
#include "members/MemberSql.h"

#include <algorithm>

namespace {

// A record that is too short gives empty text instead of an access past its end.
QString at(const QStringList& record, int pos) { return pos < record.size() ? record.at(pos) : QString(); }

QVariant amount(std::int64_t value) { return QVariant(static_cast<qlonglong>(value)); }

// As the store keeps an amount, rounded for display (halves away from zero).
QVariant shownAmount(const QStringList& record, int pos) { return amount(AmountShown(at(record, pos))); }

} // namespace

QStringList MemberLedger::headers()
{
    QStringList titles;
    for (const GridColumn& column : MemberLedgerColumns())
        titles << column.header;
    return titles;
}

const GridColumns& MemberLedgerColumns()
{
    // The remaining points in column 6 are computed, not read, so record positions 6 to 12 land in
    // columns 7 to 13.
    static const GridColumns columns{
        {QStringLiteral("일자"), 80, CellKind::Code},          {QStringLiteral("전표번호"), 150, CellKind::Code},
        {QStringLiteral("전표내용"), 200, CellKind::Text, {}, true},     {QStringLiteral("순매출"), 70, CellKind::Amount},
        {QStringLiteral("적립포인트"), 70, CellKind::Amount},  {QStringLiteral("사용포인트"), 70, CellKind::Amount},
        {QStringLiteral("남은포인트"), 70, CellKind::Amount},  {QStringLiteral("현금지불"), 70, CellKind::Amount},
        {QStringLiteral("카드지불"), 70, CellKind::Amount},    {QStringLiteral("할인"), 70, CellKind::Amount},
        {QStringLiteral("에누리"), 70, CellKind::Amount},      {QStringLiteral("입금총액"), 70, CellKind::Amount},
        {QStringLiteral("담당자"), 50, CellKind::Text},        {QStringLiteral("작성일시"), 130, CellKind::Code}};
    return columns;
}

void MemberLedger::add(const QStringList& record)
{
    // Exact before anything changes: points that would leave 64 bits throw AmountOverflow.
    const std::int64_t earned = CheckedAdd(m_earned, AmountToInt(at(record, 4)));
    const std::int64_t spent = CheckedAdd(m_spent, AmountToInt(at(record, 5)));
    // The balance follows the order of the calls. After 500 earned and 200 spent, a voucher with
    // 100 earned and 50 spent gives 600 - 250 = 350.
    const std::int64_t left = CheckedSub(earned, spent);
    GridRow row{at(record, 0), at(record, 1), at(record, 2), shownAmount(record, 3), shownAmount(record, 4),
                shownAmount(record, 5), amount(left)};
    for (int pos = 6; pos < 11; ++pos)
        row.push_back(shownAmount(record, pos));
    row.push_back(at(record, 11));
    row.push_back(at(record, 12));
    m_rows.push_back(std::move(row));
    // The sums change only once the row is stored, so a throw further up leaves the ledger as it
    // was.
    m_earned = earned;
    m_spent = spent;
    ++m_records;
}

void MemberLedger::finish()
{
    if (m_records == 0)
        return;
    GridRow totals(MemberLedgerColumns().size());
    totals[4] = amount(m_earned);
    totals[5] = amount(m_spent);
    totals[6] = amount(CheckedSub(m_earned, m_spent));
    m_rows.push_back(std::move(totals));
}

void ShowMemberLedger(GridModel& grid, const std::vector<GridRow>& rows, bool withHeader)
{
    GridBulkFill bulk(grid);
    if (withHeader)
        ApplyColumns(grid, MemberLedgerColumns());
    // The rows of the previous member go; without vouchers two empty rows stay.
    grid.setRowCount(1);
    // Row 0 is the header. Five rows make 1 + 5 = 6; no rows make 1, which is raised to 3.
    grid.setRowCount(std::max<int>(3, 1 + static_cast<int>(rows.size())));
    FillRows(grid, MemberLedgerColumns(), rows, 1);
}

void BuildMemberLedger(TDM& dm, BackendKind backend, const QString& memberCode, bool withHeader, GridModel& memberGrid)
{
    const bool firebird = backend == backend::Firebird;
    MemberLedger ledger;
    const DbLink link = ReadLink(backend);
    const QString sql = firebird ? member_sql::firebirdMemberLedger() : member_sql::sqlServerMemberLedger();
    // Records are gathered in the ledger first; if the query or add() throws, ShowMemberLedger()
    // is not reached.
    dm.forEachRow(link, sql, {memberCode}, [&ledger](const RowView& row) { ledger.add(row.values()); });
    ledger.finish();
    ShowMemberLedger(memberGrid, ledger.rows(), withHeader);
}
