#include "members/MemberSearch.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/GridBulkFill.h"
#include "core/GridModel.h"

namespace {

constexpr int kFirstPoint = 4;
constexpr int kPoints = 3;

bool firebird(BackendKind backend) { return backend == backend::Firebird; }

// Point values come as the database prints its NUMERIC columns ("1000.00").
QString pointText(const QString& stored)
{
    return stored.endsWith(QLatin1String(".00")) ? stored.left(stored.size() - 3) : stored;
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

MemberPointList ListAllMembers(TDM& dm, BackendKind backend)
{
    MemberPointList list;
    const QString sql = firebird(backend) ? member_sql::firebirdAllMembers() : member_sql::sqlServerAllMembers();
    dm.forEachRow(ReadLink(backend), sql, {}, [&list](const RowView& row) {
        GridRow out;
        out.reserve(kFirstPoint + kPoints);
        for (int c = 0; c < kFirstPoint; ++c)
            out.push_back(row.at(c));
        std::array<std::int64_t, kPoints> totals = list.totals;
        for (int p = 0; p < kPoints; ++p) {
            const QString stored = row.at(kFirstPoint + p);
            totals[static_cast<size_t>(p)] = CheckedAdd(totals[static_cast<size_t>(p)], AmountToInt(stored));
            out.push_back(stored.isEmpty() ? QVariant() : QVariant(pointText(stored)));
        }
        list.totals = totals;
        list.rows.push_back(std::move(out));
    });
    return list;
}

void ShowMemberList(GridModel& grid, const MemberPointList& list)
{
    const GridColumns& columns = MemberListColumns();
    GridBulkFill bulk(grid);
    ApplyHeaders(grid, columns);
    grid.setRowCount(1);
    if (list.rows.empty()) {
        grid.setRowCount(2);
        return;
    }
    const int totalsRow = static_cast<int>(list.rows.size()) + 1;
    grid.setRowCount(totalsRow + 1);
    FillRows(grid, columns, list.rows, 1);
    for (int p = 0; p < kPoints; ++p) {
        const std::int64_t sum = list.totals[static_cast<size_t>(p)];
        grid.setCell(kFirstPoint + p, totalsRow, FormatAmount(sum), QVariant(static_cast<qlonglong>(sum)));
    }
}
