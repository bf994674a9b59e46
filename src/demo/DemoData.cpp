/*
 * Fills an empty store database with one year of made-up shop data: reference rows first, then
 * vouchers and payments, then points and daily balances worked out from them. DemoData::generate
 * checks the last day and hands over to a Builder, whose run() calls the steps in an order they
 * depend on. Products need the suppliers, vouchers need the products, and the closing tables need
 * all movements. Along the way the steps keep running totals in memory, on each partner and member
 * and in a map of partner days, and the last steps write these out. Random draws come from one
 * shared generator, so adding, removing or moving a draw changes the data that follows it.
 */
#include "demo/DemoData.h"

#include "core/StoreCodes.h"
#include "core/StoreTables.h"
#include "demo/DemoRandom.h"
#include "demo/KoreanSamples.h"
#include "demo/TableWriter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

DemoSize DemoSize::demo() { return DemoSize{}; }

// Fields not set here, the heavy ones among them, keep their DemoSize defaults.
DemoSize DemoSize::bench()
{
    DemoSize s;
    s.customers = 300;
    s.suppliers = 200;
    s.members = 3000;
    s.products = 3000;
    s.saleVouchers = 200000;
    s.purchaseVouchers = 30000;
    return s;
}

// Splits the partners between the two sides, the odd one going to the customers: 7 partners give 4
// customers and 3 suppliers, with 21 members and 35 products. The lower bounds keep small or
// negative counts usable, so 0 partners still give one customer, one supplier, 5 members and 30
// products. Only the vouchers may drop to 0.
DemoSize DemoSize::forCounts(int partners, int vouchers)
{
    DemoSize s;
    s.customers = std::max(1, (partners + 1) / 2);
    s.suppliers = std::max(1, partners / 2);
    s.members = std::max(5, partners * 3);
    s.products = std::max(30, partners * 5);
    s.saleVouchers = std::max(0, vouchers);
    s.purchaseVouchers = std::max(0, vouchers / 5);
    return s;
}

namespace {

using namespace korean_samples;
namespace tables = store_tables;

QString text(const char* s) { return QString::fromUtf8(s); }

// A customer or supplier with its running account. A positive balance is what a customer owes the
// shop, or what the shop owes a supplier; returns can take it below zero. Vouchers and payments
// change it as they are written, and writePayment reads it to decide what to settle.
struct Partner
{
    QString code;
    QString name;
    QString dept;
    bool supplier = false;
    // Day of the month on which writeYear settles the account. partner() draws it from 1 to 28, so
    // that it occurs in February too.
    int payDay = 25;
    qint64 balance = 0;
};

// Points of one member. Sales raise both totals, and the points used in a sale are capped at
// earned - used, so the difference never falls below zero.
struct Member
{
    QString code;
    qint64 earned = 0;
    qint64 used = 0;
};

// One sellable unit of a product, as its detail row holds it: pdcode and seqno together identify
// it, and a product sold by the piece and by the box has two of these with different barcodes and
// prices.
struct Detail
{
    QString pdcode;
    int seqno = 1;
    QString barcode;
    QString name;
    QString size;
    QString unit;
    QString supplier;
    QString maker;
    int inPrice = 0;
    int price = 0;
    int wholesale = 0;
    QString taxgb;
};

// One partner's movements on one date, as the daily balance table keeps them.
struct Day
{
    // Here paid is the whole amount settled and already includes dc and cut, so paid equals cash +
    // card + bank + bill + reserve + dc + cut. Code that adds to one of the parts must add to paid
    // as well.
    qint64 amount = 0, returns = 0, paid = 0, dc = 0, cut = 0;
    qint64 cash = 0, card = 0, bank = 0, bill = 0, reserve = 0;
    qint64 adjustment = 0;  // a balance adjustment row: no movement, a changed balance
};

// One voucher line. The pointer refers into m_details or to m_heavyDetail, so m_details must not
// grow while lines exist; it is filled before the first voucher. Quantity and amount are positive
// for returns too: the sign is applied when the row is written.
struct Line
{
    const Detail* detail;
    qint64 qty;
    qint64 price;
    qint64 amount;
};

class Builder
{
public:
    // The options and the progress function are kept by reference and must outlive the builder.
    // The seed depends on the variant alone, not on the sizes.
    Builder(TDM& dm, DbLink link, const DemoOptions& o, const std::function<void(const QString&)>& progress)
        : m_dm(dm), m_link(link), m_o(o), m_rng(o.variant * 0x2545F4914F6CDD1DULL + 17), m_progress(progress)
    {
    }

    DemoSummary run()
    {
        // Stands before begin() and outside the try block, so a database that already holds rows
        // is refused before anything is written and without a rollback.
        checkEmpty();
        m_dm.begin(m_link);
        try {
            writeReference();
            writeYear();
            if (m_o.size.heavyRows > 0)
                writeHeavyPartners();
            if (m_o.size.heavyProductLines > 0)
                writeHeavyProduct();
            writeMileage();
            writeBalances();
            // The writers are flushed before the commit, so that rows they still hold belong to
            // the transaction, and before the row counts are read below.
            for (auto& w : m_writers)
                w->flush();
            m_dm.commit(m_link);
        } catch (...) {
            // Undoes what was written since the last commit. In a long run add() has committed
            // earlier batches, and those are not taken back.
            m_dm.rollback(m_link);
            throw;
        }
        DemoSummary summary;
        for (auto& w : m_writers)
            summary[w->table()] += w->rowsWritten();
        return summary;
    }

private:
    void say(const QString& line)
    {
        if (m_progress)
            m_progress(line);
    }

