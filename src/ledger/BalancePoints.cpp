/*
 * Reduces ledger rows to dated balances, then turns those points into a chart series in the same
 * order, with a hover text built for each.
 */
#include "ledger/BalancePoints.h"

#include "core/Amounts.h"
#include "ledger/LedgerTexts.h"

std::vector<BalancePoint> BalancePoints(const PartnerLedgerRows& ledger)
{
    std::vector<BalancePoint> points;
    points.reserve(ledger.rows.size());
    for (const PartnerLedgerRow& row : ledger.rows) {
        const QDate date = QDate::fromString(row.date, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            continue;
        const std::int64_t balance = row.amount(PartnerLedgerRow::After);
        // Only the previous point is compared, so rows of one date must be neighbours to merge:
        // balances of 100 and then 80 on one day leave a single point of 80.
        if (!points.empty() && points.back().date == date)
            points.back().balance = balance;
        else
            points.push_back({date, balance});
    }
    return points;
}

chart::LineSeries BalanceLine(const std::vector<BalancePoint>& points, const QString& partner)
{
    chart::LineSeries line;
    line.name = ledger_text::balanceWord();
    line.points.reserve(points.size());
    for (const BalancePoint& p : points) {
        const QString day = ledger_text::chartPoint(p.date.toString(QStringLiteral("yyyy-MM-dd")), p.balance);
        line.points.push_back({p.date, p.balance, partner.isEmpty() ? day : partner + QLatin1Char('\n') + day});
    }
    return line;
}
