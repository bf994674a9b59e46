/*
 * Looks up members and lists them with their point values in the member grid. FindMembers() only
 * returns the query's result, while ListAllMembers() writes straight into the grid as rows arrive,
 * adds up the three point columns and closes with a totals row. Whole point values take a short
 * path through wholePoints(); the rest go through AmountToInt() for the sum and pointText() for
 * the cell.
 */
#include "members/MemberSearch.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/GridBulkFill.h"
#include "core/GridModel.h"

#include <array>
#include <cstdint>

namespace {

// Positions 0 to 3 of a listed member are texts and 4 to 6 are points. Record and grid columns
// share these positions, so one index serves both.
constexpr int kFirstPoint = 4;
constexpr int kPoints = 3;

bool firebird(BackendKind backend) { return backend == backend::Firebird; }

// Point values come as the database prints its NUMERIC columns ("1000.00").
QString pointText(const QString& stored)
{
    // "1000.00" becomes "1000", while "12.50" stays as it is.
    return stored.endsWith(QLatin1String(".00")) ? stored.left(stored.size() - 3) : stored;
}

// A point value that is a whole number as the store prints it ("1000.00", "1000"), read without the
// text round trips of the general path. What this declines (a fraction, leading zeros, "-0", very
// large values) the general path writes as before.
bool wholePoints(const QString& stored, std::int64_t& value)
{
    qsizetype end = stored.size();
    if (stored.endsWith(QLatin1String(".00")))
        end -= 3;
    qsizetype at = 0;
    // The test of end protects stored[0] when the text is empty. A bare ".00" also ends up with no
    // digits and is declined below.
    const bool negative = end > 0 && stored[0] == QLatin1Char('-');
    if (negative)
        ++at;
    const qsizetype digits = end - at;
    // 13 digits stay below 2^45: a double the grid keeps in its 8 bytes, as it keeps the parsed text.
    if (digits < 1 || digits > 13 || (digits > 1 && stored[at] == QLatin1Char('0')))
        return false;
    // For "-1000.00" end is 5 and at starts at 1, so the four digits build 1000 and the sign is
    // applied last. The limit of 13 digits rules out an overflow.
    std::int64_t n = 0;
    for (; at < end; ++at) {
        const char16_t ch = stored[at].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        n = n * 10 + (ch - u'0');
    }
    // An integer cannot keep the sign of "-0", so the text is left to the general path.
    if (negative && n == 0)
        return false;
    value = negative ? -n : n;
    return true;
}

} // namespace

QueryResult FindMembers(TDM& dm, BackendKind backend, member_sql::Match match, const QString& value)
{
    const QString sql = firebird(backend) ? member_sql::firebirdMembers(match) : member_sql::sqlServerMembers(match);
    return dm.query(ReadLink(backend), sql, {value});
}

const GridColumns& MemberListColumns()
{
    static const GridColumns columns{
        {QStringLiteral("회원코드"), 66, CellKind::Code},   {QStringLiteral("회원명"), 200, CellKind::Text, {}, true},
        {QStringLiteral("집전화"), 54, CellKind::Code},     {QStringLiteral("핸드폰"), 54, CellKind::Code},
        // Grouped as the totals below them are.
        {QStringLiteral("적립금"), 78, CellKind::GroupedNumber},   {QStringLiteral("사용적립금"), 78, CellKind::GroupedNumber},
        {QStringLiteral("남은적립금"), 78, CellKind::GroupedNumber}};
    return columns;
}

const GridColumns& MemberGridDesignColumns()
{
    static const GridColumns columns{
        {QStringLiteral("회원코드"), 66, CellKind::Code},   {QStringLiteral("회원명"), 54, CellKind::Text},
        {QStringLiteral("집전화"), 54, CellKind::Code},     {QStringLiteral("핸드폰"), 54, CellKind::Code},
        {QStringLiteral("전체적립금"), 78, CellKind::GroupedNumber}, {QStringLiteral("사용적립금"), 78, CellKind::GroupedNumber},
        {QStringLiteral("가용적립금"), 78, CellKind::GroupedNumber}};
    return columns;
}

