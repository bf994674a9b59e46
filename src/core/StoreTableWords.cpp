/*
 * Translates table names into Korean words for questions put to the user, by a linear search
 * through a fixed list that Described() reaches through Words().
 */
#include "core/StoreTableWords.h"

#include "core/StoreTables.h"

#include <utility>

namespace store_tables {

QString Words(const QString& table)
{
    static const std::pair<const char*, const char*> words[] = {
        {PurchaseSuppliers, "매입처"},
        {SalesCustomers, "매출처"},
        {Members, "회원"},
        {MemberMileage, "회원 적립금"},
        {SaleMaster, "매출 전표"},
        {SaleDetail, "매출 상세(전표의 상품)"},
        {PurchaseMaster, "매입 전표"},
        {PurchaseDetail, "매입 상세(전표의 상품)"},
        {Payments, "입금·지급"},
        {DailyBalances, "일자별 잔금"},
        {Products, "상품 기본"},
        {ProductDetail, "상품 상세(바코드·가격)"},
        {ProductStock, "상품 재고"},
        {SqlServerProductDetail, "상품 상세(바코드·가격)"},
        {Categories, "상품 분류"},
        {Makers, "제조사"},
        {BusinessSite, "사업장"},
    };
    // Blanks around the name are ignored for the lookup only.
    const QString name = table.trimmed();
    for (const auto& [known, text] : words)
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(text);
    return {};
}

QString Described(const QString& table)
{
    // The name is shown as the caller spelled it: "bas_product" gives "상품 기본 bas_product", and an
    // unknown table comes back unchanged.
    const QString words = Words(table);
    return words.isEmpty() ? table : words + QLatin1Char(' ') + table;
}

} // namespace store_tables
