/*
 * Turns the outcome of an all-partner repair into grid columns, rows and a one-line count.
 * RepairResultRows fills its cells in the order of RepairResultColumns, so a change to one needs
 * the same change in the other.
 */
#include "ledger/RepairResult.h"

const GridColumns& RepairResultColumns()
{
    static const GridColumns columns{
        {QStringLiteral("코드"), 70, CellKind::Code, {}},
        {QStringLiteral("거래처"), 140, CellKind::Text, {}},
        {QStringLiteral("결과"), 50, CellKind::Text, Qt::AlignCenter},
        {QStringLiteral("바뀐 날"), 60, CellKind::Number, {}},
        {QStringLiteral("사유"), 300, CellKind::Text, {}},
    };
    return columns;
}

QString RepairOutcomeWord(AllPartnerRepair::PartnerOutcome::State state)
{
    // There is no default case, so a compiler can warn when a new state has no word; such a state
    // would give an empty text.
    switch (state) {
    case AllPartnerRepair::PartnerOutcome::Changed: return QStringLiteral("변경");
    case AllPartnerRepair::PartnerOutcome::Same: return QStringLiteral("같음");
    case AllPartnerRepair::PartnerOutcome::Failed: return QStringLiteral("실패");
    }
    return {};
}

std::vector<GridRow> RepairResultRows(const AllPartnerRepair::Result& result)
{
    std::vector<GridRow> rows;
    rows.reserve(result.outcomes.size());
    // A failed partner gets an empty cell for the changed days, which keeps it apart from a
    // partner with 0 changed days.
    for (const auto& o : result.outcomes)
        rows.push_back({o.code, o.name, RepairOutcomeWord(o.state),
                        o.state == AllPartnerRepair::PartnerOutcome::Failed ? QVariant() : QVariant(o.changedDays), o.reason});
    return rows;
}

QString RepairResultSummary(const AllPartnerRepair::Result& result)
{
    using O = AllPartnerRepair::PartnerOutcome;
    return QStringLiteral("변경 %1곳, 같음 %2곳, 실패 %3곳").arg(result.count(O::Changed)).arg(result.count(O::Same)).arg(result.count(O::Failed));
}
