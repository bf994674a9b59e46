#pragma once

#include "core/ChartModel.h"
#include "ledger/PartnerLedgerRows.h"

#include <QDate>

#include <cstdint>
#include <vector>

// One point of the balance chart: the balance after a day.
struct BalancePoint
{
    QDate date;
    std::int64_t balance = 0;
};

// The running balance of a partner ledger by date, for the chart: the rows that carry a date (the
// supplier's opening row has none), the balance after each; a date held by several rows keeps the
// last one.
std::vector<BalancePoint> BalancePoints(const PartnerLedgerRows& ledger);

// The chart's line of those points; hovering over a point names the partner, the day and the balance.
chart::LineSeries BalanceLine(const std::vector<BalancePoint>& points, const QString& partner);
