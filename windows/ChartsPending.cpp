// TEMPORARY (Windows build only, until the QPainter charts come from main): the Windows Qt has no Qt
// Charts, so the two charts keep their points and show nothing.
#include "ledger/LedgerBalanceChart.h"
#include "margins/MarginChart.h"

MarginChart::MarginChart(QWidget* parent) : QWidget(parent), m_view(nullptr)
{
    setVisible(false);
}

void MarginChart::draw(const std::vector<margin::ChartPoint>& points)
{
    m_points = points;
    setVisible(false);
}

LedgerBalanceChart::LedgerBalanceChart(QWidget* parent) : QWidget(parent), m_view(nullptr)
{
    setVisible(false);
}

void LedgerBalanceChart::draw(const std::vector<BalancePoint>& points)
{
    m_points = points;
    setVisible(false);
}
