#pragma once

#include "margins/MarginAnalysis.h"

#include <QWidget>

#include <vector>

class QChartView;

// Beside the margin grid: the top rows of the current view by sales amount, each with its profit, as
// pairs of bars. Hidden while the view has no rows.
class MarginChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTop = 20;

    explicit MarginChart(QWidget* parent = nullptr);

    void draw(const std::vector<margin::ChartPoint>& points);
    // What the bars show now (for the window tests).
    const std::vector<margin::ChartPoint>& points() const { return m_points; }

private:
    QChartView* m_view;
    std::vector<margin::ChartPoint> m_points;
};
