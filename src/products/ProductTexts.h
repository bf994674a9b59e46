#pragma once

#include "core/StatusTexts.h"

#include <QString>

// Texts of the product history tab; those every tab shows come from status_text.
namespace product_text {

inline QString pickerCaption() { return QStringLiteral("상품 선택"); }
using status_text::partnerPickerCaption;
using status_text::conditionLabel;
using status_text::exported;
using status_text::exportFailed;
using status_text::nothingFound;
using status_text::partnerBox;
using status_text::searchFailed;

} // namespace product_text
