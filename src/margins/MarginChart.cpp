/*
 * Draws the points it is given without cutting them, so the caller must trim them to kTop.
 */
#include "margins/MarginChart.h"

#include "margins/MarginTexts.h"

MarginChart::MarginChart(QWidget* parent) : ChartView(parent)
{
    setTitle(margin_text::chartTitle(kTop));
    setEmptyText(margin_text::chartEmpty());
}

void MarginChart::draw(const std::vector<margin::ChartPoint>& points)
{
    m_points = points;
    setBars(margin::ChartBars(points));
}
