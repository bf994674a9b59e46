#include "ledger/BalancePoints.h"

std::vector<BalancePoint> BalancePoints(const PartnerLedgerRows& ledger)
{
    std::vector<BalancePoint> points;
    points.reserve(ledger.rows.size());
    for (const PartnerLedgerRow& row : ledger.rows) {
        const QDate date = QDate::fromString(row.date, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            continue;
        const std::int64_t balance = row.amount(PartnerLedgerRow::After);
        if (!points.empty() && points.back().date == date)
            points.back().balance = balance;
        else
            points.push_back({date, balance});
    }
    return points;
}
