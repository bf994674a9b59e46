/*
 * Draws sales and profit as pairs of bars: each draw builds a whole new chart from the given
 * points, swaps it into the view and deletes the replaced one.
 */
#include "margins/MarginChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

MarginChart::MarginChart(QWidget* parent) : QWidget(parent), m_view(new QChartView(this))
{
    m_view->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setMinimumWidth(320);
    setVisible(false);
}

void MarginChart::draw(const std::vector<margin::ChartPoint>& points)
{
    m_points = points;
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("판매금액 상위 %1").arg(kTop));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* sales = new QBarSet(QStringLiteral("판매금액"));
    auto* profit = new QBarSet(QStringLiteral("이익금액"));
    QStringList labels;
    // Both bounds start at 0, so the axis keeps the zero line in range: sales of 300 with a profit
    // of -50 give -50 to 300.
    double low = 0;
    double high = 0;
    for (const margin::ChartPoint& p : points) {
        *sales << p.sales;
        *profit << p.profit;
        labels << (p.label.size() > 8 ? p.label.left(8) + QStringLiteral("…") : p.label);
        low = std::min({low, p.sales, p.profit});
        high = std::max({high, p.sales, p.profit});
    }
    auto* series = new QBarSeries;
    series->append(sales);
    series->append(profit);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    x->setLabelsAngle(-60);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // With no points, or only zeros, the bounds are equal; 0 to 1 then keeps the axis from having
    // an empty range.
    y->setRange(low, high > low ? high : low + 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // setChart releases the previous chart to the caller, so it is fetched before the swap and
    // deleted after it.
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
    setVisible(!points.empty());
}
