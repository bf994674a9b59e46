#pragma once

#include "core/StatusTexts.h"

#include <QString>

// Texts of the product history tab; those every tab shows come from status_text.
namespace product_text {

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
