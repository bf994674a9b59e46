#pragma once

#include "core/DataModule.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>

// How much the demo database holds.
struct DemoSize
{
    int customers = 12;         // sales customers (BAS_MCBUYER), codes C0001...
    int suppliers = 12;         // purchase suppliers (BAS_MIBUYER), codes S0001...
    int members = 40;           // members with points (MBR_MEMBER), codes 00000001...
    int products = 80;          // BAS_PRODUCT rows, codes 100001...
    int saleVouchers = 2000;    // SAL_SALEMASTER over the year, retail and wholesale
    int purchaseVouchers = 400; // SAL_MIINFO over the year
    // When above 0: the supplier HeavySupplierCode and the customer HeavyCustomerCode get this many
    // source rows each (vouchers plus payments), several per date over as many dates as needed.
    int heavyRows = 0;
    // When above 0: one more product, barcode HeavyProductBarcode (detail number 1), sold this many
    // times over the year, one line a voucher (retail and wholesale, a few returns).
    int heavyProductLines = 0;

    static DemoSize demo();
    static DemoSize bench();
    // `partners` split between customers and suppliers; the rest scales with them.
    static DemoSize forCounts(int partners, int vouchers);
};

struct DemoOptions
{
    std::uint64_t variant = 1;
    DemoSize size;
    QDate lastDay = QDate(2024, 12, 31);  // the year of vouchers ends on this day
};

// Rows written per table.
using DemoSummary = QMap<QString, qint64>;

// Fills an empty KIVOII (Firebird) store database with plausible Korean shop data: partners, members
// with points, products with barcodes, a year of sales and purchase vouchers with their lines, receipts
// and payments, the daily balance rows the store product keeps (with a few balance adjustments) and the
// business site. The same variant and size always give the same database. Writes through the data module
// (so text is stored as code page 949 bytes) in large transactions.
class DemoData
{
public:
    static constexpr const char* HeavyCustomerCode = "C9000";
    static constexpr const char* HeavySupplierCode = "S9000";
    // An in-store barcode: the generated ones start with 880, so it never meets one of them.
    static constexpr const char* HeavyProductBarcode = "2000000000008";

    explicit DemoData(TDM& dm, DbLink link = DbLink::IB_Connection1);

    // Progress lines ("sales vouchers 12000/200000"), for a command line.
    void setProgress(std::function<void(const QString&)> progress) { m_progress = std::move(progress); }

    // Throws DbError on a database failure, std::runtime_error when the database already holds vouchers
    // or partners (the generated codes would collide with them).
    DemoSummary generate(const DemoOptions& options);

private:
    TDM& m_dm;
    DbLink m_link;
    std::function<void(const QString&)> m_progress;
};
