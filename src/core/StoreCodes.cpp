/*
 * Translates between stored codes and Korean captions with one constant table per CodeSet, and
 * builds and shortens voucher numbers. CodeCaption, CaptionCode and SetCodes all scan the table
 * that entries() picks, from the top, so row order decides which code a shared caption gives and
 * how codes are listed.
 */
#include "core/StoreCodes.h"

#include <span>

namespace {

struct CodeEntry
{
    const char* code;
    const char* caption;  // UTF-8
};

using namespace store_codes;

// Within a set, the code the program writes comes first among codes that share a caption.
constexpr CodeEntry kPartnerKinds[] = {{Member, "회원"}, {SalesCustomer, "매출처"}, {PurchaseSupplier, "매입처"}};
// Two rows share "매출": CaptionCode stops at the first and gives MC, while CA is still recognised
// when read.
constexpr CodeEntry kBalanceSides[] = {{PurchaseSide, "매입"}, {SalesSide, "매출"}, {SalesSideOther, "매출"}};
constexpr CodeEntry kSalesChannels[] = {{Retail, "소매"}, {Wholesale, "도매"}};
constexpr CodeEntry kSaleVoucherKinds[] = {
    {WholesaleSale, "매출"}, {CashSale, "매출"}, {WholesaleReturn, "반품"}, {CashReturn, "반품"}};
constexpr CodeEntry kTaxKinds[] = {{TaxIncluded, "포함"}, {TaxNone, "없음"}, {TaxSeparate, "별도"}};
constexpr CodeEntry kPaymentKinds[] = {{Receipt, "외상수금"}, {Payment, "외상지급"}};

// The spans point at constant tables that live as long as the program. A new CodeSet value needs
// its own case here.
std::span<const CodeEntry> entries(CodeSet set)
{
    switch (set) {
    case CodeSet::PartnerKind: return kPartnerKinds;
    case CodeSet::BalanceSide: return kBalanceSides;
    case CodeSet::SalesChannel: return kSalesChannels;
    case CodeSet::SaleVoucherKind: return kSaleVoucherKinds;
    case CodeSet::TaxKind: return kTaxKinds;
    case CodeSet::PaymentKind: return kPaymentKinds;
    }
    // With no entries, CodeCaption returns the code itself, and CaptionCode and SetCodes return
    // empty results.
    return {};
}

} // namespace

QString CodeCaption(CodeSet set, const QString& code)
{
    const QString key = code.trimmed();
    for (const CodeEntry& e : entries(set))
        if (key == QLatin1String(e.code))
            return QString::fromUtf8(e.caption);
    // The original text goes back, with its padding, not the trimmed key.
    return code;
}

QString CaptionCode(CodeSet set, const QString& caption)
{
    const QString key = caption.trimmed();
    for (const CodeEntry& e : entries(set))
        if (key == QString::fromUtf8(e.caption))
            return QLatin1String(e.code);
    return {};
}

QStringList SetCodes(CodeSet set)
{
    QStringList codes;
    for (const CodeEntry& e : entries(set))
        codes << QLatin1String(e.code);
    return codes;
}

bool IsReturnVoucherKind(const QString& jpgb)
{
    const QString key = jpgb.trimmed();
    return key == QLatin1String(WholesaleReturn) || key == QLatin1String(CashReturn);
}

bool IsSalesSideBalance(const QString& jagb)
{
    const QString key = jagb.trimmed();
    return key == QLatin1String(SalesSide) || key == QLatin1String(SalesSideOther);
}

VoucherBounds VoucherNumberBounds(QDate first, QDate last)
{
    // A voucher day has eight digits: no year before 1 or after 9999.
    const auto usable = [](QDate d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; };
    if (!usable(first) || !usable(last))
        return {};
    // 5 March 2024 becomes "20240305", so the lower bound is "20240305-00000-00000". Fixed widths
    // with leading zeros make text order follow date order.
    const auto day = [](QDate d) { return d.toString(QStringLiteral("yyyyMMdd")); };
    return {day(first) + QStringLiteral("-00000-00000"), day(last) + QStringLiteral("-99999-99999")};
}

QString ShortVoucherNumber(const QString& jpno)
{
    // Trimmed first, or trailing blanks would count among the 11. A full number has 20 characters,
    // so the day and its hyphen (9) drop off; a shorter text comes back whole.
    return jpno.trimmed().right(11);
}
