/*
 * Turns a repair's result into what a list can show: columns, one row per outcome and a line of
 * counts. The wrote flag picks the wording (changed or different) in all three, so the pieces of
 * one list must be built with the same flag. Cells are matched to columns by position alone, so
 * the two change together.
 */
#include "ledger/RepairResult.h"

#include "ledger/LedgerTexts.h"

namespace {

// A run that wrote counts the days it rewrote; a run that only compared, the days that differ.
GridColumns resultColumns(const QString& days)
{
    return {
        {QStringLiteral("코드"), 70, CellKind::Code, {}},
        {QStringLiteral("거래처"), 140, CellKind::Text, {}},
        {ledger_text::resultCaption(), 50, CellKind::Text, Qt::AlignCenter},
        {days, 60, CellKind::Number, {}},
        {QStringLiteral("사유"), 300, CellKind::Text, {}},
    };
}

} // namespace

// Both sets are built once, on first use, and live until the program ends, so a caller may keep
// the reference.
const GridColumns& RepairResultColumns(bool wrote)
{
    static const GridColumns written = resultColumns(ledger_text::changedDays());
    static const GridColumns compared = resultColumns(ledger_text::differentDays());
    return wrote ? written : compared;
}

QString RepairOutcomeWord(AllPartnerRepair::PartnerOutcome::State state, bool wrote)
{
    switch (state) {
    case AllPartnerRepair::PartnerOutcome::Changed: return wrote ? ledger_text::changed() : ledger_text::different();
    case AllPartnerRepair::PartnerOutcome::Same: return ledger_text::same();
    case AllPartnerRepair::PartnerOutcome::Failed: return ledger_text::failed();
    }
    return {};
}

std::vector<GridRow> RepairResultRows(const AllPartnerRepair::Result& result)
{
    std::vector<GridRow> rows;
    rows.reserve(result.outcomes.size());
    // A failed partner carries a null day count, since a 0 would read as nothing to change.
    for (const auto& o : result.outcomes)
        rows.push_back({o.code, o.name, RepairOutcomeWord(o.state, result.wrote),
                        o.state == AllPartnerRepair::PartnerOutcome::Failed ? QVariant() : QVariant(o.changedDays), o.reason});
    return rows;
}

QString RepairResultSummary(const AllPartnerRepair::Result& result)
{
    using O = AllPartnerRepair::PartnerOutcome;
    if (!result.wrote)
        return ledger_text::repairWouldChange(result.count(O::Changed), result.count(O::Same), result.count(O::Failed));
    return ledger_text::repairChanged(result.count(O::Changed), result.count(O::Same), result.count(O::Failed));
}
