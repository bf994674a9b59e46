#include "ledger/RepairResult.h"

const GridColumns& RepairResultColumns(bool wrote)
{
    static const GridColumns written{
        {QStringLiteral("코드"), 70, CellKind::Code, {}},
        {QStringLiteral("거래처"), 140, CellKind::Text, {}},
        {QStringLiteral("결과"), 50, CellKind::Text, Qt::AlignCenter},
        {QStringLiteral("바뀐 날"), 60, CellKind::Number, {}},
        {QStringLiteral("사유"), 300, CellKind::Text, {}},
    };
    static const GridColumns compared{
        {QStringLiteral("코드"), 70, CellKind::Code, {}},
        {QStringLiteral("거래처"), 140, CellKind::Text, {}},
        {QStringLiteral("결과"), 50, CellKind::Text, Qt::AlignCenter},
        {QStringLiteral("다른 날"), 60, CellKind::Number, {}},
        {QStringLiteral("사유"), 300, CellKind::Text, {}},
    };
    return wrote ? written : compared;
}

QString RepairOutcomeWord(AllPartnerRepair::PartnerOutcome::State state, bool wrote)
{
    switch (state) {
    case AllPartnerRepair::PartnerOutcome::Changed: return wrote ? QStringLiteral("변경") : QStringLiteral("다름");
    case AllPartnerRepair::PartnerOutcome::Same: return QStringLiteral("같음");
    case AllPartnerRepair::PartnerOutcome::Failed: return QStringLiteral("실패");
    }
    return {};
}

std::vector<GridRow> RepairResultRows(const AllPartnerRepair::Result& result)
{
    std::vector<GridRow> rows;
    rows.reserve(result.outcomes.size());
    for (const auto& o : result.outcomes)
        rows.push_back({o.code, o.name, RepairOutcomeWord(o.state, result.wrote),
                        o.state == AllPartnerRepair::PartnerOutcome::Failed ? QVariant() : QVariant(o.changedDays), o.reason});
    return rows;
}

QString RepairResultSummary(const AllPartnerRepair::Result& result)
{
    using O = AllPartnerRepair::PartnerOutcome;
    if (!result.wrote)
        return QStringLiteral("기록하면 바뀌는 거래처 %1곳 — 기록하지 않았습니다 (같음 %2곳, 실패 %3곳)")
            .arg(result.count(O::Changed))
            .arg(result.count(O::Same))
            .arg(result.count(O::Failed));
    return QStringLiteral("변경 %1곳, 같음 %2곳, 실패 %3곳").arg(result.count(O::Changed)).arg(result.count(O::Same)).arg(result.count(O::Failed));
}
