#include "ledger/PartnerLedger.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/GridModel.h"
#include "ledger/LedgerTexts.h"

namespace {

// Source positions.
enum Pos {
    pDate = 0, pDept = 3, pAmount = 4, pReturns = 5, pCash = 7, pCard = 8, pBank = 9, pBill = 10, pReserve = 11,
    pDiscount = 12, pRoundOff = 13, pPayments = 14, pDescription = 15, kPositions = 16
};

// Grid columns.
enum Col { cDate = 0, cDescription = 1, cBefore = 2, cFirstAmount = 3, cDiscount = 11, cRoundOff = 12, cAfter = 14 };

constexpr int kLedgerColumns = 31;

QString at(const QStringList& record, int pos) { return pos < record.size() ? record.at(pos) : QString(); }

} // namespace

PartnerLedger::PartnerLedger(GridModel& grid, int ledgerKind) : m_grid(grid), m_kind(ledgerKind) {}

QStringList PartnerLedger::headers(int ledgerKind)
{
    const bool supplier = ledgerKind == ledger_kind::PurchaseSupplier;
    return {QStringLiteral("일자"),
            QStringLiteral("전표내용"),
            supplier ? QStringLiteral("전잔금") : QStringLiteral("전미수금"),
            supplier ? QStringLiteral("매입") : QStringLiteral("매출"),
            QStringLiteral("반품"),
            supplier ? QStringLiteral("순매입") : QStringLiteral("순매출"),
            QStringLiteral("현금지불"),
            QStringLiteral("카드지불"),
            QStringLiteral("은행지불"),
            QStringLiteral("어음지불"),
            QStringLiteral("적립금지불"),
            QStringLiteral("지불할인"),
            QStringLiteral("지불에누리"),
            QStringLiteral("지불총액"),
            supplier ? QStringLiteral("현잔금") : QStringLiteral("현미수금")};
}

void PartnerLedger::begin()
{
    if (m_grid.colCount() < kLedgerColumns)
        m_grid.setColCount(kLedgerColumns);
    const QStringList titles = headers(m_kind);
    for (int c = 0; c < titles.size(); ++c)
        m_grid.setCell(c, 0, titles.at(c));
    // Amounts (previous balance to present balance) stand right-aligned, texts left.
    for (int c = 0; c < m_grid.colCount(); ++c)
        m_grid.setColAlignment(c, c >= 2 && c < titles.size() ? Qt::AlignRight : Qt::AlignLeft);
    if (m_kind == ledger_kind::PurchaseSupplier) {
        m_grid.setColWidth(1, 200);
        for (int c = 2; c < m_grid.colCount(); ++c)
            m_grid.setColWidth(c, 60);
        for (int c : {10, 11, 12})
            m_grid.setColWidth(c, 40);
    }
    m_grid.setRowCount(2);
    m_grid.clearRow(1);
    m_balance = 0;
    m_dateOpening = 0;
    m_previousDate.clear();
    m_pending = false;
    m_records = 0;
    m_sums = {};
}

void PartnerLedger::add(const QStringList& record)
{
    const QString date = at(record, pDate);
    try {
        addChecked(record, date);
    } catch (const AmountOverflow&) {
        throw AmountOverflow(ledger_text::sumTooLarge(date));
    }
}

void PartnerLedger::addChecked(const QStringList& record, const QString& date)
{
    const bool customer = m_kind == ledger_kind::SalesCustomer;
    const std::int64_t amount = AmountToInt(at(record, pAmount));
    const std::int64_t returns = AmountToInt(at(record, pReturns));
    const std::int64_t net = CheckedSub(amount, returns);
    const std::int64_t discount = AmountToInt(at(record, pDiscount));
    const std::int64_t roundOff = AmountToInt(at(record, pRoundOff));
    const std::int64_t payments = AmountToInt(at(record, pPayments));
    const bool returnVoucher = customer && amount == 0 && returns != 0;
    const bool adjustment = customer && at(record, pDescription).trimmed() == ledger_text::balanceAdjustment();

    // What the record does to the balance: a customer's return voucher lowers it by the returns only.
    const std::int64_t change = returnVoucher ? net : CheckedSub(net, payments);
    // A return voucher's payments less its discounts.
    const std::int64_t returnPayments = returnVoucher ? CheckedSub(CheckedSub(payments, discount), roundOff) : 0;
    // Computed before the grid changes: a record whose sums overflow leaves no half-written row.
    const std::int64_t balance = CheckedAdd(m_balance, change);

    // The sales customer's first date takes row 1.
    if (m_records == 0 && customer)
        m_grid.setRowCount(1);

    // The first record always opens a row, even when its date is empty.
    if (m_records == 0 || date != m_previousDate) {
        if (m_pending)
            writeSumRow();
        m_pending = false;
        const int row = m_grid.appendRow();
        m_grid.setCell(cDate, row, date);
        m_grid.setCell(cDescription, row, at(record, pDescription));
        m_grid.setCell(cBefore, row, adjustment ? FormatAmount(at(record, pDept)) : FormatAmount(m_balance));
        const int sourceOf[11] = {pAmount, pReturns, -1, pCash, pCard, pBank, pBill, pReserve, pDiscount, pRoundOff, pPayments};
        for (int i = 0; i < 11; ++i) {
            const int col = cFirstAmount + i;
            if (returnVoucher && (col == cDiscount || col == cRoundOff))
                continue;
            m_grid.setCell(col, row, sourceOf[i] < 0 ? FormatAmount(net) : FormatAmount(at(record, sourceOf[i])));
        }
        m_dateOpening = m_balance;
        m_balance = balance;
        m_grid.setCell(cAfter, row, adjustment ? FormatAmount(at(record, pDept)) : FormatAmount(m_balance));

        m_sums = {amount, returns, net,
                  AmountToInt(at(record, pCash)), AmountToInt(at(record, pCard)), AmountToInt(at(record, pBank)),
                  AmountToInt(at(record, pBill)), AmountToInt(at(record, pReserve)),
                  returnVoucher ? 0 : discount, returnVoucher ? 0 : roundOff,
                  returnVoucher ? returnPayments : payments};
    } else {
        const Sums add = {amount, returns, net,
                          AmountToInt(at(record, pCash)), AmountToInt(at(record, pCard)), AmountToInt(at(record, pBank)),
                          AmountToInt(at(record, pBill)), AmountToInt(at(record, pReserve)),
                          returnVoucher ? 0 : discount, returnVoucher ? 0 : roundOff,
                          returnVoucher ? returnPayments : payments};
        Sums sums = m_sums;
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i] = CheckedAdd(sums[i], add[i]);
        m_pending = true;
        m_sums = sums;
        m_balance = balance;
    }
    m_previousDate = date;
    ++m_records;
}

void PartnerLedger::finish()
{
    if (m_pending)
        writeSumRow();
    m_pending = false;
}

void PartnerLedger::writeSumRow()
{
    const int row = m_grid.rowCount() - 1;
    m_grid.setCell(cDate, row, m_previousDate);
    m_grid.setCell(cDescription, row, QString());
    m_grid.setCell(cBefore, row, row == 1 ? QStringLiteral("0") : FormatAmount(m_dateOpening));
    for (int i = 0; i < 11; ++i)
        m_grid.setCell(cFirstAmount + i, row, FormatAmount(m_sums[static_cast<size_t>(i)]));
    m_grid.setCell(cAfter, row, FormatAmount(m_balance));
}
