#pragma once

#include <QDir>
#include <QString>

// Texts the product history tab shows on the status line, in one place.
namespace product_text {

inline QString pickerCaption() { return QStringLiteral("상품 선택"); }
inline QString partnerPickerCaption() { return QStringLiteral("거래처 선택"); }
inline QString conditionLabel(const QString& text) { return QStringLiteral("[검색조건: ") + text + QLatin1Char(']'); }
inline QString partnerBox(const QString& code, const QString& name) { return QLatin1Char('(') + code + QLatin1Char(')') + name; }

// A lookup or search the database refused, or a text it cannot take: short, on one line.
inline QString searchFailed(QString reason)
{
    return QStringLiteral("조회 실패: ") + reason.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}
inline QString nothingFound() { return QStringLiteral("찾는 자료가 없습니다"); }
inline QString exported(const QString& path)
{
    return QStringLiteral("엑셀로 저장했습니다: ") + QDir::toNativeSeparators(path);
}
inline QString exportFailed(QString reason) { return reason.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed(); }

} // namespace product_text
