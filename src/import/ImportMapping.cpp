/*
 * Holds the table of import settings and turns a setting's text into a column number or a
 * percentage. The two parsers return nothing for text of the wrong form, so callers can try one
 * after the other on the same setting; "80%" is no column number and "8" is no percentage.
 */
#include "import/ImportMapping.h"

#include "core/StoreCodes.h"

namespace {

using F = MapField;
// MapFieldOf indexes this table by the enum value, so the rows must stand in the order of
// MapField. A row left out would shift the later ones and leave the last with null pointers. TAXGB
// and CRTID hold values to write, not column numbers.
const std::array<MapFieldInfo, kMapFieldCount> kFields{{
    {F::PRODNM, "txt1", "PRODNM", "PRODNM", "2"},
    {F::GYUKUK, "txt8", "GYUKUK", "GYUKUK", "3"},
    {F::PDCODE, "txt2", "PDCODE", "PDCODE", "1"},
    {F::MIBUYER, "txt3", "MIBUYER", "MIBUYER", ""},
    {F::INDANGA, "txt4", "INDANGA", "INDANGA", "9"},
    {F::INDANWE, "txt5", "INDANWE", "INDANWE", "7"},
    {F::TAXGB, "txt6", "TAXGB", "TAXGB", store_codes::TaxIncluded},
    {F::CRTID, "txt7", "CRTID", "CRTID", "101"},
    {F::JJSCD, "txt9", "JJSCD", "JJSCD", "4"},
    {F::SBJAMT, "txt10", "SBJAMT", "SBJAMT", "11"},
    {F::PUMBUN1, "txt11", "*PUMBUN1", "PUMBUN1", "12"},
    {F::PUMBUN2, "txt12", "PUMBUN2", "PUMBUN2", ""},
    {F::PUMBUN3, "txt13", "PUMBUN3", "PUMBUN3", ""},
    {F::PUMBUN4, "txt14", "PUMBUN4", "PUMBUN4", ""},
    {F::PMDG01, "txt21", "PMDG01", "PMDG01", "17"},
    {F::PMDG02, "txt22", "PMDG02", "PMDG02", "18"},
    {F::PMDG03, "txt23", "PMDG03", "PMDG03", "19"},
    {F::PMDG04, "txt24", "PMDG04", "PMDG04", "20"},
    {F::PMDG05, "txt25", "PMDG05", "PMDG05", "21"},
    {F::PMDG06, "txt26", "PMDG06", "PMDG06", "22"},
    {F::PMDG07, "txt27", "PMDG07", "PMDG07", "23"},
    {F::PMDG08, "txt28", "PMDG08", "PMDG08", "24"},
    {F::PMDG09, "txt29", "PMDG09", "PMDG09", "25"},
    {F::PMDG10, "txt30", "PMDG10", "PMDG10", "26"},
    {F::BARCODE1, "txt31", "BARCODE1", "BARCODE1", "31"},
    {F::BARCODE2, "txt32", "BARCODE2", "BARCODE2", "32"},
    {F::BARCODE3, "txt33", "BARCODE3", "BARCODE3", "33"},
    {F::BARCODE4, "txt34", "BARCODE4", "BARCODE4", "34"},
}};

} // namespace

const std::array<MapFieldInfo, kMapFieldCount>& MapFields() { return kFields; }

const MapFieldInfo& MapFieldOf(MapField field) { return kFields[static_cast<size_t>(field)]; }

// Counts on from PMDG01, so PmdgField(3) is PMDG03; the ten enumerators must stay adjacent, and n
// is not checked.
MapField PmdgField(int n) { return static_cast<MapField>(static_cast<int>(MapField::PMDG01) + n - 1); }

MapField BarcodeField(int n) { return static_cast<MapField>(static_cast<int>(MapField::BARCODE1) + n - 1); }

ImportMapping ImportMapping::defaults()
{
    ImportMapping m;
    for (const MapFieldInfo& f : kFields)
        m[f.field] = QString::fromLatin1(f.initial);
    return m;
}

std::optional<int> ColumnNumber(const QString& setting)
{
    bool ok = false;
    // Fails on empty text, on other text and beyond int. "0" is refused below, so callers that
    // allow it test for it themselves.
    const int n = setting.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

std::optional<int> Percentage(const QString& setting)
{
    const QString s = setting.trimmed();
    if (s.size() < 2 || !s.endsWith(QLatin1Char('%')))
        return std::nullopt;
    int n = 0;
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        // isDigit also accepts digits of other scripts; the second test keeps to '0'..'9', which
        // the subtraction below relies on.
        if (!s[i].isDigit() || s[i].unicode() > '9')
            return std::nullopt;
        // Tested before the multiplication: n is at most 100000 there, so the result stays within
        // 1000009 and cannot overflow.
        if (n > 100000)
            return std::nullopt;
        n = n * 10 + (s[i].unicode() - '0');
    }
    return n;
}
