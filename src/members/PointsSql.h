#pragma once

#include "core/AppState.h"

#include <QString>

// The statements of the points check, one per back end: Firebird MBR_MILEAGE keeps CURRMILE and the
// vouchers JRAMT/IGJRG by MBRCD; SQL Server keeps JYMILE and JRJYAMT/PointAMT by MemberID.
namespace points_sql {

QString memberCodes(BackendKind backend);
// Members with their points row (or NULLs) of a code range: code, name, row code, three values.
QString membersInRange(BackendKind backend);
// The vouchers' sums per member of a code range: code, count, earned, used.
QString voucherSumsInRange(BackendKind backend);
// The same for one member.
QString memberWithRow(BackendKind backend);
QString voucherSumsOfMember(BackendKind backend);
// Rewrites the three values only while they are still those the check read (NULL as 0): values
// earned, used, left, then the code, then the three values read.
QString updateIfUnchanged(BackendKind backend);
QString insertRow(BackendKind backend);
// Puts a member back: the row's values (earned, used, left, code) or no row at all (code).
QString updateRow(BackendKind backend);
QString deleteRow(BackendKind backend);

} // namespace points_sql
