/*
 * Finds product details by barcode or name and describes how the picker shows them. Run chooses
 * the statement by back end and kind of lookup, PickerColumns gives the matching nine columns, and
 * ChosenFrom turns one row, from either the lookup or the picker, back into a product. All three
 * depend on the same column order.
 */
#include "products/ProductLookup.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "products/ProductSql.h"

namespace product_lookup {

QueryResult Run(TDM& dm, BackendKind backendKind, By by, const QString& text)
{
    const bool firebird = backendKind == backend::Firebird;
    const bool byName = by == By::Name;
    const QString sql = firebird ? (byName ? product_sql::firebirdNameLookup() : product_sql::firebirdBarcodeLookup())
                                 : (byName ? product_sql::sqlServerNameLookup() : product_sql::sqlServerBarcodeLookup());
    // Each of the four statements takes a single value, so only its form differs: the name becomes
    // a contains pattern.
    const QString value = byName ? product_sql::containsPattern(text) : text;
    return dm.query(ReadLink(backendKind), sql, {value});
}

GridColumns PickerColumns(BackendKind backendKind, By by)
{
    const bool firebird = backendKind == backend::Firebird;
    const bool byName = by == By::Name;
    // KIVODB has no purchase unit price on a product detail; its size stands in that place.
    const QString fourth = firebird ? QStringLiteral("매입단가") : QStringLiteral("규격");
    const CellKind price = byName ? CellKind::Amount : CellKind::Text;
    // The fourth column is an amount only for a Firebird name lookup; on SQL Server it holds a
    // size, which must stay text even when the prices are formatted.
    const CellKind fourthKind = firebird ? price : CellKind::Text;
    if (byName)
        return {{QStringLiteral("바코드"), 100, CellKind::Code},  {QStringLiteral("상품명"), 130, CellKind::Text},
                {QStringLiteral("단위"), 30, CellKind::Text},     {fourth, 80, fourthKind},
                {QStringLiteral("실원가"), 80, price},            {QStringLiteral("소비자가"), 80, price},
                {QStringLiteral("등록일자"), 80, CellKind::Text}, {QStringLiteral("수정일자"), 80, CellKind::Text},
                {QStringLiteral("중복번호"), 0, CellKind::Code}};
    return {{QStringLiteral("바코드"), 70, CellKind::Code},  {QStringLiteral("상품명"), 130, CellKind::Text},
            {QStringLiteral("단위"), 50, CellKind::Text},     {fourth, 90, fourthKind},
            {QStringLiteral("실원가"), 90, price},            {QStringLiteral("소비자가"), 90, price},
            {QStringLiteral("등록일자"), 90, CellKind::Text}, {QStringLiteral("수정일자"), 90, CellKind::Text},
            {QStringLiteral("중복번호"), 0, CellKind::Code}};
}

Chosen ChosenFrom(const QStringList& row)
{
    Chosen chosen;
    chosen.barcode = row.value(kBarcodeColumn);
    chosen.name = row.value(kNameColumn);
    // The column is hidden by its zero width but still present in the row. A missing cell reads as
    // empty and fails the conversion below, so it never passes as detail number 0.
    const QString number = row.value(kDetailNumberColumn).trimmed();
    bool ok = false;
    chosen.detailNumber = number.toInt(&ok);
    if (!ok)
        throw ConversionError(number, QStringLiteral("'%1' is not a valid integer value").arg(number));
    return chosen;
}

} // namespace product_lookup