int ListAllMembers(TDM& dm, BackendKind backend, GridModel& grid)
{
    const GridColumns& columns = MemberListColumns();
    const QString sql = firebird(backend) ? member_sql::firebirdAllMembers() : member_sql::sqlServerAllMembers();
    // Rows are added a chunk at a time: growing the grid by one row per member costs more than the
    // member itself.
    constexpr int kChunk = 512;
    std::array<std::int64_t, kPoints> totals{};
    int listed = 0;
    GridBulkFill bulk(grid);
    ClearMemberList(grid);
    // Only the header is left, so the rows added below start out empty.
    grid.setRowCount(1);
    try {
        dm.forEachRow(ReadLink(backend), sql, {}, [&](const RowView& member) {
            const int row = listed + 1;
            // The first member needs row 1, and the grid grows from 1 to 513 rows; the next growth
            // comes at row 513, to 1025.
            if (row >= grid.rowCount())
                grid.setRowCount(row + kChunk);
            std::array<std::int64_t, kPoints> whole{};
            std::array<bool, kPoints> isWhole{};
            // The sums are worked out on a copy before any cell of the row is written; a value
            // that fails to convert or overflows throws here.
            std::array<std::int64_t, kPoints> sums = totals;
            for (int p = 0; p < kPoints; ++p) {
                const QString& stored = member.at(kFirstPoint + p);
                const auto i = static_cast<size_t>(p);
                isWhole[i] = wholePoints(stored, whole[i]);
                sums[i] = CheckedAdd(sums[i], isWhole[i] ? whole[i] : AmountToInt(stored));
            }
            for (int c = 0; c < kFirstPoint; ++c)
                grid.setTypedCell(c, row, columns[static_cast<size_t>(c)].kind, QVariant(member.at(c)));
            for (int p = 0; p < kPoints; ++p) {
                const auto i = static_cast<size_t>(p);
                const int c = kFirstPoint + p;
                const QString& stored = member.at(c);
                // Whole values are stored as numbers, other values as text, and an empty value
                // leaves its cell unset.
                if (isWhole[i])
                    grid.setTypedCell(c, row, CellKind::GroupedNumber, QVariant(static_cast<double>(whole[i])));
                else if (!stored.isEmpty())
                    grid.setTypedCell(c, row, CellKind::GroupedNumber, QVariant(pointText(stored)));
            }
            totals = sums;
            ++listed;
        });
    } catch (...) {
        // Rows already written are removed, so a failure does not leave a partial list that looks
        // complete; the caller still gets the exception.
        ClearMemberList(grid);
        throw;
    }
    if (listed == 0) {
        grid.setRowCount(2);
        return 0;
    }
    const int totalsRow = listed + 1;
    // Cuts off the unused rows of the last chunk. With 600 members the grid has 1025 rows, the
    // totals go to row 601 and 602 rows remain. When members fill the grid exactly, as 512 do,
    // this adds the row for the totals.
    grid.setRowCount(totalsRow + 1);
    for (int p = 0; p < kPoints; ++p) {
        const std::int64_t sum = totals[static_cast<size_t>(p)];
        grid.setCell(kFirstPoint + p, totalsRow, FormatAmount(sum), QVariant(static_cast<qlonglong>(sum)));
    }
    return listed;
}

void ClearMemberList(GridModel& grid)
{
    // ListAllMembers() calls this while its own GridBulkFill is open, so the two must be able to
    // nest.
    GridBulkFill bulk(grid);
    ApplyHeaders(grid, MemberListColumns());
    // Shrinking to the header first drops the old cells; going straight to 2 rows would keep the
    // first member on show.
    grid.setRowCount(1);
    grid.setRowCount(2);
}
