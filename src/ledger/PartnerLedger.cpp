#include "ledger/PartnerLedger.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "ledger/LedgerTexts.h"

namespace {

// Source positions.
enum Pos {
    // Positions 1, 2 and 6 are not read; the net amount is computed from pAmount and pReturns
    // instead.
    pDate = 0, pDept = 3, pAmount = 4, pReturns = 5, pCash = 7, pCard = 8, pBank = 9, pBill = 10, pReserve = 11,
    pDiscount = 12, pRoundOff = 13, pPayments = 14, pDescription = 15, kPositions = 16
};

QString at(const QStringList& record, int pos) { return pos < record.size() ? record.at(pos) : QString(); }

} // namespace

PartnerLedger::PartnerLedger(LedgerKind ledgerKind)
{
    m_ledger.kind = ledgerKind;
    // Both kinds start with an empty row, so a ledger without records still has one. A customer's
    // first record removes it again, a supplier's keeps it as the opening row.
    m_ledger.rows.emplace_back();
}

void PartnerLedger::add(const QStringList& record)
{
    const QString date = at(record, pDate);
    try {
        addChecked(record, date);
    } catch (const AmountOverflow&) {
        // The arithmetic does not know which record it works on, so the exception is replaced here
        // by one that names the date.
        throw AmountOverflow(ledger_text::sumTooLarge(date));
    }
}

void PartnerLedger::addChecked(const QStringList& record, const QString& date)
{
    using A = PartnerLedgerRow::Amount;
    const bool customer = m_ledger.kind == ledger_kind::SalesCustomer;
    const std::int64_t amount = AmountToInt(at(record, pAmount));
    const std::int64_t returns = AmountToInt(at(record, pReturns));
    const std::int64_t net = CheckedSub(amount, returns);
    const std::int64_t discount = AmountToInt(at(record, pDiscount));
    const std::int64_t roundOff = AmountToInt(at(record, pRoundOff));
    const std::int64_t payments = AmountToInt(at(record, pPayments));
    // Example: amount 0, returns 300 and payments 300 give net -300. Taking the payments off as
    // well would lower the balance by 600, so change uses net alone.
    const bool returnVoucher = customer && amount == 0 && returns != 0;
    const bool adjustment = customer && at(record, pDescription).trimmed() == ledger_text::balanceAdjustment();

    // What the record does to the balance: a customer's return voucher lowers it by the returns only.
    const std::int64_t change = returnVoucher ? net : CheckedSub(net, payments);
    // A return voucher's payments less its discounts.
    const std::int64_t returnPayments = returnVoucher ? CheckedSub(CheckedSub(payments, discount), roundOff) : 0;
    // Computed before the rows change: a record whose sums overflow leaves no half-written row.
    const std::int64_t balance = CheckedAdd(m_balance, change);
    // The order must match Bought to Payments, because writeSumRow copies these values by index.
    // For a return voucher with payments 300, discount 20 and round-off 10, the sums take 0, 0 and
    // 270.
    const Sums add = {amount, returns, net,
                      AmountToInt(at(record, pCash)), AmountToInt(at(record, pCard)), AmountToInt(at(record, pBank)),
                      AmountToInt(at(record, pBill)), AmountToInt(at(record, pReserve)),
                      returnVoucher ? 0 : discount, returnVoucher ? 0 : roundOff,
                      returnVoucher ? returnPayments : payments};

    // The first record always opens a row, even when its date is empty.
    if (m_records == 0 || date != m_previousDate) {
        // A date's first record is shown as the store keeps it (its amounts rounded for display, halves
        // away from zero); a date of several records shows their exact sums instead.
        PartnerLedgerRow row;
        row.date = date;
        row.description = at(record, pDescription);
        const std::int64_t adjusted = adjustment ? AmountShown(at(record, pDept)) : 0;
        // An adjustment record shows its own balance, from pDept, both before and after; m_balance
        // still advances by change.
        row.amounts[A::Before] = adjustment ? adjusted : m_balance;
        // Entry i belongs to the amount Bought + i; -1 marks the net, which has no source position
        // here.
        const int sourceOf[11] = {pAmount, pReturns, -1, pCash, pCard, pBank, pBill, pReserve, pDiscount, pRoundOff, pPayments};
        for (int i = 0; i < 11; ++i) {
            const auto a = static_cast<A>(A::Bought + i);
            if (returnVoucher && (a == A::Discount || a == A::RoundOff))
                continue;
            row.amounts[a] = sourceOf[i] < 0 ? net : AmountShown(at(record, sourceOf[i]));
        }
        row.amounts[A::After] = adjustment ? adjusted : balance;

        // The finished date is written before the new row is pushed and before the state moves on:
        // writeSumRow writes to the last row and reads m_previousDate, m_dateOpening, m_sums and
        // m_balance.
        if (m_pending)
            writeSumRow();
        m_pending = false;
        // The sales customer's first date takes row 1.
        if (m_records == 0 && customer)
            m_ledger.rows.clear();
        m_ledger.rows.push_back(std::move(row));
        // Taken before the balance moves on, so it holds the balance from before this date's first
        // record.
        m_dateOpening = m_balance;
        m_balance = balance;
        m_sums = add;
    } else {
        // Summed in a copy, so an overflow halfway leaves m_sums as it was.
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
    // A date with a single record is not pending and keeps the row that add wrote.
    if (m_pending)
        writeSumRow();
    m_pending = false;
}

void PartnerLedger::writeSumRow()
{
    using A = PartnerLedgerRow::Amount;
    PartnerLedgerRow& row = m_ledger.rows.back();
    row.date = m_previousDate;
    row.description.clear();
    // A single row can only be a customer's first date here, and the balance starts at 0.
    row.amounts[A::Before] = m_ledger.rows.size() == 1 ? 0 : m_dateOpening;
    for (int i = 0; i < 11; ++i)
        row.amounts[A::Bought + i] = m_sums[static_cast<size_t>(i)];
    row.amounts[A::After] = m_balance;
}
