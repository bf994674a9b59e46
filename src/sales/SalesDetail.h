#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "core/ReportModel.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

class TDM;
class RowView;

// The sales detail of one customer over a period: the balance owed before it, every sales line,
// return and collection, and the balance after each voucher.
namespace sales_detail {

// Grid columns, from 0.
inline constexpr int kDate = 0;
inline constexpr int kVoucher = 1;
inline constexpr int kFirstSummed = 7;   // 판매금액
inline constexpr int kLastSummed = 17;   // 쿠폰
inline constexpr int kBalance = 18;      // 현미수금
// Not a column: each row carries its voucher's part of the union and full number after the last
// column, the key that keeps equal voucher suffixes of different vouchers apart.
inline constexpr int kVoucherKey = kBalance + 1;

// Seven bands over nineteen columns; the first pinned left, the last right; date and voucher merge.
ReportLayout Layout();

struct Report
{
    std::vector<GridRow> rows;
    // The balance after the last row; the footer of the balance column.
    std::int64_t balance = 0;
};

// Turns the statement's rows into grid rows as they stream in. A missing amount counts as 0; every
// sum is exact in 64 bits (AmountOverflow otherwise).
class Builder
{
public:
    void add(const RowView& row);
    Report take() { return std::move(m_report); }

private:
    void resolve(const RowView& row);

    std::vector<int> m_at;  // result position of each needed column
    Report m_report;
    QString m_previousDate;
    QString m_previousVoucher;
};

// Runs the statement for the customer and period (Firebird on IB_Connection1, SQL Server on ZCon).
// Throws DbError, AmountOverflow.
Report Run(TDM& dm, BackendKind backend, const QString& customerCode, const QDate& from, const QDate& to);

// "<name>.xlsx" in the folder, the name made fit for a file.
QString ExportPath(const QString& folder, const QString& partnerName);

} // namespace sales_detail
