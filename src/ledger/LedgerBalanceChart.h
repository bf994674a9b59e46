#pragma once

#include "ledger/BalancePoints.h"

#include <QWidget>

#include <vector>

class QChartView;

// Below the ledger: the partner's running balance by date as a line. Hidden while there is nothing
// to draw (no ledger, or the SQL Server record view).
class LedgerBalanceChart : public QWidget
{
    Q_OBJECT

public:
    explicit LedgerBalanceChart(QWidget* parent = nullptr);

    void draw(const std::vector<BalancePoint>& points);
    const std::vector<BalancePoint>& points() const { return m_points; }

private:
    QChartView* m_view;
    std::vector<BalancePoint> m_points;
};
