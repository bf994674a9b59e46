#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "core/QueryResult.h"
#include "members/MemberSql.h"


class GridModel;
class TDM;

// The member searches of the member tab: by exact code or by a name fragment. Firebird on
// IB_Connection1, SQL Server on ZCon. Throws DbError.
QueryResult FindMembers(TDM& dm, BackendKind backend, member_sql::Match match, const QString& value);

// The all-members list ("전체 조회") in the member grid: its captions (the widths stay), one row per
// member from row 1 in the order of the list statement, the point values as the store keeps them (a
// trailing ".00" dropped; a member without a point record has empty point cells), and in the last row
// (the member grid keeps it as a footer) the 64-bit sums of the three point columns (an empty value
// counts as 0). Without members a header and one empty row. The members go into the grid as they
// arrive, a few hundred rows at a time, so that a long list is never held twice. Returns the number
// of members. Throws DbError, and AmountOverflow when a sum leaves 64 bits; the grid is then left as
// ClearMemberList leaves it.
int ListAllMembers(TDM& dm, BackendKind backend, GridModel& grid);

// The list's seven columns (code, name, home phone, mobile, points total, used, left).
const GridColumns& MemberListColumns();

// The member grid as designed, before any search: the same seven roles under the designed captions,
// every column at its design width (the tab widens the name once it is created).
const GridColumns& MemberGridDesignColumns();

// The list's header over one empty row: the member grid before a listing, and after a failed one.
void ClearMemberList(GridModel& grid);
