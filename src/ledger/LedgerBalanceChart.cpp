#include "ledger/LedgerBalanceChart.h"

LedgerBalanceChart::LedgerBalanceChart(QWidget* parent) : ChartView(parent)
{
    setMinimumHeight(160);
    setEmptyText(QStringLiteral("그릴 잔금이 없습니다"));
}

void LedgerBalanceChart::draw(const std::vector<BalancePoint>& points, const QString& partner)
{
    m_points = points;
    setLine(BalanceLine(points, partner));
}