    void checkEmpty()
    {
        // The four tables stand for the whole database; the others are not looked at.
        for (const char* table : {tables::SaleMaster, tables::SalesCustomers, tables::PurchaseSuppliers, tables::Products}) {
            const QueryResult r = m_dm.query(m_link, QStringLiteral("SELECT COUNT(*) FROM %1").arg(text(table)));
            if (r.value(0, 0) != QStringLiteral("0"))
                throw std::runtime_error(QStringLiteral("%1 already holds rows: the demo data needs an empty store database")
                                             .arg(text(table)).toStdString());
        }
    }

    // Creates the writer for a table; its column list fixes the order in which every row for it
    // must give its values. Each writer is a separate heap object, so the references and the
    // m_saleMaster-style pointers stay valid while m_writers grows. They are flushed in the order
    // of creation.
    TableWriter& writer(const char* table, const QStringList& columns)
    {
        m_writers.push_back(std::make_unique<TableWriter>(m_dm, m_link, text(table), columns));
        return *m_writers.back();
    }

    // Rows go through here rather than straight to the writer, because the counter spans all
    // tables: it is the total since the last commit that limits the size of a transaction.
    void add(TableWriter& w, const QVariantList& row)
    {
        w.add(row);
        // Large transactions for speed, but not one for the whole run: the server's undo log grows.
        if (++m_sinceCommit >= 50000) {
            m_dm.commit(m_link);
            m_dm.begin(m_link);
            m_sinceCommit = 0;
        }
    }

    // Numbers vouchers from 1 for each day and till: the third one at till 2 on 5 March 2026 is
    // "20260305-00002-00003". Sales use tills 1 to 3, payments 8 and purchases 9, so the numbers
    // of the different kinds cannot collide even though they share m_sequence.
    QString nextJpno(const QDate& date, int till)
    {
        const QString day = date.toString(QStringLiteral("yyyyMMdd"));
        int& seq = m_sequence[day + QString::number(till)];
        ++seq;
        return QStringLiteral("%1-%2-%3").arg(day).arg(till, 5, 10, QLatin1Char('0')).arg(seq, 5, 10, QLatin1Char('0'));
    }

    // Puts a random time between 09:00:00 and 20:59:59 after the date. It takes three draws from
    // the generator on each call.
    QString stamp(const QDate& date)
    {
        return date.toString(QStringLiteral("yyyy-MM-dd ")) +
               QStringLiteral("%1:%2:%3").arg(m_rng.between(9, 20), 2, 10, QLatin1Char('0'))
                   .arg(m_rng.between(0, 59), 2, 10, QLatin1Char('0')).arg(m_rng.between(0, 59), 2, 10, QLatin1Char('0'));
    }

    QString staff() { return m_rng.pick({QStringLiteral("999"), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}); }

    // Turns an empty string into an invalid QVariant, the value these rows use for a column
    // without data.
    static QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

    // ---- partners, members, products, business site ----

    void writeReference()
    {
        say(QStringLiteral("partners, members and products"));
        // The braces of a row evaluate their values from left to right, so the draws inside such
        // lists happen in the order they are written.
        const Address site = address(m_rng);
        add(writer(tables::BusinessSite, {"SUJCD", "SUJNM", "ZIPCODE", "ADDRUP", "ADDRDN"}),
            {QStringLiteral("01"), QStringLiteral("키보문구 본점"), site.zip, site.up, site.down});

        TableWriter& categories = writer(tables::Categories, {"DBRCD", "BRNM"});
        // Category codes are the list position plus one, in two digits. writeProducts builds the
        // same codes from p.category + 1, so the two must be changed together; the maker codes
        // "J01", "J02" and so on are tied to it in the same way.
        for (int i = 0; i < categoryNames().size(); ++i)
            add(categories, {QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), categoryNames().at(i)});
        TableWriter& makers = writer(tables::Makers, {"JJSCD", "JJSNM"});
        for (int i = 0; i < makerNames().size(); ++i)
            add(makers, {QStringLiteral("J%1").arg(i + 1, 2, 10, QLatin1Char('0')), makerNames().at(i)});

