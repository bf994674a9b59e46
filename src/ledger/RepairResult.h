#pragma once

#include "core/GridColumns.h"
#include "ledger/AllPartnerRepair.h"

#include <QString>

#include <vector>

// The result list of the all-partner repair: one row per partner reached, as the list and its
// workbook show it. A run that wrote (SQL Server, or the recording of differing partners) says what
// changed; a Firebird repair, which writes nothing, says what recording would change.
const GridColumns& RepairResultColumns(bool wrote = true);
std::vector<GridRow> RepairResultRows(const AllPartnerRepair::Result& result);
// Wrote: "변경 1곳, 같음 1곳, 실패 1곳". Wrote nothing: "기록하면 바뀌는 거래처 3곳 — 기록하지
// 않았습니다 (같음 1곳, 실패 1곳)".
QString RepairResultSummary(const AllPartnerRepair::Result& result);
// The word of a partner's outcome: "변경", "같음", "실패"; "다름" for a partner whose balances
// differ but were not written.
QString RepairOutcomeWord(AllPartnerRepair::PartnerOutcome::State state, bool wrote = true);
