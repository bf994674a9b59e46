#include "margins/MarginChart.h"

MarginChart::MarginChart(QWidget* parent) : ChartView(parent)
{
    setTitle(QStringLiteral("판매금액 상위 %1").arg(kTop));
    setEmptyText(QStringLiteral("조회한 판매가 없습니다"));
}

void MarginChart::draw(const std::vector<margin::ChartPoint>& points)
{
    m_points = points;
    setBars(margin::ChartBars(points));
}
