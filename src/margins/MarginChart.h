#pragma once

#include "core/ChartView.h"
#include "margins/MarginAnalysis.h"

#include <vector>

// Below the margin grid: the top rows of the current view by sales amount, each with its profit, as
// pairs of bars. Without rows it says there is nothing to draw.
class MarginChart : public ChartView
{
    Q_OBJECT

public:
    static constexpr int kTop = 20;

    explicit MarginChart(QWidget* parent = nullptr);

    void draw(const std::vector<margin::ChartPoint>& points);
    // What the bars show now (for the window tests).
    const std::vector<margin::ChartPoint>& points() const { return m_points; }

private:
    std::vector<margin::ChartPoint> m_points;
};