        const QStringList partnerColumns{"BUYERCD", "BUYERNM", "BUYERGB", "SUJDRNO", "TELNO", "FAXNO", "ZIPCODE", "ADDRUP", "ADDRDN"};
        TableWriter& suppliers = writer(tables::PurchaseSuppliers, partnerColumns);
        TableWriter& customers = writer(tables::SalesCustomers, partnerColumns);
        // Writes the partner row and keeps a copy for the later steps, in the list chosen by
        // p.supplier. The table is chosen separately by w, so the two arguments must agree.
        auto addPartner = [&](TableWriter& w, Partner p, const QString& gb) {
            const Address a = address(m_rng);
            add(w, {p.code, p.name, gb, businessNumber(m_rng), phone(m_rng), phone(m_rng), a.zip, a.up, a.down});
            (p.supplier ? m_suppliers : m_customers).push_back(p);
        };
        for (int i = 0; i < m_o.size.suppliers; ++i)
            addPartner(suppliers, partner(QStringLiteral("S%1").arg(i + 1, 4, 10, QLatin1Char('0')), true), QStringLiteral("01"));
        for (int i = 0; i < m_o.size.customers; ++i)
            addPartner(customers, partner(QStringLiteral("C%1").arg(i + 1, 4, 10, QLatin1Char('0')), false),
                       m_rng.pick({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
        // The heavy partners are appended after the ordinary ones. writeYear and writeHeavyProduct
        // rely on this: they draw indexes below the configured count and so never reach these two.
        if (m_o.size.heavyRows > 0) {
            Partner s = partner(text(DemoData::HeavySupplierCode), true);
            s.name = QStringLiteral("(주)대량공급상사");
            addPartner(suppliers, s, QStringLiteral("01"));
            Partner c = partner(text(DemoData::HeavyCustomerCode), false);
            c.name = QStringLiteral("(주)대량거래문구");
            addPartner(customers, c, QStringLiteral("01"));
        }

        TableWriter& members = writer(tables::Members, {"MBRCD", "MBRNM", "OFFICENM", "HOMETEL", "MOBILENO", "ZIPCODE", "ADDRUP", "ADDRDN"});
        for (int i = 0; i < m_o.size.members; ++i) {
            Member m;
            m.code = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            const Address a = address(m_rng);
            add(members, {m.code, personName(m_rng), orNull(workplace(m_rng)), m_rng.chance(40) ? QVariant(phone(m_rng)) : QVariant(),
                          mobile(m_rng), a.zip, a.up, a.down});
            // Kept in memory because sales add to the points; writeMileage writes the totals at
            // the end.
            m_members.push_back(m);
        }

        // Comes after the partners, since each product picks its supplier from m_suppliers.
        writeProducts();
    }

    Partner partner(const QString& code, bool supplier)
    {
        Partner p;
        p.code = code;
        p.name = companyName(m_rng, supplier);
        p.dept = department(m_rng);
        p.supplier = supplier;
        p.payDay = m_rng.between(1, 28);
        return p;
    }

    void writeProducts()
    {
        TableWriter& products = writer(tables::Products,
            {"PDCODE", "PRODNM", "PRODNMGJ", "GYUKUK", "INDANWE", "MEQTY", "MIBUYER", "JJSCD", "DBRCD", "INDANGA",
             "SILWONGA", "SBJAMT", "TAXGB", "JJJGQTY", "HGJGQTY", "NEWDRDT", "CRTID", "CRTDT", "MODID", "MODDT"});
        TableWriter& details = writer(tables::ProductDetail,
            {"SEQNO", "PDCODE", "BARCODE", "PRODNM", "DANWE", "INDANWE", "QTY", "MEQTY", "INDANGA", "SILWONGA", "SBJAMT",
             "PMDG01", "PMDG02", "PMDG03", "PMDG04", "PMDG05", "PMDG06", "PMDG07", "PMDG08", "PMDG09", "PMDG10",
             "PUMBUN1", "JRGJY", "TAXMJ", "BPBG", "CRTID", "CRTDT", "MODID", "MODDT"});
        TableWriter& stock = writer(tables::ProductStock, {"PDCODE", "CURRSTQTY"});
        QSet<QString> barcodes;
        const QDate registered = m_o.lastDay.addYears(-2);
        for (int i = 0; i < m_o.size.products; ++i) {
            const Product p = product(m_rng);
            Detail d;
            d.pdcode = QString::number(100001 + i);
            d.name = p.name;
            d.size = p.size;
            d.unit = p.unit;
            // The floor of 100 keeps the two derived prices above zero. Both round down to tens: a
            // price of 1500 gives 1275, so 1270 wholesale, and 975, so 970 purchase price; a price
            // of 100 gives 80 and 60.
            d.price = std::max(100, p.price);
            d.wholesale = d.price * 85 / 100 / 10 * 10;
            d.inPrice = d.price * 65 / 100 / 10 * 10;
            // Without suppliers the code stays empty and is written through orNull; the test also
            // keeps the draw from running on an empty range.
            d.supplier = m_suppliers.empty() ? QString() : m_suppliers.at(static_cast<size_t>(m_rng.below(static_cast<int>(m_suppliers.size())))).code;
            d.maker = QStringLiteral("J%1").arg(m_rng.between(1, static_cast<int>(makerNames().size())), 2, 10, QLatin1Char('0'));
            d.taxgb = QString::fromLatin1(m_rng.chance(90) ? store_codes::TaxIncluded
                                                           : (m_rng.chance(70) ? store_codes::TaxNone : store_codes::TaxSeparate));
            // A few products carry a category code without a category row, as real shops have.
            const QString category = m_rng.chance(5) ? QStringLiteral("99") : QStringLiteral("%1").arg(p.category + 1, 2, 10, QLatin1Char('0'));
            const QString created = registered.addDays(m_rng.below(365)).toString(QStringLiteral("yyyy-MM-dd"));
            add(products, {d.pdcode, d.name, d.name, d.size, d.unit, 1, orNull(d.supplier), d.maker, category, d.inPrice,
                           d.inPrice, d.price, d.taxgb, 0, 0, created, staff(), created + QStringLiteral(" 10:00:00"),
                           staff(), created + QStringLiteral(" 10:00:00")});
            const int rows = m_rng.chance(15) ? 2 : 1;
            for (int seq = 1; seq <= rows; ++seq) {
                Detail row = d;
                row.seqno = seq;
                if (seq == 2) {
                    // The same product by the box: its own barcode and price.
                    row.unit = QStringLiteral("박스");
                    // Ten pieces less 5 percent, rounded down to tens: from 1500 a piece the box
                    // costs 14250, and from 1270 wholesale it costs 12060. The purchase price gets
                    // no discount, so 970 becomes 9700.
                    row.price = d.price * 10 * 95 / 100 / 10 * 10;
                    row.wholesale = d.wholesale * 10 * 95 / 100 / 10 * 10;
                    row.inPrice = d.inPrice * 10;
                }
                // Draws again until the barcode differs from those already drawn in this run,
                // since a barcode has to lead to one detail row.
                do {
                    row.barcode = barcode(m_rng);
                } while (barcodes.contains(row.barcode));
                barcodes.insert(row.barcode);
                // These thirteen values reach up to PMDG02, which holds the wholesale price. The
                // loop below fills PMDG03 to PMDG10 with the retail price, and the last eight
                // values follow from PUMBUN1 on; a change to the column list must keep all three
                // parts in step.
                QVariantList values{row.seqno, row.pdcode, row.barcode, row.name, row.unit, row.unit, seq == 2 ? 10 : 1, 1,
                                    row.inPrice, row.inPrice, row.price, row.price, row.wholesale};
                for (int k = 3; k <= 10; ++k)
                    values << row.price;
                values << QVariant() << QStringLiteral("Y") << (row.taxgb == QLatin1String(store_codes::TaxNone) ? QStringLiteral("Y") : QStringLiteral("N"))
                       << QStringLiteral("N") << staff() << created + QStringLiteral(" 10:00:00") << staff() << created + QStringLiteral(" 10:00:00");
                add(details, values);
                // Piece and box rows both go into the pool that voucher lines draw from, so a
                // product with two rows is sold about twice as often as one with a single row.
                m_details.push_back(row);
            }
            // The stock is a number of its own and is not worked out from the purchases and sales
            // written later.
            add(stock, {d.pdcode, m_rng.between(0, 500)});
        }
        if (m_o.size.heavyProductLines > 0)
            writeHeavyProductRows(products, details, stock);
    }

    // The heavy product's rows: fixed values, no draw from the generator, so that the other products,
    // the partners and the year's vouchers are the same with and without it.
    void writeHeavyProductRows(TableWriter& products, TableWriter& details, TableWriter& stock)
    {
        // Fills m_heavyDetail and leaves it out of m_details, so ordinary vouchers never draw this
        // product; writeHeavyProduct sells it through m_onlyDetail.
        Detail& d = m_heavyDetail;
        d.pdcode = QStringLiteral("900000");
        d.seqno = 1;
        d.barcode = text(DemoData::HeavyProductBarcode);
        d.name = QStringLiteral("모나미 153 볼펜 흑색");
        d.size = QStringLiteral("0.7mm");
        d.unit = QStringLiteral("자루");
        d.price = 500;
        d.wholesale = 420;
        d.inPrice = 320;
        // The first supplier instead of a random one, to avoid a draw.
        d.supplier = m_suppliers.empty() ? QString() : m_suppliers.front().code;
        d.maker = QStringLiteral("J01");
        d.taxgb = QString::fromLatin1(store_codes::TaxIncluded);
        const QString created = m_o.lastDay.addYears(-2).toString(QStringLiteral("yyyy-MM-dd"));
        // This local hides the method stamp(), which would draw from the generator.
        const QString stamp = created + QStringLiteral(" 10:00:00");
        add(products, {d.pdcode, d.name, d.name, d.size, d.unit, 1, orNull(d.supplier), d.maker, QStringLiteral("01"),
                       d.inPrice, d.inPrice, d.price, d.taxgb, 0, 0, created, QStringLiteral("999"), stamp,
                       QStringLiteral("999"), stamp});
        QVariantList values{d.seqno, d.pdcode, d.barcode, d.name, d.unit, d.unit, 1, 1, d.inPrice, d.inPrice, d.price,
                            d.price, d.wholesale};
        for (int k = 3; k <= 10; ++k)
            values << d.price;
        values << QVariant() << QStringLiteral("Y") << QStringLiteral("N") << QStringLiteral("N") << QStringLiteral("999")
               << stamp << QStringLiteral("999") << stamp;
        add(details, values);
        add(stock, {d.pdcode, 1000});
    }

    // ---- a year of vouchers and payments ----

    void writeYear()
    {
        // The voucher and payment writers are created here, ahead of the return below, because the
        // heavy steps use them as well: writeHeavyProduct can sell its own product even when
        // m_details is empty.
        m_saleMaster = &writer(tables::SaleMaster,
            {"JPNO", "ILJA", "MCGB", "JPGB", "TAXGB", "MBRCD", "BUYERCD", "BUYERNM", "DEPTNM", "SALEAMT", "BPAMT", "MSAMT",
             "TOTALAMT", "GGGAMT", "TAXAMT", "IGCASH", "IGCARD", "IGSPG", "IGJRG", "IGCP1", "IGCP2", "MISUAMT", "DCAMT",
             "CUTAMT", "DMIGAMT", "JRAMT", "JPNY", "CASHYSJBH", "TAXBHGB", "CRTID", "CRTDT"});
        m_saleDetail = &writer(tables::SaleDetail,
            {"JPNO", "JPSEQ", "ILJA", "POSNO", "MCGB", "JPGB", "BUYERCD", "BUYERNM", "MIBUYER", "PDCODE", "SEQNO", "BARCODE",
             "PRODNM", "GYUKUK", "DANWE", "INDANGA", "SBJAMT", "QTY", "DANGA1", "TOTALAMT", "DCAMT", "TAXGB", "JJSCD"});
        m_purchaseMaster = &writer(tables::PurchaseMaster,
            {"JPNO", "ILJA", "BUYERCD", "BUYERNM", "DEPTNM", "MIAMT", "BPAMT", "TOTALAMT", "IGCASH", "IGCARD", "IGJRG",
             "DCAMT", "CUTAMT", "JPNY"});
        m_purchaseDetail = &writer(tables::PurchaseDetail,
            {"JPNO", "JPSEQ", "ILJA", "MIGB", "BUYERCD", "BUYERNM", "MIBUYER", "PDCODE", "BARCODE", "SEQNO", "PRODNM",
             "GYUKUK", "DANWE", "INDANGA", "SBJAMT", "QTY", "DANGA1", "TOTALAMT", "DCAMT", "TAXGB", "POSNO", "JJSCD"});
        m_payments = &writer(tables::Payments,
            {"JPNO", "IOGB", "ILJA", "BUYERCD", "BUYERNM", "DEPTNM", "IGCASH", "IGCARD", "IGBANK", "IGEE", "DCAMT", "CUTAMT",
             "TOTALAMT", "BIGO01", "CASHYSJBH"});
        if (m_details.empty())
            return;

        const int days = 365;
        // The last day counts as one of the 365, hence 364 days back.
        const QDate first = m_o.lastDay.addDays(-(days - 1));
        const int sales = m_o.size.saleVouchers;
        const int purchases = m_o.size.purchaseVouchers;
        int sale = 0;
        int purchase = 0;
        // The ordinary partners; the heavy ones get their own history afterwards.
        const int customers = std::min<int>(m_o.size.customers, static_cast<int>(m_customers.size()));
        const int suppliers = std::min<int>(m_o.size.suppliers, static_cast<int>(m_suppliers.size()));
        for (int d = 0; d < days; ++d) {
            const QDate date = first.addDays(d);
            // Voucher number n falls on day n * 365 / sales, which spreads them evenly: with 1000
            // sales, numbers 0 to 2 land on day 0 and number 3 on day 1; with 100 sales, number 1
            // lands on day 3 and the days between stay empty. The product is 64 bits wide because
            // int would overflow beyond about 5.8 million vouchers. Testing sale < sales first
            // also avoids a division by zero.
            for (; sale < sales && static_cast<qint64>(sale) * days / sales == d; ++sale) {
                const bool wholesale = customers > 0 && m_rng.chance(35);
                Partner* p = wholesale ? &m_customers[static_cast<size_t>(m_rng.below(customers))] : nullptr;
                writeSale(date, p, m_rng.chance(wholesale ? 6 : 3), wholesale ? m_rng.between(2, 8) : m_rng.between(1, 4));
                if (sale % 20000 == 0 && sale > 0)
                    say(QStringLiteral("sales vouchers %1/%2").arg(sale).arg(sales));
            }
            // The same spread for purchases. Without suppliers the loop is skipped, as there would
            // be no one to draw.
            for (; suppliers > 0 && purchase < purchases && static_cast<qint64>(purchase) * days / purchases == d; ++purchase)
                writePurchase(date, m_suppliers[static_cast<size_t>(m_rng.below(suppliers))], m_rng.chance(5), m_rng.between(2, 10));
            // Payments come after the day's vouchers, so they settle a balance that includes them.
            for (int i = 0; i < customers; ++i)
                if (date.day() == m_customers[static_cast<size_t>(i)].payDay)
                    writePayment(date, m_customers[static_cast<size_t>(i)]);
            for (int i = 0; i < suppliers; ++i)
                if (date.day() == m_suppliers[static_cast<size_t>(i)].payDay)
                    writePayment(date, m_suppliers[static_cast<size_t>(i)]);
        }
        say(QStringLiteral("sales vouchers %1, purchase vouchers %2").arg(sale).arg(purchase));
    }

    // Returns a reference into m_details or to the one forced product. In the forced case nothing
    // is drawn, and m_details may be empty.
    const Detail& anyDetail()
    {
        if (m_onlyDetail)
            return *m_onlyDetail;
        return m_details[static_cast<size_t>(m_rng.below(static_cast<int>(m_details.size())))];
    }

    // Draws the products and quantities of one voucher. For purchases the purchase price applies
    // whatever `wholesale` says, and returns get smaller quantities than deliveries. The same
    // product may appear on several lines.
    std::vector<Line> lines(int count, bool wholesale, bool isReturn, bool purchase)
    {
        std::vector<Line> result;
        for (int i = 0; i < count; ++i) {
            const Detail& d = anyDetail();
            Line l{&d, 0, 0, 0};
            if (purchase)
                l.qty = isReturn ? m_rng.between(1, 10) : m_rng.between(10, 200);
            else if (wholesale)
                l.qty = isReturn ? m_rng.between(1, 5) : m_rng.between(5, 50);
            else
                l.qty = isReturn ? 1 : m_rng.between(1, 3);
            l.price = purchase ? d.inPrice : (wholesale ? d.wholesale : d.price);
            l.amount = l.qty * l.price;
            result.push_back(l);
        }
        return result;
    }

    // The first line's name, followed by the number of further lines: three lines give the name
    // and " 외 2건". The list must not be empty; callers ask for at least one line.
    static QString description(const std::vector<Line>& lines)
    {
        QString s = lines.front().detail->name;
        if (lines.size() > 1)
            s += QStringLiteral(" 외 %1건").arg(lines.size() - 1);
        return s;
    }

    // A sale or return at the counter (no partner: a member or a walk-in customer) or to a customer.
    void writeSale(const QDate& date, Partner* customer, bool isReturn, int lineCount)
    {
        const bool wholesale = customer != nullptr;
        // Only counter sales can have a member. The pointer leads into m_members, so the points
        // added below stay there until writeMileage.
        Member* member = (!wholesale && !m_members.empty() && m_rng.chance(70))
                             ? &m_members[static_cast<size_t>(m_rng.below(static_cast<int>(m_members.size())))]
                             : nullptr;
        const int till = wholesale ? 1 : m_rng.between(2, 3);
        const QString jpno = nextJpno(date, till);
        const QString ilja = date.toString(QStringLiteral("yyyy-MM-dd"));
        const QString mcgb = QString::fromLatin1(wholesale ? store_codes::Wholesale : store_codes::Retail);
        const QString jpgb = QString::fromLatin1(isReturn ? (wholesale ? store_codes::WholesaleReturn : store_codes::CashReturn)
                                                          : (wholesale ? store_codes::WholesaleSale : store_codes::CashSale));
        const std::vector<Line> ls = lines(lineCount, wholesale, isReturn, false);
        qint64 gross = 0;
        for (const Line& l : ls)
            gross += l.amount;

        const QString taxgb = QString::fromLatin1(m_rng.chance(85) ? store_codes::TaxIncluded
                                                                   : (m_rng.chance(65) ? store_codes::TaxNone : store_codes::TaxSeparate));
        qint64 saleAmt = 0, bpAmt = 0, cash = 0, card = 0, reserve = 0, misu = 0, dc = 0, cut = 0, earned = 0;
        if (isReturn) {
            // A return is for the full gross amount, without discount or round-off. To a customer
            // it lowers what is owed, at the counter the cash goes back; a member's points are
            // left as they are.
            bpAmt = gross;
            if (wholesale)
                misu = -bpAmt;
            else
                cash = -bpAmt;  // refunded at the counter
        } else {
            saleAmt = gross;
            // About 5 percent, rounded down to tens. At the counter the amount below 100 is
            // dropped too: 2350 gives a discount of 110, leaves 2240, cuts 40 and makes 2200 due.
            if (m_rng.chance(8))
                dc = saleAmt * 5 / 100 / 10 * 10;
            if (!wholesale)
                cut = (saleAmt - dc) % 100;
            const qint64 due = saleAmt - dc - cut;
            // Points are used from a balance of 1000 up and in whole hundreds, never more than is
            // due: 1530 points against 2200 pay 1500.
            if (member && member->earned - member->used >= 1000 && m_rng.chance(15))
                reserve = std::min<qint64>(member->earned - member->used, due) / 100 * 100;
            // The conditional picks the variable to assign, so a counter sale is paid in full by
            // card or in cash. A customer's sale is sometimes paid in cash, sometimes half by
            // card, and otherwise goes entirely on credit.
            if (!wholesale) {
                (m_rng.chance(60) ? card : cash) = due - reserve;
            } else if (m_rng.chance(15)) {
                cash = due;
            } else if (m_rng.chance(10)) {
                card = due / 2;
            }
            // Computed as the remainder, so the parts always add up to the amount due: 0 at the
            // counter, and for a customer whatever was not paid, including the odd won left by
            // halving.
            misu = due - reserve - cash - card;
            if (member) {
                // One percent of the amount due, rounded down to tens, so 2200 earns 20. The part
                // paid with points counts as well. The points used were capped above, before these
                // are added.
                earned = due / 100 / 10 * 10;
                member->earned += earned;
                member->used += reserve;
            }
        }
        // Negative for a return, and so are the tax and exempt amounts taken from it. The tax
        // included in a price is an eleventh of it: 11000 holds 1000 tax and 10000 net.
        const qint64 total = saleAmt - bpAmt;
        qint64 tax = 0;
        if (taxgb == QLatin1String(store_codes::TaxIncluded))
            tax = total / 11;
        else if (taxgb == QLatin1String(store_codes::TaxSeparate))
            tax = total / 10;
        const qint64 exempt = taxgb == QLatin1String(store_codes::TaxNone) ? total : 0;
        const QVariant buyerCd = wholesale ? QVariant(customer->code) : QVariant();
        const QVariant buyerNm = wholesale ? QVariant(customer->name) : QVariant();
        add(*m_saleMaster,
            {jpno, ilja, mcgb, jpgb, taxgb, member ? QVariant(member->code) : QVariant(), buyerCd, buyerNm,
             wholesale ? orNull(customer->dept) : QVariant(), saleAmt, bpAmt, exempt, total, total - tax, tax, cash, card, 0,
             reserve, 0, 0, misu, dc, cut, 0, earned, description(ls),
             (cash > 0 && m_rng.chance(50)) ? QStringLiteral("Y") : QStringLiteral("N"),
             (wholesale && m_rng.chance(40)) ? QStringLiteral("Y") : QStringLiteral("N"), staff(), stamp(date)});
        int seq = 0;
        for (const Line& l : ls) {
            const Detail& d = *l.detail;
            // A return of 2 pieces at 500 is written as quantity -2 and amount -1000, with the
            // unit price kept positive. The voucher's discount stands only in the master row, so
            // the lines add up to the gross amount.
            const qint64 sign = isReturn ? -1 : 1;
            add(*m_saleDetail,
                {jpno, ++seq, ilja, QStringLiteral("%1").arg(till, 2, 10, QLatin1Char('0')), mcgb, jpgb, buyerCd, buyerNm,
                 orNull(d.supplier), d.pdcode, d.seqno, d.barcode, d.name, d.size, d.unit, d.inPrice, d.price, sign * l.qty,
                 l.price, sign * l.amount, 0, d.taxgb, d.maker});
        }
        // Only partners have an account, so counter sales leave no trace in the daily balances.
        if (wholesale) {
            Day& day = m_days[customer->code][ilja];
            day.amount += saleAmt;
            day.returns += bpAmt;
            if (!isReturn) {
                // What was settled at the counter lowers the balance, discount and round-off included.
                day.paid += cash + card + reserve + dc + cut;
                day.cash += cash;
                day.card += card;
                day.reserve += reserve;
                day.dc += dc;
                day.cut += cut;
                // misu equals saleAmt less everything added to day.paid, so the partner's balance
                // moves by the same amount as the daily record.
                customer->balance += misu;
            } else {
                customer->balance -= bpAmt;
            }
        }
    }

    void writePurchase(const QDate& date, Partner& supplier, bool isReturn, int lineCount)
    {
        // Nothing is paid on the purchase voucher itself: the whole amount goes to the supplier's
        // balance until writePayment settles it.
        const QString jpno = nextJpno(date, 9);
        const QString ilja = date.toString(QStringLiteral("yyyy-MM-dd"));
        const std::vector<Line> ls = lines(lineCount, true, isReturn, true);
        qint64 gross = 0;
        for (const Line& l : ls)
            gross += l.amount;
        const qint64 miAmt = isReturn ? 0 : gross;
        const qint64 bpAmt = isReturn ? gross : 0;
        add(*m_purchaseMaster, {jpno, ilja, supplier.code, supplier.name, orNull(supplier.dept), miAmt, bpAmt, miAmt - bpAmt,
                                0, 0, 0, 0, 0, description(ls)});
        int seq = 0;
        for (const Line& l : ls) {
            const Detail& d = *l.detail;
            const qint64 sign = isReturn ? -1 : 1;
            add(*m_purchaseDetail,
                {jpno, ++seq, ilja, QString::fromLatin1(store_codes::Wholesale), supplier.code, supplier.name, orNull(d.supplier), d.pdcode, d.barcode,
                 d.seqno, d.name, d.size, d.unit, d.inPrice, d.price, sign * l.qty, l.price, sign * l.amount, 0, d.taxgb,
                 QStringLiteral("01"), d.maker});
        }
        Day& day = m_days[supplier.code][ilja];
        day.amount += miAmt;
        day.returns += bpAmt;
        supplier.balance += miAmt - bpAmt;
    }

    // A receipt from a customer or a payment to a supplier of most of what is owed.
    void writePayment(const QDate& date, Partner& p)
    {
        // Small and negative balances are left alone. The test comes before any draw and before a
        // voucher number is taken.
        if (p.balance < 10000)
            return;
        // At 80 percent, a balance of 123450 gives 98760. With both reductions, 760 is cut down to
        // the full thousand, the discount is 1 percent of 98000, so 980, and 97020 is actually
        // paid.
        const qint64 total = p.balance * m_rng.between(60, 100) / 100;
        const qint64 cut = m_rng.chance(20) ? total % 1000 : 0;
        const qint64 dc = m_rng.chance(5) ? (total - cut) / 100 / 10 * 10 : 0;
        const qint64 rest = total - cut - dc;
        qint64 cash = 0, card = 0, bank = 0, bill = 0;
        const int how = m_rng.below(100);
        if (how < 60)
            bank = rest;
        else if (how < 85)
            cash = rest;
        else if (how < 90 && !p.supplier)
            card = rest;
        else
            bill = rest;
        const QString ilja = date.toString(QStringLiteral("yyyy-MM-dd"));
        add(*m_payments, {nextJpno(date, 8), QString::fromLatin1(p.supplier ? store_codes::Payment : store_codes::Receipt), ilja, p.code, p.name,
                          orNull(p.dept), cash, card, bank, bill, dc, cut, total,
                          m_rng.chance(15) ? QVariant(QStringLiteral("월말 정산")) : QVariant(), QStringLiteral("N")});
        Day& day = m_days[p.code][ilja];
        day.paid += total;
        day.dc += dc;
        day.cut += cut;
        day.cash += cash;
        day.card += card;
        day.bank += bank;
        day.bill += bill;
        // The whole total leaves the balance, discount and cut included, matching day.paid.
        p.balance -= total;
    }

    // ---- the two partners with a long history ----

    void writeHeavyPartners()
    {
        const int rows = m_o.size.heavyRows;
        // Dates must stay after the opening date 2001-01-01 of the balance records.
        const int maxDates = static_cast<int>(QDate(2001, 1, 2).daysTo(m_o.lastDay)) + 1;
        // Rounded up to fit the dates available, but at least 4 a day. With 9000 dates, 20000 rows
        // need 3 a day, so 4 are used over 5000 dates; 45000 rows take 5 a day over all 9000.
        const int perDate = std::max(4, (rows + maxDates - 1) / maxDates);
        const int dates = (rows + perDate - 1) / perDate;
        const QDate first = m_o.lastDay.addDays(-(dates - 1));
        for (const bool supplier : {true, false}) {
            const QString code = text(supplier ? DemoData::HeavySupplierCode : DemoData::HeavyCustomerCode);
            auto& list = supplier ? m_suppliers : m_customers;
            // The search cannot fail: writeReference adds both partners under the same condition,
            // heavyRows > 0, under which this method runs.
            Partner& p = *std::find_if(list.begin(), list.end(), [&](const Partner& x) { return x.code == code; });
            say(QStringLiteral("%1 %2: %3 rows over %4 dates").arg(supplier ? QStringLiteral("supplier") : QStringLiteral("customer"), code)
                    .arg(rows).arg(dates));
            int written = 0;
            for (int d = 0; written < rows; ++d) {
                const QDate date = first.addDays(d);
                for (int k = 0; k < perDate && written < rows; ++k, ++written) {
                    // Every fifth row settles the account, which keeps the balance in a shop's range.
                    if (written % 5 == 4 && p.balance >= 10000) {
                        writePayment(date, p);
                    } else if (supplier) {
                        writePurchase(date, p, m_rng.chance(5), 1);
                    } else {
                        writeSale(date, &p, m_rng.chance(5), 1);
                    }
                }
            }
        }
    }

    // ---- the product with a long history ----

    void writeHeavyProduct()
    {
        const int lines = m_o.size.heavyProductLines;
        const int days = 365;
        const QDate first = m_o.lastDay.addDays(-(days - 1));
        const int customers = std::min<int>(m_o.size.customers, static_cast<int>(m_customers.size()));
        say(QStringLiteral("product %1: %2 sales lines").arg(m_heavyDetail.barcode).arg(lines));
        // Makes lines() use the heavy product for every sale below; it must be cleared again
        // afterwards, as anyDetail() looks at it first.
        m_onlyDetail = &m_heavyDetail;
        for (int i = 0; i < lines; ++i) {
            // The same even spread over the year as in writeYear.
            const QDate date = first.addDays(static_cast<int>(static_cast<qint64>(i) * days / lines));
            const bool wholesale = customers > 0 && m_rng.chance(30);
            Partner* p = wholesale ? &m_customers[static_cast<size_t>(m_rng.below(customers))] : nullptr;
            writeSale(date, p, m_rng.chance(4), 1);
        }
        m_onlyDetail = nullptr;
    }

    // ---- points and daily balances ----

    void writeMileage()
    {
        // Runs after the last sale, when the totals are final. Members without any purchase get a
        // row of zeros.
        TableWriter& mileage = writer(tables::MemberMileage, {"MBRCD", "TOTALMILE", "USEMILE", "CURRMILE"});
        for (const Member& m : m_members)
            add(mileage, {m.code, m.earned, m.used, m.earned - m.used});
    }

    void writeBalances()
    {
        say(QStringLiteral("daily balance records"));
        TableWriter& balances = writer(tables::DailyBalances,
            {"SALEDT", "JAGB", "BUYERCD", "BUYERNM", "JIJA", "PMIAMT1", "BPAMT1", "IGTOTAMT", "DCAMT", "CUTAMT", "DIJA",
             "IGCASH", "IGCARD", "IGBANK", "IGEE", "IGJRG"});
        // Some customers had their balance corrected by hand once: a row without movements whose
        // closing balance differs from its opening one.
        const QDate first = m_o.lastDay.addDays(-364);
        // Every fourth customer. Indexing m_days creates the entry, so a customer without vouchers
        // still gets a balance history from the correction alone.
        for (size_t i = 0; i < m_customers.size(); i += 4) {
            auto& days = m_days[m_customers[i].code];
            for (int attempt = 0; attempt < 50; ++attempt) {
                const QString date = first.addDays(m_rng.below(365)).toString(QStringLiteral("yyyy-MM-dd"));
                // The correction needs a day without movements. After 50 tries on a customer who
                // trades nearly every day, none is made.
                if (days.count(date))
                    continue;
                // Lowers the balance by 1000 to 50000. Only the daily records show it:
                // Partner::balance, which the payments used, is not changed.
                days[date].adjustment = -static_cast<qint64>(m_rng.between(1, 50)) * 1000;
                break;
            }
        }
        for (const auto* list : {&m_suppliers, &m_customers}) {
            for (const Partner& p : *list) {
                // Partners without any movement get no records, not even the opening one.
                const auto found = m_days.find(p.code);
                if (found == m_days.end())
                    continue;
                const QString jagb = QString::fromLatin1(p.supplier ? store_codes::PurchaseSide : store_codes::SalesSide);
                // The opening record starts at zero and must be earlier than every other date of
                // the partner, which is why the heavy history begins no earlier than 2001-01-02.
                add(balances, {QStringLiteral("2001-01-01"), jagb, p.code, p.name, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                qint64 balance = 0;
                // The map is sorted by its yyyy-MM-dd keys, which is also date order, so each
                // closing balance becomes the next opening one. Discount and cut are part of paid
                // and are not subtracted again: 10000 plus 50000 bought, less 5000 returned and
                // 20000 paid, closes at 35000.
                for (const auto& [date, day] : found.value()) {
                    const qint64 before = balance;
                    balance += day.amount - day.returns - day.paid + day.adjustment;
                    add(balances, {date, jagb, p.code, p.name, before, day.amount, day.returns, day.paid, day.dc, day.cut,
                                   balance, day.cash, day.card, day.bank, day.bill, day.reserve});
                }
            }
        }
    }

    TDM& m_dm;
    DbLink m_link;
    const DemoOptions& m_o;
    DemoRandom m_rng;
    const std::function<void(const QString&)>& m_progress;
    std::vector<std::unique_ptr<TableWriter>> m_writers;
    int m_sinceCommit = 0;
    // Last number given out, by day and till; a new key starts at 0.
    QHash<QString, int> m_sequence;
    std::vector<Partner> m_customers;
    std::vector<Partner> m_suppliers;
    std::vector<Member> m_members;
    std::vector<Detail> m_details;
    Detail m_heavyDetail;
    const Detail* m_onlyDetail = nullptr;  // while set, every voucher line sells this product
    // Movements by partner code, then by date text. Vouchers and payments add to it, and
    // writeBalances reads it once they are all written.
    QHash<QString, std::map<QString, Day>> m_days;
    TableWriter* m_saleMaster = nullptr;
    TableWriter* m_saleDetail = nullptr;
    TableWriter* m_purchaseMaster = nullptr;
    TableWriter* m_purchaseDetail = nullptr;
    TableWriter* m_payments = nullptr;
};

} // namespace

DemoData::DemoData(TDM& dm, DbLink link) : m_dm(dm), m_link(link) {}

DemoSummary DemoData::generate(const DemoOptions& options)
{
    // With 2002-01-01, the earliest day accepted, the year starts on 2001-01-02, just after the
    // opening date of the balance records.
    if (!options.lastDay.isValid() || options.lastDay.year() < 2002)
        throw std::runtime_error("the last day of the demo year must be a valid date after 2001");
    // A new builder for each call, so voucher numbers, balances and the generator start afresh.
    Builder builder(m_dm, m_link, options, m_progress);
    return builder.run();
}
