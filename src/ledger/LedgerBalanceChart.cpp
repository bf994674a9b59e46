/*
 * Plots a partner's balance points as a line over a date axis. The constructor sets up the chart
 * view and starts hidden; a draw with points builds a new chart and swaps it in, and a draw
 * without points hides the widget.
 */
#include "ledger/LedgerBalanceChart.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

LedgerBalanceChart::LedgerBalanceChart(QWidget* parent) : QWidget(parent), m_view(new QChartView(this))
{
    m_view->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setMinimumHeight(160);
    setVisible(false);
}

void LedgerBalanceChart::draw(const std::vector<BalancePoint>& points)
{
    m_points = points;
    setVisible(!points.empty());
    if (points.empty())
        return;
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* line = new QLineSeries;
    // Both bounds start at 0, so zero stays in range: balances of 300 and 500 give 0 to 500.
    double low = 0;
    double high = 0;
    for (const BalancePoint& p : points) {
        const double balance = static_cast<double>(p.balance);
        line->append(static_cast<qreal>(QDateTime(p.date, QTime(12, 0)).toMSecsSinceEpoch()), balance);
        low = std::min(low, balance);
        high = std::max(high, balance);
    }
    chart->addSeries(line);
    auto* days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("yyyy-MM-dd"));
    chart->addAxis(days, Qt::AlignBottom);
    line->attachAxis(days);
    auto* amounts = new QValueAxis;
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    // If all balances are 0 the range becomes 0 to 1 instead of having no height.
    amounts->setRange(low, high > low ? high : low + 1);
    chart->addAxis(amounts, Qt::AlignLeft);
    line->attachAxis(amounts);
    // setChart gives the previous chart back to the caller, so it is deleted here after the swap.
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}
