#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "core/QueryResult.h"
#include "members/MemberSql.h"

#include <array>
#include <cstdint>
#include <vector>

class GridModel;
class TDM;

// The member searches of the member tab: by exact code or by a name fragment. Firebird on
// IB_Connection1, SQL Server on ZCon. Throws DbError.
QueryResult FindMembers(TDM& dm, BackendKind backend, member_sql::Match match, const QString& value);

// The all-members list ("전체 조회"): one row per member in the order of the list statement, the point
// values as the store keeps them (a trailing ".00" dropped; a member without a point record has empty
// point cells), and the 64-bit sums of the three point columns (an empty value counts as 0).
struct MemberPointList
{
    std::vector<GridRow> rows;
    std::array<std::int64_t, 3> totals{};  // total, used, left
};

// Throws DbError, and AmountOverflow when a sum leaves 64 bits.
MemberPointList ListAllMembers(TDM& dm, BackendKind backend);

// The list's seven columns (code, name, home phone, mobile, points total, used, left).
const GridColumns& MemberListColumns();

// The member grid as designed, before any search: the same seven roles under the designed captions,
// every column at its design width (the tab widens the name once it is created).
const GridColumns& MemberGridDesignColumns();

// Shows the list in the member grid: its captions (the widths stay), every member from row 1 and the
// sums in the last row (the member grid keeps its last row as a footer). Without members a header and
// one empty row.
void ShowMemberList(GridModel& grid, const MemberPointList& list);
