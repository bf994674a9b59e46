/*
 * Checks how text records of a partner ledger become rows grouped by date, then grid cells, then
 * balance rows to store, and how a member's point ledger is built and shown. Partner cases mostly
 * go through build, which adds the records in order, finishes the ledger, shows it and returns a
 * copy of its rows. The grid only pictures those rows: carryOver changes the rows first and
 * repaints the balances afterwards, and BalanceRowsFromLedger reads the rows, not the grid. Grid
 * row 0 is the header, so ledger.rows[r - 1] appears in grid row r. Cases that expect a refusal
 * compare the grid texts before and after the attempt.
 */
#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/GridModel.h"
#include "ledger/AmountLimits.h"
#include "ledger/BalanceRecords.h"
#include "ledger/CarriedOver.h"
#include "ledger/LedgerColumns.h"
#include "ledger/LedgerTexts.h"
#include "members/MemberLedger.h"
#include "ledger/PartnerLedger.h"

#include <QTest>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// One source record of the Firebird ledger statements (16 positions).
struct Rec
{
    // Records that follow one another with the same date end up in one grid row, with their
    // amounts summed and the description left blank.
    QString date;
    // Amounts stay text because the ledger has to read both "100000" and "100000.00". The default
    // is "0", so a case sets only the amounts it is about.
    QString amount = QStringLiteral("0");
    QString returns = QStringLiteral("0");
    QString cash = QStringLiteral("0");
    QString card = QStringLiteral("0");
    QString bank = QStringLiteral("0");
    QString bill = QStringLiteral("0");
    QString reserve = QStringLiteral("0");
    QString discount = QStringLiteral("0");
    QString roundOff = QStringLiteral("0");
    // Given by each case and not summed from the ways of paying: one return voucher below has cash
    // 1800 but payments 3000. The running balance of a purchase or sale falls by this figure, not
    // by the cash.
    QString payments = QStringLiteral("0");
    QString description;
    // Left empty except in the 잔금조정 records, where it holds the stored balance that the row shows
    // both before and after.
    QString dept;

    // PartnerLedger::add gets a plain list, so the position alone tells what a value means.
    // Positions 1, 2 and 6, counted from 0, are constants because no case here varies them.
    QStringList values() const
    {
        // The order differs from the field order above: dept stands at position 3, ahead of the
        // amounts, and the description comes last at 15. A value put in or left out here would
        // shift all those after it.
        return {date, QStringLiteral("P1"), QStringLiteral("거래처"), dept, amount, returns, QStringLiteral("0"), cash, card,
                bank, bill, reserve, discount, roundOff, payments, description};
    }
};

// Serves customer ledgers too: the kind given to the ledger, not the record, decides whether the
// amount stands under 매입 or 매출. Customer cases pass their own description where the expected row
// shows one.
Rec purchase(const QString& date, const QString& amount, const QString& description = QStringLiteral("매입전표"))
{
    Rec r;
    r.date = date;
    r.amount = amount;
    r.description = description;
    return r;
}

// The sum goes into both cash and payments: cash fills its own column, while payments is what
// lowers the balance. With only the cash set, 100,000 less a payment of 30,000 would still leave
// 100,000.
Rec payment(const QString& date, const QString& cash, const QString& description)
{
    Rec r;
    r.date = date;
    r.cash = cash;
    r.payments = cash;
    r.description = description;
    return r;
}

// The ledger of the records, shown in the grid as the tab shows it.
PartnerLedgerRows build(GridModel& grid, LedgerKind kind, const std::vector<Rec>& records)
{
    // The kind decides the captions and also the shape: a supplier ledger with records opens with
    // a blank row before its first date, a customer ledger starts with the first date at once.
    PartnerLedger ledger(kind);
    for (const Rec& r : records)
        ledger.add(r.values());
    // Comes after the last add and before the rows are read, so that the grid and the returned
    // copy hold the same finished ledger. The copy outlives the local ledger, and callers may
    // change it.
    ledger.finish();
    ShowPartnerLedger(grid, ledger.rows());
    return ledger.rows();
}

// The carried-over amount applied to the ledger and, when applied, shown in its grid.
CarriedOverResult carryOver(GridModel& grid, PartnerLedgerRows& ledger, const QString& zan, BackendKind backendKind,
                            const std::function<std::int64_t()>& limit = {})
{
    // The rows are changed in place, so a later call starts from the balances this one left. An
    // empty limit means there is no catalogue to ask for the size of the column.
    const CarriedOverResult result = ApplyCarriedOver(ledger, zan, backendKind, limit);
    // After a refusal the grid is not repainted. When the amount was applied, only the balance
    // columns need it, as the other amounts have not moved.
    if (result.applied)
        ShowLedgerBalances(grid, ledger);
    return result;
}

// Columns 0..14 of a grid row, joined for readable comparisons.
QString row(const GridModel& grid, int r)
{
    // Stops at column 14, the closing balance. The columns from 15 on have no place in the joined
    // text, so ledgerRows checks them on its own.
    QStringList cells;
    for (int c = 0; c < 15; ++c)
        cells << grid.cell(c, r);
    return cells.join(QLatin1Char('|'));
}

QString cells(std::initializer_list<const char*> texts)
{
    // Must join with the same separator as row(), since the two texts are compared whole. The
    // literals are read as UTF-8 because many of them are Korean.
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out.join(QLatin1Char('|'));
}

// A grid that an earlier ledger left full, to see that nothing of it survives.
void fillWithOldLedger(GridModel& grid)
{
    // Six rows are more than the shorter ledgers need, so a test also sees whether the row count
    // shrinks again. Row 0 is left alone, as it holds the captions.
    grid.setRowCount(6);
    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < grid.colCount(); ++c)
            grid.setCell(c, r, QStringLiteral("old"));
}

// A ledger of one row whose amounts all differ, so that each shows where it lands.
std::int64_t distinctAmount(int amount) { return (amount + 1) * 1000; }

// Made by hand instead of from records, so the amounts need not add up. It has no blank opening
// row, even for a supplier, which is why its amounts are read from grid row 1.
PartnerLedgerRows distinctAmounts(LedgerKind kind)
{
    PartnerLedgerRows ledger;
    ledger.kind = kind;
    PartnerLedgerRow row;
    row.date = QStringLiteral("2024-01-02");
    row.description = QStringLiteral("매입전표");
    // Index 0 gives 1,000, index 1 gives 2,000 and so on: no two are equal and none is 0, which
    // could pass for an amount that was never set. All of them must hold a value, as
    // balancesMoveOnlyTheBalanceColumns dereferences each one.
    for (int a = 0; a < PartnerLedgerRow::AmountCount; ++a)
        row.amounts[static_cast<size_t>(a)] = distinctAmount(a);
    ledger.rows.push_back(row);
    return ledger;
}

} // namespace

