#pragma once

#include "core/ChartView.h"
#include "ledger/BalancePoints.h"

#include <vector>

// Below the ledger: the partner's running balance by date as a line with a point a day. Without a
// ledger (or in the SQL Server record view) it says there is nothing to draw.
class LedgerBalanceChart : public ChartView
{
    Q_OBJECT

public:
    explicit LedgerBalanceChart(QWidget* parent = nullptr);

    // `partner` is named when the pointer rests on a point.
    void draw(const std::vector<BalancePoint>& points, const QString& partner = {});
    const std::vector<BalancePoint>& points() const { return m_points; }

private:
    std::vector<BalancePoint> m_points;
};
