#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The column mapping of the product import: which workbook column supplies which product field, and
// the few fields filled without a column. One entry per setting box of the tab.
enum class MapField {
    PRODNM, GYUKUK, PDCODE, MIBUYER, INDANGA, INDANWE, TAXGB, CRTID, JJSCD, SBJAMT,
    PUMBUN1, PUMBUN2, PUMBUN3, PUMBUN4,
    PMDG01, PMDG02, PMDG03, PMDG04, PMDG05, PMDG06, PMDG07, PMDG08, PMDG09, PMDG10,
    BARCODE1, BARCODE2, BARCODE3, BARCODE4,
    Count
};
constexpr int kMapFieldCount = static_cast<int>(MapField::Count);

struct MapFieldInfo
{
    MapField field;
    const char* box;      // the setting box's objectName ("txt1")
    const char* caption;  // the target column as the tab shows it ("PRODNM", "*PUMBUN1")
    const char* name;     // the target column's name in messages ("PUMBUN1")
    const char* initial;  // the default ("2", "PO", "" ...)
};

// Every setting, in the order of MapField: the one place of their boxes, captions and defaults.
const std::array<MapFieldInfo, kMapFieldCount>& MapFields();
const MapFieldInfo& MapFieldOf(MapField field);
MapField PmdgField(int n);     // 1..10
MapField BarcodeField(int n);  // 1..4

struct ImportMapping
{
    std::array<QString, kMapFieldCount> text;  // each box's text as typed
    int barWork = 1;                           // cbOrder, 1..4
    int startRow = 2;                          // SpinEdit2
    bool onlyThis = false;                     // cbOnly
    bool barcodesInColumns = false;            // cbWOrder

    // Every setting at its default.
    static ImportMapping defaults();

    QString value(MapField f) const { return text[static_cast<size_t>(f)].trimmed(); }
    QString& operator[](MapField f) { return text[static_cast<size_t>(f)]; }
};

// A setting's trimmed text as a column number (1 or more), as the inserts read it; nothing when it
// is not a whole number (an empty box included).
std::optional<int> ColumnNumber(const QString& setting);
// A percentage setting: digits followed by "%" ("80%" -> 80); nothing otherwise.
std::optional<int> Percentage(const QString& setting);