// Qt needs the type declared as a meta type before addColumn and QFETCH can carry it in a test
// table. The macro has to stand at global scope, outside the unnamed namespace, and ahead of the
// class that uses the type.
Q_DECLARE_METATYPE(std::vector<Rec>)

class PartnerLedgerTest : public QObject
{
    Q_OBJECT

private slots:
    void supplierHeadersAndWidths()
    {
        GridModel grid(2, 31);
        // No records are needed: captions and widths are set for an empty ledger as well.
        build(grid, ledger_kind::PurchaseSupplier, {});
        QCOMPARE(grid.colCount(), 31);
        QCOMPARE(grid.cell(2, 0), QStringLiteral("전잔금"));
        QCOMPARE(grid.cell(3, 0), QStringLiteral("매입"));
        QCOMPARE(grid.cell(5, 0), QStringLiteral("순매입"));
        QCOMPARE(grid.cell(14, 0), QStringLiteral("현잔금"));
        QCOMPARE(grid.colWidth(1), 200);
        // The widths come in runs, and both ends of each are checked: 60 for columns 2 to 9, 40
        // for 10 to 12, and 60 again from 13 to 30. A run that is one column too long or too short
        // fails here.
        QCOMPARE(grid.colWidth(2), 60);
        QCOMPARE(grid.colWidth(9), 60);
        QCOMPARE(grid.colWidth(10), 40);
        QCOMPARE(grid.colWidth(12), 40);
        QCOMPARE(grid.colWidth(13), 60);
        QCOMPARE(grid.colWidth(30), 60);

        // A fresh grid, because the supplier widths would otherwise remain in it and hide that the
        // customer ledger leaves widths alone.
        GridModel customer(2, 31);
        build(customer, ledger_kind::SalesCustomer, {});
        QCOMPARE(customer.cell(2, 0), QStringLiteral("전미수금"));
        QCOMPARE(customer.cell(3, 0), QStringLiteral("매출"));
        QCOMPARE(customer.cell(5, 0), QStringLiteral("순매출"));
        QCOMPARE(customer.cell(14, 0), QStringLiteral("현미수금"));
        QCOMPARE(customer.colWidth(1), customer.colWidth(20));  // the customer ledger sets no widths
    }

    // Each amount of a ledger row lands in the column whose caption names it, over either kind.
    void amountsUnderTheirCaptions_data()
    {
        // The enum value travels as an int, which Qt's meta types already know, and is cast back
        // in the test.
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("customer");
        using A = PartnerLedgerRow;
        // Written out by hand and not derived from AmountCount, so an amount added to the enum is
        // covered here only once it gets its own entry. Just the two balances, the purchases and
        // the net amount are captioned differently for the two kinds.
        const struct { A::Amount amount; const char* supplier; const char* customer; } captions[] = {
            {A::Before, "전잔금", "전미수금"}, {A::Bought, "매입", "매출"},       {A::Returns, "반품", "반품"},
            {A::Net, "순매입", "순매출"},      {A::Cash, "현금지불", "현금지불"}, {A::Card, "카드지불", "카드지불"},
            {A::Bank, "은행지불", "은행지불"}, {A::Bill, "어음지불", "어음지불"}, {A::Reserve, "적립금지불", "적립금지불"},
            {A::Discount, "지불할인", "지불할인"}, {A::RoundOff, "지불에누리", "지불에누리"},
            {A::Payments, "지불총액", "지불총액"}, {A::After, "현잔금", "현미수금"},
        };
        // The supplier caption also names the test row, so a failure tells at once which column is
        // wrong.
        for (const auto& c : captions)
            QTest::newRow(c.supplier) << int(c.amount) << QString::fromUtf8(c.supplier) << QString::fromUtf8(c.customer);
    }

    void amountsUnderTheirCaptions()
    {
        QFETCH(int, amount);
        QFETCH(QString, supplier);
        QFETCH(QString, customer);
        // Both kinds are tried for the same amount: the column has to be the same, only the
        // caption above it may differ.
        for (const auto& [kind, caption] : {std::pair{ledger_kind::PurchaseSupplier, supplier}, std::pair{ledger_kind::SalesCustomer, customer}}) {
            const PartnerLedgerRows ledger = distinctAmounts(kind);
            GridModel grid(2, 31);
            ShowPartnerLedger(grid, ledger);
            const int column = LedgerAmountColumn(static_cast<PartnerLedgerRow::Amount>(amount));
            // Caption and value are read through the same LedgerAmountColumn result, so the test
            // ties each amount to its caption without fixing column numbers.
            QCOMPARE(grid.cell(column, 0), caption);
            QCOMPARE(grid.cell(column, 1), FormatAmount(distinctAmount(amount)));
            QVERIFY(grid.colAlignment(column) & Qt::AlignRight);
        }
    }

    // The carried-over amount moves the balances only: every other amount keeps its cell.
    void balancesMoveOnlyTheBalanceColumns()
    {
        PartnerLedgerRows ledger = distinctAmounts(ledger_kind::PurchaseSupplier);
        GridModel grid(2, 31);
        ShowPartnerLedger(grid, ledger);
        // All amounts are raised, not just the balances. A cell that wrongly followed the ledger
        // would therefore show it, such as 3,007 in place of 3,000.
        for (std::optional<std::int64_t>& a : ledger.rows.front().amounts)
            *a += 7;
        ShowLedgerBalances(grid, ledger);
        for (int a = 0; a < PartnerLedgerRow::AmountCount; ++a) {
            // Only these two may show the 7 added above. The other cells still read what
            // ShowPartnerLedger wrote, although the ledger now holds more.
            const bool balance = a == PartnerLedgerRow::Before || a == PartnerLedgerRow::After;
            const std::int64_t shown = distinctAmount(a) + (balance ? 7 : 0);
            QCOMPARE(grid.cell(LedgerAmountColumn(static_cast<PartnerLedgerRow::Amount>(a)), 1), FormatAmount(shown));
        }
    }

    void emptyResultKeepsAnEmptyRowOne_data()
    {
        QTest::addColumn<LedgerKind>("kind");
        QTest::newRow("supplier") << ledger_kind::PurchaseSupplier;
        QTest::newRow("customer") << ledger_kind::SalesCustomer;
    }

