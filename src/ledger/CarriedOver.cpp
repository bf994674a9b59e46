/*
 * Moves the balances of a built Firebird ledger so that it starts from the carried-over amount the
 * user typed. The text is checked first, then every balance is shifted by the same difference; the
 * other amounts stay as they are.
 */
#include "ledger/CarriedOver.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "ledger/LedgerTexts.h"
#include "ledger/WholeNumber.h"

#include <cstdint>
#include <vector>

CarriedOverResult ApplyCarriedOver(PartnerLedgerRows& ledger, const QString& carriedOver, BackendKind backendKind,
                                   const std::function<std::int64_t()>& columnLimit)
{
    if (backendKind != backend::Firebird)
        return {false, ledger_text::carriedOverNotOnRecordGrid()};
    const std::optional<std::int64_t> amount = WholeNumber(carriedOver);
    if (!amount && !WholeNumberBeyond64Bits(carriedOver))
        return {false, ledger_text::carriedOverNotNumber(carriedOver)};
    // The column's real bound is asked for only when the amount exceeds the fallback limit, so
    // ordinary amounts need no call to columnLimit.
    if (!amount || !FitsLimit(*amount, kFallbackAmountLimit)) {
        const std::int64_t limit = columnLimit ? columnLimit() : kFallbackAmountLimit;
        if (!amount || !FitsLimit(*amount, limit))
            return {false, ledger_text::carriedOverTooLarge(carriedOver, limit), true};
    }

    using A = PartnerLedgerRow::Amount;
    std::vector<PartnerLedgerRow>& rows = ledger.rows;
    if (rows.empty())
        return {true, {}};
    // Every shifted balance is computed before any changes, so an overflow leaves the ledger whole.
    std::vector<std::int64_t> before(rows.size()), after(rows.size());
    size_t r = 0;
    try {
        // With 100 before the first row and 250 typed, the shift is 150, and a closing balance of
        // 80 becomes 230.
        const std::int64_t shift = CheckedSub(*amount, rows.front().amount(A::Before));
        for (; r < rows.size(); ++r) {
            before[r] = CheckedAdd(rows[r].amount(A::Before), shift);
            after[r] = CheckedAdd(rows[r].amount(A::After), shift);
        }
    } catch (const AmountOverflow&) {
        // r still points at the row that overflowed; if the subtraction itself failed it is 0 and
        // row 1 is named.
        return {false, ledger_text::carriedOverShiftTooLarge(static_cast<int>(r) + 1), true};
    }
    for (r = 0; r < rows.size(); ++r) {
        rows[r].amounts[A::Before] = before[r];
        rows[r].amounts[A::After] = after[r];
    }
    return {true, {}};
}
