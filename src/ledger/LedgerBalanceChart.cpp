/*
 * Draws the partner's running balance through ChartView and keeps the same points, so points()
 * matches the line last drawn.
 */
#include "ledger/LedgerBalanceChart.h"

#include "ledger/LedgerTexts.h"

LedgerBalanceChart::LedgerBalanceChart(QWidget* parent) : ChartView(parent)
{
    setMinimumHeight(160);
    setEmptyText(ledger_text::nothingToChart());
}

void LedgerBalanceChart::draw(const std::vector<BalancePoint>& points, const QString& partner)
{
    m_points = points;
    setLine(BalanceLine(points, partner));
}
