#pragma once

#include "core/AppState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One row of the Firebird partner ledger: a date with what happened on it.
struct PartnerLedgerRow
{
    // The amounts in the order of the ledger grid's columns 2 to 14.
    enum Amount { Before, Bought, Returns, Net, Cash, Card, Bank, Bill, Reserve, Discount, RoundOff, Payments, After, AmountCount };

    QString date;  // as the store keeps it; empty on the supplier's opening row
    QString description;
    // An empty amount shows nothing and counts as 0: the supplier's opening row until a carried-over
    // balance is applied, a customer's return voucher's discounts.
    std::array<std::optional<std::int64_t>, AmountCount> amounts{};

    std::int64_t amount(Amount a) const { return amounts[a].value_or(0); }
};

// A partner's ledger as built: its kind and its rows (grid rows 1, 2, ...).
struct PartnerLedgerRows
{
    LedgerKind kind = LedgerKind::None;
    std::vector<PartnerLedgerRow> rows;
};
