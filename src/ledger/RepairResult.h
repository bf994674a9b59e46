#pragma once

#include "core/GridColumns.h"
#include "ledger/AllPartnerRepair.h"

#include <QString>

#include <vector>

// The result list of the all-partner repair: one row per partner reached, as the list and its
// workbook show it.
const GridColumns& RepairResultColumns();
std::vector<GridRow> RepairResultRows(const AllPartnerRepair::Result& result);
// "변경 1곳, 같음 1곳, 실패 1곳"
QString RepairResultSummary(const AllPartnerRepair::Result& result);
// The word of a partner's outcome: "변경", "같음", "실패".
QString RepairOutcomeWord(AllPartnerRepair::PartnerOutcome::State state);
