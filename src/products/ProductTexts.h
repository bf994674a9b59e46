#pragma once

#include "core/StatusTexts.h"

#include <QString>
#include <QStringList>

// Texts of the product history tab; those every tab shows come from status_text. The grid's headers
// stay with its columns (ProductHistory.cpp).
namespace product_text {

// The top row: the side's selector (sales lines, purchase lines), the boxes' labels, the buttons.
inline QStringList sides() { return {QStringLiteral("매출처"), QStringLiteral("매입처")}; }
inline QString partnerLabel() { return QStringLiteral("업체명"); }
inline QString barcodeLabel() { return QStringLiteral("바코드"); }
inline QString nameLabel() { return QStringLiteral("상품명"); }
inline QString searchAll() { return QStringLiteral("전체 조회"); }

// The side of a history line, in its "출입" column.
inline QString sideWord(bool sales) { return sales ? QStringLiteral("매출") : QStringLiteral("매입"); }
// The workbook of a barcode's history, made on `day` (yyyyMMdd): "상품입출고-<barcode>-<day>.xlsx".
inline QString exportFileName(const QString& barcode, const QString& day)
{
    return QStringLiteral("상품입출고-%1-%2.xlsx").arg(barcode, day);
}

inline QString pickerCaption() { return QStringLiteral("상품 선택"); }
inline QString typeAProduct() { return QStringLiteral("바코드나 상품명을 넣고 조회하십시오"); }
inline QString pressEnterOnBarcode() { return QStringLiteral("바코드 칸에서 Enter를 누르면 상품을 찾습니다"); }
using status_text::partnerPickerCaption;
using status_text::conditionLabel;
using status_text::exported;
using status_text::exportFailed;
using status_text::nothingFound;
using status_text::partnerBox;
using status_text::searchFailed;

} // namespace product_text
