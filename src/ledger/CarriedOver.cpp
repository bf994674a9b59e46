#include "ledger/CarriedOver.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/GridModel.h"
#include "ledger/LedgerTexts.h"
#include "ledger/WholeNumber.h"

#include <cstdint>
#include <vector>

namespace {
constexpr int kBefore = 2;
constexpr int kAfter = 14;
} // namespace

CarriedOverResult ApplyCarriedOver(GridModel& sgMI, const QString& txtZan, int backendKind,
                                   const std::function<std::int64_t()>& columnLimit)
{
    if (backendKind != backend::Firebird)
        return {false, ledger_text::carriedOverNotOnRecordGrid()};
    const std::optional<std::int64_t> amount = WholeNumber(txtZan);
    if (!amount && !WholeNumberBeyond64Bits(txtZan))
        return {false, ledger_text::carriedOverNotNumber(txtZan)};
    if (!amount || !FitsLimit(*amount, kFallbackAmountLimit)) {
        const std::int64_t limit = columnLimit ? columnLimit() : kFallbackAmountLimit;
        if (!amount || !FitsLimit(*amount, limit))
            return {false, ledger_text::carriedOverTooLarge(txtZan, limit), true};
    }

    const int rows = sgMI.rowCount();
    std::vector<std::int64_t> before(static_cast<size_t>(rows), 0);
    std::vector<std::int64_t> after(static_cast<size_t>(rows), 0);
    for (int r = 1; r < rows; ++r) {
        const std::optional<std::int64_t> b = WholeNumber(sgMI.cell(kBefore, r));
        if (!b)
            return {false, ledger_text::carriedOverBadCell(r, kBefore)};
        const std::optional<std::int64_t> a = WholeNumber(sgMI.cell(kAfter, r));
        if (!a)
            return {false, ledger_text::carriedOverBadCell(r, kAfter)};
        before[static_cast<size_t>(r)] = *b;
        after[static_cast<size_t>(r)] = *a;
    }
    if (rows < 2)
        return {true, {}};

    // Every shifted balance is computed before any cell changes, so an overflow leaves the grid whole.
    int r = 1;
    try {
        const std::int64_t shift = CheckedSub(*amount, before[1]);
        for (; r < rows; ++r) {
            before[static_cast<size_t>(r)] = CheckedAdd(before[static_cast<size_t>(r)], shift);
            after[static_cast<size_t>(r)] = CheckedAdd(after[static_cast<size_t>(r)], shift);
        }
    } catch (const AmountOverflow&) {
        return {false, ledger_text::carriedOverShiftTooLarge(r), true};
    }
    // Cell by cell rather than a model reset: the user types here and keeps their place in the grid.
    for (r = 1; r < rows; ++r) {
        sgMI.setCell(kBefore, r, FormatAmount(before[static_cast<size_t>(r)]));
        sgMI.setCell(kAfter, r, FormatAmount(after[static_cast<size_t>(r)]));
    }
    return {true, {}};
}