    void emptyResultKeepsAnEmptyRowOne()
    {
        QFETCH(LedgerKind, kind);
        GridModel grid(2, 31);
        // A new grid would be empty anyway. Filling it first proves that showing an empty ledger
        // clears the old texts and drops the surplus rows.
        fillWithOldLedger(grid);
        build(grid, kind, {});
        // The header and one blank row. This holds for the customer ledger too, which has no
        // opening row once it has records.
        QCOMPARE(grid.rowCount(), 2);
        for (int c = 0; c < 31; ++c)
            QVERIFY2(grid.cell(c, 1).isEmpty(), qPrintable(grid.cell(c, 1)));
    }

    // Rows of one ledger per case: the kind, the source records and the expected grid rows from row 1.
    void ledgerRows_data()
    {
        QTest::addColumn<LedgerKind>("kind");
        QTest::addColumn<std::vector<Rec>>("records");
        QTest::addColumn<QStringList>("expected");

        // The supplier ledger puts its blank opening row first, so the first date lands in grid
        // row 2. The payment row then starts from the previous closing balance: 100,000 - 30,000 =
        // 70,000.
        QTest::newRow("supplier: a payment alone on its date")
            << ledger_kind::PurchaseSupplier
            << std::vector<Rec>{purchase(QStringLiteral("2024-01-02"), QStringLiteral("100000.00")),
                                payment(QStringLiteral("2024-01-03"), QStringLiteral("30000"), QStringLiteral("외상지급"))}
            << QStringList{cells({"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
                           cells({"2024-01-02", "매입전표", "0", "100,000", "0", "100,000", "0", "0", "0", "0", "0", "0", "0", "0", "100,000"}),
                           cells({"2024-01-03", "외상지급", "100,000", "0", "0", "0", "30,000", "0", "0", "0", "0", "0", "0", "30,000", "70,000"})};

        {
            Rec second = purchase(QStringLiteral("2024-01-05"), QStringLiteral("20000"));
            second.discount = QStringLiteral("1000");
            Rec pay = payment(QStringLiteral("2024-01-05"), QStringLiteral("50000"), QStringLiteral("외상지급"));
            pay.discount = QStringLiteral("500");
            pay.roundOff = QStringLiteral("100");
            // The three records of 2024-01-05 give one row without a description. Purchases are
            // 20,000 + 5,000 = 25,000 and discounts 1,000 + 500 = 1,500. The balance is 100,000 +
            // 25,000 - 50,000 = 75,000, so discount and round-off are shown but not taken off a
            // second time.
            QTest::newRow("supplier: two purchases and a payment on one date")
                << ledger_kind::PurchaseSupplier
                << std::vector<Rec>{purchase(QStringLiteral("2024-01-02"), QStringLiteral("100000")), second,
                                    purchase(QStringLiteral("2024-01-05"), QStringLiteral("5000")), pay}
                << QStringList{cells({"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
                               cells({"2024-01-02", "매입전표", "0", "100,000", "0", "100,000", "0", "0", "0", "0", "0", "0", "0", "0", "100,000"}),
                               cells({"2024-01-05", "", "100,000", "25,000", "0", "25,000", "50,000", "0", "0", "0", "0", "1,500", "100", "50,000", "75,000"})};
        }

        {
            // The return lowers the balance by its returns only; its discount and round-off count
            // neither in the sums nor in the payments.
            Rec back;
            // Payments are 3000 here and cash 1800; the difference is exactly the discount of 1000
            // and the round-off of 200.
            back.date = QStringLiteral("2024-02-01");
            back.returns = QStringLiteral("10000");
            back.cash = QStringLiteral("1800");
            back.discount = QStringLiteral("1000");
            back.roundOff = QStringLiteral("200");
            back.payments = QStringLiteral("3000");
            back.description = QStringLiteral("반품");
            Rec sale;
            sale.date = QStringLiteral("2024-02-01");
            sale.amount = QStringLiteral("50000");
            sale.cash = QStringLiteral("18000");
            sale.discount = QStringLiteral("1500");
            sale.roundOff = QStringLiteral("500");
            sale.payments = QStringLiteral("20000");
            // The return adds 3,000 - 1,000 - 200 = 1,800 to the payments, giving 21,800 with the
            // sale's 20,000, while the discount and round-off shown are the sale's alone. The
            // balance is 50,000 - 10,000 - 20,000 = 20,000: the 1,800 does not lower it.
            QTest::newRow("customer: a date that opens with a return voucher")
                << ledger_kind::SalesCustomer << std::vector<Rec>{back, sale}
                << QStringList{cells({"2024-02-01", "", "0", "50,000", "10,000", "40,000", "19,800", "0", "0", "0", "0", "1,500", "500", "21,800", "20,000"})};
        }

        {
            Rec sale;
            sale.date = QStringLiteral("2024-03-01");
            sale.amount = QStringLiteral("100000");
            sale.description = QStringLiteral("판매");
            Rec back;
            back.date = QStringLiteral("2024-03-02");
            back.returns = QStringLiteral("10000");
            back.cash = QStringLiteral("1800");
            back.discount = QStringLiteral("1000");
            back.roundOff = QStringLiteral("200");
            back.payments = QStringLiteral("3000");
            back.description = QStringLiteral("반품");
            // Alone on its date the same return is shown differently: payments stay at the full
            // 3,000, and the discount and round-off cells are blank, not "0". The balance still
            // falls by the returns only, from 100,000 to 90,000.
            QTest::newRow("customer: a return voucher alone on its date")
                << ledger_kind::SalesCustomer << std::vector<Rec>{sale, back}
                << QStringList{cells({"2024-03-01", "판매", "0", "100,000", "0", "100,000", "0", "0", "0", "0", "0", "0", "0", "0", "100,000"}),
                               cells({"2024-03-02", "반품", "100,000", "0", "10,000", "-10,000", "1,800", "0", "0", "0", "0", "", "", "3,000", "90,000"})};
        }

        {
            Rec adjust;
            adjust.date = QStringLiteral("2024-01-10");
            adjust.dept = QStringLiteral("500000.00");
            adjust.description = QStringLiteral("잔금조정");
            Rec sale;
            sale.date = QStringLiteral("2024-01-11");
            sale.amount = QStringLiteral("10000");
            sale.description = QStringLiteral("판매");
            // The stored 500,000 fills both balance columns of its own row but does not enter the
            // running balance. The sale after it therefore starts from 0 and closes at 10,000, not
            // at 510,000.
            QTest::newRow("customer: an adjustment row shows the stored balance, the next row continues")
                << ledger_kind::SalesCustomer << std::vector<Rec>{adjust, sale}
                << QStringList{cells({"2024-01-10", "잔금조정", "500,000", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "500,000"}),
                               cells({"2024-01-11", "판매", "0", "10,000", "0", "10,000", "0", "0", "0", "0", "0", "0", "0", "0", "10,000"})};
        }

        // The counterpart of the supplier's payment case: the arithmetic is the same, 40,000 -
        // 15,000 = 25,000, but there is no blank row in front.
        QTest::newRow("customer: a receipt alone on its date")
            << ledger_kind::SalesCustomer
            << std::vector<Rec>{purchase(QStringLiteral("2024-04-01"), QStringLiteral("40000"), QStringLiteral("판매")),
                                payment(QStringLiteral("2024-04-02"), QStringLiteral("15000"), QStringLiteral("외상수금"))}
            << QStringList{cells({"2024-04-01", "판매", "0", "40,000", "0", "40,000", "0", "0", "0", "0", "0", "0", "0", "0", "40,000"}),
                           cells({"2024-04-02", "외상수금", "40,000", "0", "0", "0", "15,000", "0", "0", "0", "0", "0", "0", "15,000", "25,000"})};

        // The balance before a date is the one from before its first record. If it were taken
        // again at the second voucher, the row would show 1,000 here.
        QTest::newRow("customer: several vouchers on the first date show 0 before")
            << ledger_kind::SalesCustomer
            << std::vector<Rec>{purchase(QStringLiteral("2024-05-01"), QStringLiteral("1000"), QStringLiteral("a")),
                                purchase(QStringLiteral("2024-05-01"), QStringLiteral("2000"), QStringLiteral("b"))}
            << QStringList{cells({"2024-05-01", "", "0", "3,000", "0", "3,000", "0", "0", "0", "0", "0", "0", "0", "0", "3,000"})};

        // The second date alone sums to 2,500,000,000, past the 2,147,483,647 a signed 32-bit
        // integer holds, and the balance reaches 4,500,000,000. Both the sums of a date and the
        // running balance must be 64 bits wide.
        QTest::newRow("supplier: balances beyond 32 bits")
            << ledger_kind::PurchaseSupplier
            << std::vector<Rec>{purchase(QStringLiteral("2024-06-01"), QStringLiteral("2000000000")),
                                purchase(QStringLiteral("2024-06-02"), QStringLiteral("1500000000.00")),
                                purchase(QStringLiteral("2024-06-02"), QStringLiteral("1000000000"))}
            << QStringList{cells({"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
                           cells({"2024-06-01", "매입전표", "0", "2,000,000,000", "0", "2,000,000,000", "0", "0", "0", "0", "0", "0", "0", "0", "2,000,000,000"}),
                           cells({"2024-06-02", "", "2,000,000,000", "2,500,000,000", "0", "2,500,000,000", "0", "0", "0", "0", "0", "0", "0", "0", "4,500,000,000"})};
    }

    void ledgerRows()
    {
        QFETCH(LedgerKind, kind);
        QFETCH(std::vector<Rec>, records);
        QFETCH(QStringList, expected);
        GridModel grid(2, 31);
        fillWithOldLedger(grid);
        build(grid, kind, records);
        // The expected rows leave out the header, hence the 1 added here and to the row index
        // below. Checking the count first also shows that no row of the old ledger is left at the
        // end.
        QCOMPARE(grid.rowCount(), expected.size() + 1);
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(row(grid, r + 1), expected.at(r));
        // Columns 15 to 30 belong to the grid but not to this ledger, so the old texts there must
        // have been cleared.
        for (int r = 1; r < grid.rowCount(); ++r)
            for (int c = 15; c < 31; ++c)
                QVERIFY(grid.cell(c, r).isEmpty());
    }

    void firstRecordWithoutDateDoesNotTouchTheHeader()
    {
        GridModel grid(2, 31);
        // Both dates are null strings. An empty date equals the empty start of a ledger, so a
        // grouping that took the first record for a continuation would write into row 0. Instead
        // the two records share row 1, and its balance is 100 + 200 = 300.
        Rec a = purchase(QString(), QStringLiteral("100"));
        Rec b = purchase(QString(), QStringLiteral("200"));
        build(grid, ledger_kind::SalesCustomer, {a, b});
        QCOMPARE(grid.cell(0, 0), QStringLiteral("일자"));
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.cell(14, 1), QStringLiteral("300"));
    }

    // ---- member ledger ----

    void memberLedgerWithTotals()
    {
        // Starts with 5 columns to show that ShowMemberLedger brings the grid to 14 itself.
        GridModel grid(2, 5);
        MemberLedger ledger;
        // A record has 13 values but the grid 14 columns: the remaining points are computed and
        // put in at column 6, which moves the values from position 6 on one column to the right.
        ledger.add({QStringLiteral("2024-01-02"), QStringLiteral("20240102-00001-00001"), QStringLiteral("빵"),
                    QStringLiteral("12000.00"), QStringLiteral("120"), QStringLiteral("0"), QStringLiteral("12000"),
                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("12000"),
                    QStringLiteral("관리자"), QStringLiteral("2024-01-02 10:00:00")});
        ledger.add({QStringLiteral("2024-01-05"), QStringLiteral("20240105-00001-00002"), QStringLiteral("우유"),
                    QStringLiteral("3000"), QStringLiteral("30"), QStringLiteral("100"), QStringLiteral("0"),
                    QStringLiteral("2900"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3000"),
                    QStringLiteral("관리자"), QStringLiteral("2024-01-05 11:00:00")});
        ledger.finish();
        ShowMemberLedger(grid, ledger.rows(), true);
        QCOMPARE(grid.colCount(), 14);
        QCOMPARE(grid.cell(6, 0), QStringLiteral("남은포인트"));
        QCOMPARE(grid.colWidth(1), 150);
        QCOMPARE(grid.colWidth(13), 130);
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.rowTexts(1), (QStringList{"2024-01-02", "20240102-00001-00001", "빵", "12,000", "120", "0", "120",
                                                "12,000", "0", "0", "0", "12,000", "관리자", "2024-01-02 10:00:00"}));
        // The remaining points run on from row to row: 120 after the first record, then 120 + 30 -
        // 100 = 50.
        QCOMPARE(grid.cell(6, 2), QStringLiteral("50"));
        QCOMPARE(grid.cell(8, 2), QStringLiteral("2,900"));
        // The totals row fills only the three point columns: 120 + 30 = 150 earned, 0 + 100 = 100
        // used and 50 left. The money columns get no total and stay blank.
        QCOMPARE(grid.rowTexts(3), (QStringList{"", "", "", "", "150", "100", "50", "", "", "", "", "", "", ""}));
    }

    void memberWithoutVouchersKeepsThreeEmptyRows()
    {
        GridModel grid(2, 14);
        // Leaves old texts in the grid, so that the blank rows below are the work of
        // ShowMemberLedger.
        fillWithOldLedger(grid);
        MemberLedger ledger;
        ledger.finish();
        ShowMemberLedger(grid, ledger.rows(), true);
        // The header is counted, which leaves two blank rows, 1 and 2.
        QCOMPARE(grid.rowCount(), 3);
        for (int c = 0; c < 14; ++c) {
            QVERIFY(grid.cell(c, 1).isEmpty());
            QVERIFY(grid.cell(c, 2).isEmpty());
        }
    }

    void kindFourLeavesHeaderAndWidths()
    {
        GridModel grid(2, 16);
        // A caption and a width that ShowMemberLedger would not set itself, so an overwrite is
        // sure to be noticed.
        grid.setCell(0, 0, QStringLiteral("mine"));
        grid.setColWidth(1, 33);
        MemberLedger ledger;
        ledger.add({QStringLiteral("2024-01-02"), QStringLiteral("J"), QStringLiteral("d"), QStringLiteral("1"),
                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), QString()});
        ledger.finish();
        // With false as the last argument the column count, captions and widths are left to the
        // caller. The rows are still filled and sized: header, one record and the totals make 3.
        ShowMemberLedger(grid, ledger.rows(), false);
        QCOMPARE(grid.colCount(), 16);
        QCOMPARE(grid.cell(0, 0), QStringLiteral("mine"));
        QCOMPARE(grid.colWidth(1), 33);
        QCOMPARE(grid.cell(0, 1), QStringLiteral("2024-01-02"));
        QCOMPARE(grid.rowCount(), 3);
    }

    // ---- carried-over balance ----

    void carriedOverShiftsEveryBalance()
    {
        GridModel grid(2, 31);
        PartnerLedgerRows ledger = build(grid, ledger_kind::PurchaseSupplier,
              {purchase(QStringLiteral("2024-01-02"), QStringLiteral("100000")),
               payment(QStringLiteral("2024-01-03"), QStringLiteral("30000"), QStringLiteral("외상지급"))});

        // The text may hold thousands separators. The blank opening row now shows 50,000 in both
        // balance columns, and the rows after it rise by the same sum: 100,000 to 150,000 and
        // 70,000 to 120,000.
        CarriedOverResult first = carryOver(grid, ledger, QStringLiteral("50,000"), backend::Firebird);
        QVERIFY(first.applied);
        QCOMPARE(grid.cell(2, 1), QStringLiteral("50,000"));
        QCOMPARE(grid.cell(14, 1), QStringLiteral("50,000"));
        QCOMPARE(grid.cell(2, 2), QStringLiteral("50,000"));
        QCOMPARE(grid.cell(14, 2), QStringLiteral("150,000"));
        QCOMPARE(grid.cell(2, 3), QStringLiteral("150,000"));
        QCOMPARE(grid.cell(14, 3), QStringLiteral("120,000"));

        // A second amount moves the balances by the difference only.
        QVERIFY(carryOver(grid, ledger, QStringLiteral(" -20000 "), backend::Firebird).applied);
        // From 50,000 to -20,000 the difference is -70,000, so 150,000 becomes 80,000 and 120,000
        // becomes 50,000. Adding the new amount on top of the old would give 130,000 and 100,000.
        // The blanks around the typed number are ignored.
        QCOMPARE(grid.cell(2, 1), QStringLiteral("-20,000"));
        QCOMPARE(grid.cell(14, 2), QStringLiteral("80,000"));
        QCOMPARE(grid.cell(14, 3), QStringLiteral("50,000"));

        // An empty text counts as 0 and is applied, not refused. It undoes the -20,000, and the
        // last balance is back at the 70,000 the records alone give.
        QVERIFY(carryOver(grid, ledger, QString(), backend::Firebird).applied);
        QCOMPARE(grid.cell(14, 3), QStringLiteral("70,000"));
        QCOMPARE(grid.cell(2, 1), QStringLiteral("0"));
        // Amounts that are not balances stay as they were.
        QCOMPARE(grid.cell(3, 2), QStringLiteral("100,000"));
    }

    void carriedOverRefusesWithoutShifting_data()
    {
        QTest::addColumn<QString>("zan");
        QTest::addColumn<BackendKind>("backendKind");
        QTest::newRow("a lone minus while typing") << QStringLiteral("-") << backend::Firebird;
        QTest::newRow("a fraction") << QStringLiteral("12.5") << backend::Firebird;
        QTest::newRow("letters") << QStringLiteral("5만") << backend::Firebird;
        // The text is a valid amount; here the backend is the reason for the refusal.
        QTest::newRow("the SQL Server record grid") << QStringLiteral("1000") << backend::SqlServer;
    }

    void carriedOverRefusesWithoutShifting()
    {
        QFETCH(QString, zan);
        QFETCH(BackendKind, backendKind);
        GridModel grid(2, 31);
        PartnerLedgerRows ledger = build(grid, ledger_kind::PurchaseSupplier,
              {purchase(QStringLiteral("2024-01-02"), QStringLiteral("100000")),
               payment(QStringLiteral("2024-01-03"), QStringLiteral("30000"), QStringLiteral("외상지급"))});
        // Holds the texts of all rows, header included, so that a change in any column would show
        // and not just one in the balances.
        std::vector<QStringList> before;
        for (int r = 0; r < grid.rowCount(); ++r)
            before.push_back(grid.rowTexts(r));

        const CarriedOverResult result = carryOver(grid, ledger, zan, backendKind);
        // A refusal leaves the grid as it was and still carries a message, even for a text that is
        // only half typed. Whether that message is meant for the user is a separate flag,
        // tellUser.
        QVERIFY(!result.applied);
        QVERIFY(!result.message.isEmpty());
        for (int r = 0; r < grid.rowCount(); ++r)
            QCOMPARE(grid.rowTexts(r), before[static_cast<size_t>(r)]);
    }

    // ---- rows to record ----

    void supplierRowsWithOpeningRow()
    {
        GridModel grid(2, 31);
        PartnerLedgerRows ledger = build(grid, ledger_kind::PurchaseSupplier,
              {purchase(QStringLiteral("2024-01-02"), QStringLiteral("100000")),
               payment(QStringLiteral("2024-01-03"), QStringLiteral("30000"), QStringLiteral("외상지급")),
               purchase(QStringLiteral("2024-01-04"), QStringLiteral("5000"))});
        // Applied before the rows are made: BalanceRowsFromLedger takes the balances as they stand
        // in the ledger, and its own 50000 goes into the opening row.
        QVERIFY(carryOver(grid, ledger, QStringLiteral("50,000"), backend::Firebird).applied);

        const std::vector<BalanceRow> rows = BalanceRowsFromLedger(ledger, QStringLiteral("M001"), QStringLiteral("한빛문구"), 50000);
        // One row for each of the three dates and one for the opening row, which comes first.
        QCOMPARE(rows.size(), size_t(4));
        const BalanceRow& opening = rows[0];
        QCOMPARE(opening.SALEDT, QStringLiteral("2001-01-01"));
        QCOMPARE(opening.JAGB, QStringLiteral("MI"));
        QCOMPARE(opening.BUYERNM, QStringLiteral("한빛문구"));
        QCOMPARE(qlonglong(opening.DIJA), 50000LL);
        // Here the record differs from the grid, whose opening row shows 50,000 before as well as
        // after. The stored opening row has only the closing balance.
        QCOMPARE(qlonglong(opening.JIJA), 0LL);
        QCOMPARE(qlonglong(opening.PMIAMT1), 0LL);
        QCOMPARE(rows[1].SALEDT, QStringLiteral("2024-01-02"));
        QCOMPARE(qlonglong(rows[1].JIJA), 50000LL);
        QCOMPARE(qlonglong(rows[1].PMIAMT1), 100000LL);
        QCOMPARE(qlonglong(rows[1].DIJA), 150000LL);
        // The payment is stored twice, as total and as cash, and the balances follow from row to
        // row: 150,000 - 30,000 = 120,000, then 120,000 + 5,000 = 125,000.
        QCOMPARE(qlonglong(rows[2].IGTOTAMT), 30000LL);
        QCOMPARE(qlonglong(rows[2].IGCASH), 30000LL);
        QCOMPARE(qlonglong(rows[2].DIJA), 120000LL);
        QCOMPARE(qlonglong(rows[3].DIJA), 125000LL);
        // The bound values follow the insert's column order.
        QCOMPARE(rows[2].params().size(), 16);
        // The positions are those of the bound list, counted from 0. They have to change together
        // with the insert's columns, or values would be stored under the wrong ones.
        QCOMPARE(rows[2].params().at(7).toLongLong(), 30000LL);  // IGTOTAMT
        QCOMPARE(rows[2].params().at(10).toLongLong(), 120000LL); // DIJA
    }

    void customerRows_data()
    {
        QTest::addColumn<std::vector<Rec>>("records");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QList<qlonglong>>("closing");

        Rec adjust;
        adjust.date = QStringLiteral("2024-01-10");
        adjust.dept = QStringLiteral("500000");
        adjust.description = QStringLiteral("잔금조정");
        // An adjustment in first place stands in for the opening row, so the 7000 the test passes
        // appears nowhere.
        QTest::newRow("first row an adjustment: no opening row")
            << std::vector<Rec>{adjust, purchase(QStringLiteral("2024-01-11"), QStringLiteral("10000"))}
            << QStringList{"2024-01-10", "2024-01-11"} << QList<qlonglong>{500000, 10000};
        // The ledger's blank row is kept as a record with an empty date and a balance of 0, behind
        // the opening row.
        QTest::newRow("no voucher: the opening row and an empty row")
            << std::vector<Rec>{} << QStringList{"2001-01-01", ""} << QList<qlonglong>{7000, 0};
        // The closing balance stays 10000 and not 17000, because the 7000 is only written into the
        // opening row. Moving the later balances is the work of ApplyCarriedOver, which is not
        // called here.
        QTest::newRow("vouchers: the opening row first")
            << std::vector<Rec>{purchase(QStringLiteral("2024-01-11"), QStringLiteral("10000"))}
            << QStringList{"2001-01-01", "2024-01-11"} << QList<qlonglong>{7000, 10000};
    }

    void customerRows()
    {
        QFETCH(std::vector<Rec>, records);
        QFETCH(QStringList, dates);
        QFETCH(QList<qlonglong>, closing);
        GridModel grid(2, 31);
        PartnerLedgerRows ledger = build(grid, ledger_kind::SalesCustomer, records);
        const std::vector<BalanceRow> rows = BalanceRowsFromLedger(ledger, QStringLiteral("C001"), QStringLiteral("가나상사"), 7000);
        QCOMPARE(static_cast<qsizetype>(rows.size()), dates.size());
        for (qsizetype i = 0; i < dates.size(); ++i) {
            QCOMPARE(rows[static_cast<size_t>(i)].SALEDT, dates.at(i));
            QCOMPARE(rows[static_cast<size_t>(i)].JAGB, QStringLiteral("MC"));
            QCOMPARE(qlonglong(rows[static_cast<size_t>(i)].DIJA), closing.at(i));
        }
    }

    // ---- amounts beyond 64 bits or beyond the column ----

    void ledgerSumsBeyond64BitsThrow_data()
    {
        QTest::addColumn<LedgerKind>("kind");
        QTest::addColumn<std::vector<Rec>>("records");  // the last one overflows
        const QString d1 = QStringLiteral("2024-01-02");
        const QString d2 = QStringLiteral("2024-01-03");
        // Fits into 64 bits once but not twice: the sum would be 10^19, and the largest signed
        // 64-bit value is about 9.22 * 10^18.
        const QString big = QStringLiteral("5000000000000000000");
        QTest::newRow("running balance across dates")
            << ledger_kind::PurchaseSupplier << std::vector<Rec>{purchase(d1, big), purchase(d2, big)};
        // Both records share a date, so the sums of that date overflow and not just the balance
        // carried from one date to the next.
        QTest::newRow("sums of one date") << ledger_kind::SalesCustomer << std::vector<Rec>{purchase(d1, big), purchase(d1, big)};
        // Each figure fits by itself, but taking away negative returns adds them: the net amount
        // would be 18 * 10^18. As the only record, it is refused by a ledger that is still empty.
        Rec net = purchase(d1, QStringLiteral("9000000000000000000"));
        net.returns = QStringLiteral("-9000000000000000000");
        QTest::newRow("amount less returns") << ledger_kind::PurchaseSupplier << std::vector<Rec>{net};
        Rec returned;
        // The payments are the smallest 64-bit value, so taking off a discount of just 1 already
        // leaves the range. The record before it is harmless and gives the ledger a state to keep.
        returned.date = d2;
        returned.returns = QStringLiteral("1");
        returned.payments = QStringLiteral("-9223372036854775808");
        returned.discount = QStringLiteral("1");
        QTest::newRow("a return voucher's payments less discounts")
            << ledger_kind::SalesCustomer << std::vector<Rec>{purchase(d1, QStringLiteral("100")), returned};
    }

    // The record that overflows is refused whole: the grid keeps what the records before it made, and
    // the message names its date.
    void ledgerSumsBeyond64BitsThrow()
    {
        QFETCH(LedgerKind, kind);
        QFETCH(std::vector<Rec>, records);
        GridModel grid(2, 31);
        PartnerLedger ledger(kind);
        // Adds all records but the last. Written as i + 1 < size because the size is unsigned, and
        // size - 1 would wrap around for an empty list.
        for (size_t i = 0; i + 1 < records.size(); ++i)
            ledger.add(records[i].values());
        // Shown without finish, as the ledger is still to take the last record.
        ShowPartnerLedger(grid, ledger.rows());
        std::vector<QStringList> before;
        for (int r = 0; r < grid.rowCount(); ++r)
            before.push_back(grid.rowTexts(r));
        const std::int64_t balance = ledger.balance();

        const Rec& last = records.back();
        QVERIFY_THROWS_EXCEPTION(AmountOverflow, ledger.add(last.values()));
        // The macro above does not hand out the exception, so the record is added a second time to
        // read its message. This relies on the first refusal having left the ledger unchanged, so
        // that the same sum overflows again.
        try {
            ledger.add(last.values());
        } catch (const AmountOverflow& e) {
            QCOMPARE(e.message(), ledger_text::sumTooLarge(last.date));
        }
        // The grid shows finished texts only, so the running balance is compared as well; a
        // half-added record could have moved it unseen.
        QCOMPARE(qlonglong(ledger.balance()), qlonglong(balance));
        // The rows are shown again before comparing, since a failed add that had changed them
        // would not be visible in the old grid.
        ShowPartnerLedger(grid, ledger.rows());
        QCOMPARE(grid.rowCount(), int(before.size()));
        for (int r = 0; r < grid.rowCount(); ++r)
            QCOMPARE(grid.rowTexts(r), before[static_cast<size_t>(r)]);
    }

    void memberPointsBeyond64BitsThrow()
    {
        GridModel grid(2, 14);
        MemberLedger ledger;
        const QStringList record{QStringLiteral("2024-01-02"), QStringLiteral("J1"), QStringLiteral("빵"),
                                 QStringLiteral("1000"), QStringLiteral("5000000000000000000"), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0"), QString(), QString()};
        // The first time the points fit, and the largest balance is still shown in full. The same
        // record again would bring them to 10^19, so the second add throws and no further row
        // appears.
        ledger.add(record);
        ShowMemberLedger(grid, ledger.rows(), true);
        QCOMPARE(grid.cell(6, 1), QStringLiteral("5,000,000,000,000,000,000"));
        const int rows = grid.rowCount();
        QVERIFY_THROWS_EXCEPTION(AmountOverflow, ledger.add(record));
        ShowMemberLedger(grid, ledger.rows(), true);
        QCOMPARE(grid.rowCount(), rows);
    }

    void carriedOverBeyondTheColumn_data()
    {
        QTest::addColumn<QString>("zan");
        QTest::addColumn<QString>("lastBalance");  // put into column 14 of the last row; empty: as built
        QTest::addColumn<qint64>("columnLimit");   // what the catalogue says; -1: nobody to ask
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("message");
        const qint64 numeric18 = 9999999999999999;  // NUMERIC(18,2)
        const QString e17 = QStringLiteral("100,000,000,000,000,000");
        // With nobody to ask, the limit is the smaller one: NUMERIC(15,2) has 13 digits before the
        // point, hence 9999999999999.
        QTest::newRow("10^17 without a catalogue: NUMERIC(15,2)")
            << e17 << QString() << qint64(-1) << false << ledger_text::carriedOverTooLarge(e17, 9999999999999);
        QTest::newRow("10^17 beyond NUMERIC(18,2)")
            << e17 << QString() << numeric18 << true << ledger_text::carriedOverTooLarge(e17, numeric18);
        const QString largest = QStringLiteral("9,223,372,036,854,775,807");
        QTest::newRow("the largest 64-bit amount")
            << largest << QString() << numeric18 << true << ledger_text::carriedOverTooLarge(largest, numeric18);
        // Twenty digits cannot be parsed into 64 bits. The text has to be recognised as a number
        // all the same, so the user reads that it is too large.
        const QString beyond = QStringLiteral("99999999999999999999");
        QTest::newRow("beyond 64 bits: too large, not 'not a number'")
            << beyond << QString() << numeric18 << true << ledger_text::carriedOverTooLarge(beyond, numeric18);
        const QString negative = QStringLiteral("-100000000000000000");
        // The limit applies to the size of the amount on either side of 0, and the message gives
        // the text as it was typed.
        QTest::newRow("negative") << negative << QString() << numeric18 << true
                                  << ledger_text::carriedOverTooLarge(negative, numeric18);
        // The amount itself is small enough that the catalogue is not asked. The last balance is
        // only 807 below the 64-bit maximum, so a shift of 1,000,000 overflows it, and the message
        // names grid row 3.
        QTest::newRow("a shift whose balances leave 64 bits")
            << QStringLiteral("1,000,000") << QStringLiteral("9,223,372,036,854,775,000") << numeric18 << false
            << ledger_text::carriedOverShiftTooLarge(3);
    }

    void carriedOverBeyondTheColumn()
    {
        QFETCH(QString, zan);
        QFETCH(QString, lastBalance);
        QFETCH(qint64, columnLimit);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        GridModel grid(2, 31);
        PartnerLedgerRows ledger = build(grid, ledger_kind::PurchaseSupplier,
              {purchase(QStringLiteral("2024-01-02"), QStringLiteral("100000")),
               payment(QStringLiteral("2024-01-03"), QStringLiteral("30000"), QStringLiteral("외상지급"))});
        QCOMPARE(grid.rowCount(), 4);
        if (!lastBalance.isEmpty()) {
            // Index 2 is grid row 3, the last one, since the ledger starts with its blank row. The
            // separators are removed first, and the ledger is shown again so that the texts saved
            // below already hold the changed balance.
            ledger.rows[2].amounts[PartnerLedgerRow::After] = AmountToInt(lastBalance.remove(QLatin1Char(',')));
            ShowPartnerLedger(grid, ledger);
        }
        std::vector<QStringList> before;
        for (int r = 0; r < grid.rowCount(); ++r)
            before.push_back(grid.rowTexts(r));

        // Counts the questions to the catalogue: one when the amount is beyond what any store's
        // column holds, none when it is below that or there is no catalogue.
        int questions = 0;
        std::function<std::int64_t()> limit;
        // A negative limit leaves the function empty, the same as leaving out the argument of
        // carryOver.
        if (columnLimit >= 0)
            limit = [&] { ++questions; return std::int64_t(columnLimit); };
        const CarriedOverResult result = carryOver(grid, ledger, zan, backend::Firebird, limit);
        QVERIFY(!result.applied);
        // These texts are finished numbers, so the refusal is meant for the user, unlike that of a
        // lone minus.
        QVERIFY(result.tellUser);
        QCOMPARE(result.message, message);
        QCOMPARE(questions, asked ? 1 : 0);
        for (int r = 0; r < grid.rowCount(); ++r)
            QCOMPARE(grid.rowTexts(r), before[static_cast<size_t>(r)]);
    }

    void carriedOverUpToWhatTheColumnHolds()
    {
        GridModel grid(2, 31);
        PartnerLedgerRows ledger = build(grid, ledger_kind::PurchaseSupplier, {purchase(QStringLiteral("2024-01-02"), QStringLiteral("100000"))});
        int questions = 0;
        const auto limit = [&] { ++questions; return std::int64_t(9999999999999999); };
        // Within what every store database holds: the catalogue is not asked.
        QVERIFY(carryOver(grid, ledger, QStringLiteral("9,999,999,999,999"), backend::Firebird, limit).applied);
        QCOMPARE(questions, 0);
        // Now above the 13 digits, so the catalogue is asked, once. The amount equals its answer,
        // and the limit itself is still allowed.
        const CarriedOverResult result = carryOver(grid, ledger, QStringLiteral("9,999,999,999,999,999"), backend::Firebird, limit);
        QVERIFY(result.applied);
        QVERIFY(!result.tellUser);
        QCOMPARE(questions, 1);
        QCOMPARE(grid.cell(2, 1), QStringLiteral("9,999,999,999,999,999"));
        // 9,999,999,999,999,999 + 100,000 is beyond the column limit and is shown nevertheless:
        // here the limit is held against the typed amount, not the shifted balances. Those are
        // checked against their columns by CheckBalanceColumns.
        QCOMPARE(grid.cell(14, 2), QStringLiteral("10,000,000,000,099,999"));
        // A text still being typed is no refusal to tell.
        QVERIFY(!carryOver(grid, ledger, QStringLiteral("-"), backend::Firebird, limit).tellUser);
    }

    void balanceColumnsChecked_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");  // empty: every amount fits
        // Sixteen digits before the point and two after it. Only whole amounts are checked here,
        // so the two decimals play no part.
        const qint64 numeric18 = 9999999999999999;
        const QString date = QStringLiteral("2024-01-05");
        QTest::newRow("at the bound") << "DIJA" << numeric18 << QString();
        QTest::newRow("negative at the bound") << "DIJA" << -numeric18 << QString();
        // One more than the bound, 10^16, is the first amount refused. The message names the date,
        // the column, the value and the limit.
        QTest::newRow("one past NUMERIC(18,2)")
            << "DIJA" << numeric18 + 1 << ledger_text::amountBeyondColumn(date, "DIJA", numeric18 + 1, numeric18);
        QTest::newRow("negative past") << "JIJA" << -numeric18 - 1
                                       << ledger_text::amountBeyondColumn(date, "JIJA", -numeric18 - 1, numeric18);
        QTest::newRow("10^17, stored wrapped before")
            << "DIJA" << qint64(100000000000000000)
            << ledger_text::amountBeyondColumn(date, "DIJA", 100000000000000000, numeric18);
        QTest::newRow("the largest 64-bit amount")
            << "JIJA" << std::numeric_limits<qint64>::max()
            << ledger_text::amountBeyondColumn(date, "JIJA", std::numeric_limits<qint64>::max(), numeric18);
        // IGJRG gets no limit in the test, so the smaller default holds: 10^13 is one past
        // 9999999999999, although it would fit easily into the two columns that have a limit.
        QTest::newRow("a column the catalogue did not describe: NUMERIC(15,2)")
            << "IGJRG" << qint64(10000000000000) << ledger_text::amountBeyondColumn(date, "IGJRG", 10000000000000, 9999999999999);
    }

    void balanceColumnsChecked()
    {
        QFETCH(QString, column);
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        // The test table carries the column as text; this map turns it into the member to set. A
        // new column in the table needs an entry here, as at() throws for an unknown name.
        const std::map<QString, std::int64_t BalanceRow::*> members = {
            {"DIJA", &BalanceRow::DIJA}, {"JIJA", &BalanceRow::JIJA}, {"IGJRG", &BalanceRow::IGJRG}};
        AmountLimits limits;
        limits.set(QStringLiteral("dija"), 9999999999999999);  // names without regard to case
        limits.set(QStringLiteral("JIJA"), 9999999999999999);
        // Two rows, with the value in the second one: the check has to go past the first, and the
        // message must bear the date of the row at fault, 2024-01-05.
        std::vector<BalanceRow> rows(2);
        rows[0].SALEDT = QStringLiteral("2001-01-01");
        rows[1].SALEDT = QStringLiteral("2024-01-05");
        rows[1].*members.at(column) = value;
        QCOMPARE(CheckBalanceColumns(rows, limits), expected);
    }
};


// Runs the tests with a QCoreApplication, without a display, so nothing here may come to need
// widgets. The moc output is included below because the Q_OBJECT class is defined in a source
// file, and it must follow the class.
QTEST_GUILESS_MAIN(PartnerLedgerTest)
#include "PartnerLedgerTest.moc"
