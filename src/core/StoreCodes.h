#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>

// The code values the store product keeps in its tables, and the Korean captions the program shows
// for them. Statements and listings take codes from here so that a code is spelled in one place.
namespace store_codes {
// Partner kind of a search result (GB column).
inline constexpr const char* Member = "MR";
inline constexpr const char* SalesCustomer = "MC";
inline constexpr const char* PurchaseSupplier = "MI";
// Side of a daily balance row (JAGB). The program writes MC and MI; the store product also files
// sales-side rows under CA.
inline constexpr const char* SalesSide = "MC";
inline constexpr const char* PurchaseSide = "MI";
inline constexpr const char* SalesSideOther = "CA";
// Sales channel (MCGB).
inline constexpr const char* Retail = "SM";
inline constexpr const char* Wholesale = "DM";
// Sales voucher and line kinds (JPGB).
inline constexpr const char* WholesaleSale = "MJMC";
inline constexpr const char* CashSale = "CAMC";
inline constexpr const char* WholesaleReturn = "MJBP";
inline constexpr const char* CashReturn = "CABP";
// Tax kind (TAXGB).
inline constexpr const char* TaxIncluded = "PO";
inline constexpr const char* TaxNone = "NO";
inline constexpr const char* TaxSeparate = "BD";
// Payment row kind (IOGB of SAL_IGJG).
inline constexpr const char* Receipt = "IG";
inline constexpr const char* Payment = "JG";

// Codes as the SQL text literals of an IN list or a comparison, "'MJMC', 'CAMC'". Only the fixed
// codes above go in, never outside input.
inline QString SqlLiterals(std::initializer_list<const char*> codes)
{
    QStringList quoted;
    for (const char* code : codes)
        quoted << QLatin1Char('\'') + QLatin1String(code) + QLatin1Char('\'');
    return quoted.join(QStringLiteral(", "));
}
} // namespace store_codes

enum class CodeSet {
    PartnerKind,      // GB: MR 회원, MC 매출처, MI 매입처
    BalanceSide,      // JAGB: MI 매입, MC 매출, CA 매출
    SalesChannel,     // MCGB: SM 소매, DM 도매
    SaleVoucherKind,  // JPGB: MJMC, CAMC 매출; MJBP, CABP 반품
    TaxKind,          // TAXGB: PO 포함, NO 없음, BD 별도
    PaymentKind,      // IOGB: IG 외상수금, JG 외상지급
};

// The caption of a stored code; a code the set does not know is shown as it is (the store product may
// add codes this program has never seen, and its rows must still list). Codes are compared exactly,
// after trimming the blanks a CHAR column pads with.
QString CodeCaption(CodeSet set, const QString& code);
// The code to store for a caption (a choice in a box, a cell of a workbook); where several codes share
// a caption, the one the program writes. Empty for a caption the set does not know.
QString CaptionCode(CodeSet set, const QString& caption);
// Every code of a set, in the order listed above (for IN lists and choice boxes).
QStringList SetCodes(CodeSet set);

// A return voucher or line (JPGB MJBP, CABP): listings take its BPAMT unchanged, a sale's as absolute.
bool IsReturnVoucherKind(const QString& jpgb);
// A daily balance row of the sales side (JAGB MC or CA).
bool IsSalesSideBalance(const QString& jagb);

// Voucher numbers JPNO are "yyyymmdd-NNNNN-NNNNN". A period selects JPNO BETWEEN lower AND upper.
struct VoucherBounds
{
    QString lower;  // first day + "-00000-00000"
    QString upper;  // last day + "-99999-99999"
};
// Both bounds empty when either date is invalid (or not an eight-digit day): an empty bound would otherwise select by accident.
// A first day after the last gives bounds that select nothing, as the period does.
VoucherBounds VoucherNumberBounds(QDate first, QDate last);
// The short voucher number listings show: the last 11 characters, "NNNNN-NNNNN".
QString ShortVoucherNumber(const QString& jpno);
