// The .xlsx side of the workbook reader: a zip of XML parts, each inflated as it is read and held to
// a size fitting its kind. The small parts go through QXmlStreamReader; the sheet and the shared
// strings, which grow with the rows, stream through XmlScan.
#include "import/CellText.h"
#include "import/ImportTexts.h"
#include "import/WorkbookReader.h"

#include "import/XmlScan.h"
#include "import/ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

// The sheet's id is looked up under this URI, so whatever prefix the workbook binds to it makes no
// difference.
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// What each kind of part may inflate to. The sheet streams and the cell limit bounds what is kept of
// it; the shared strings are all kept; the other parts are small in every real workbook.
constexpr qint64 kSheetLimit = qint64(1) << 30;
constexpr qint64 kSharedStringsLimit = qint64(256) << 20;
constexpr qint64 kStylesLimit = qint64(16) << 20;
constexpr qint64 kSmallPartLimit = qint64(4) << 20;

// One part of the package, opened for streaming.
class Part
{
public:
    // A null device stands for a part that is not there, so found() has to be asked before
    // device() is read; what absence means is left to the caller.
    Part(const ZipArchive& zip, const QString& name, qint64 limit) : m_device(zip.open(name, limit)) {}
    bool found() const { return m_device != nullptr; }
    QIODevice* device() { return m_device.get(); }

private:
    std::unique_ptr<QIODevice> m_device;
};

// QXmlStreamReader's reasons are English; the user reads a Korean one with Qt's words below it.
QString koreanXmlReason(const QXmlStreamReader& xml)
{
    // The error code has no value for entity or encoding trouble, so Qt's wording settles those
    // two before the switch gets its turn.
    const QString detail = xml.errorString();
    if (detail.contains(QLatin1String("Entity expands")) || detail.contains(QLatin1String("entity"), Qt::CaseInsensitive))
        return import_text::xmlEntityBomb();
    if (detail.contains(QLatin1String("encoding"), Qt::CaseInsensitive))
        return import_text::xmlBadEncoding();
    switch (xml.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError: return import_text::xmlEndsEarly();
    case QXmlStreamReader::UnexpectedElementError: return import_text::xmlUnexpectedElement();
    case QXmlStreamReader::NotWellFormedError: return import_text::xmlNotWellFormed();
    default: return import_text::xmlUnreadable();
    }
}

// atEnd() is also true after an error, so a parse loop simply stops; this has to run after the
// loop, or a broken part would pass for a shorter one.
void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    // The device's own error goes first: a read that failed there reaches the parser as XML that
    // ends early, and that reason would mislead. "Unknown error" is what QIODevice says when no
    // error text was set.
    if (xml.hasError() && xml.device() && !xml.device()->errorString().isEmpty() &&
        xml.device()->errorString() != QLatin1String("Unknown error"))
        fail(QStringLiteral("%1: %2").arg(part, xml.device()->errorString()));
    if (xml.hasError())
        fail(import_text::xmlBroken(part, xml.lineNumber(), koreanXmlReason(xml), xml.errorString()));
}

// The folder of a part ("xl/workbook.xml" -> "xl/") and a relation's target resolved against it.
QString folderOf(const QString& part)
{
    // The slash stays on, so the result can be put straight before a name; a part at the package's
    // root has an empty folder.
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString resolve(const QString& folder, const QString& target)
{
    // A leading slash counts from the package's root, and part names are written here without it.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = (folder + target).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList out;
    // "xl/" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". A ".." above the root
    // is dropped: "xl/" with "../../a.xml" gives "a.xml".
    for (const QString& p : parts) {
        if (p == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (p != QLatin1String("."))
            out << p;
    }
    return out.join(QLatin1Char('/'));
}

struct Relation
{
    QString type;  // the last segment of the type URI ("worksheet", "sharedStrings", ...)
    // Already resolved to a name from the package's root, ready to be opened as a Part.
    QString target;
};

// The relations of a part, by id.
QHash<QString, Relation> readRelations(const ZipArchive& zip, const QString& part)
{
    // "xl/workbook.xml" has its relations in "xl/_rels/workbook.xml.rels"; an empty part name
    // gives "_rels/.rels", the relations of the package itself.
    const QString relsName = folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
    QHash<QString, Relation> rels;
    Part file(zip, relsName, kSmallPartLimit);
    if (!file.found())
        return rels;
    QXmlStreamReader xml(file.device());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const auto a = xml.attributes();
            const QString type = a.value(QLatin1String("Type")).toString();
            // Without a slash lastIndexOf() gives -1, and mid(0) keeps the whole type. A repeated
            // Id replaces the earlier relation.
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), resolve(folderOf(part), a.value(QLatin1String("Target")).toString())});
        }
    }
    checkXml(xml, relsName);
    return rels;
}

// The hash has no order, so among several relations of one type any may be returned. An empty
// result means there is none: the shared string and style readers then return empty tables.
QString relationOfType(const QHash<QString, Relation>& rels, const QString& type)
{
    for (const Relation& r : rels)
        if (r.type == type)
            return r.target;
    return QString();
}

// Text escaped as "_xHHHH_" (characters XML cannot carry) back to the character.
QString unescapeOoxml(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    // Built once and reused, since this may run for every string of a sheet.
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Matches do not overlap, which is what lets a literal escape through: in "_x005F_x000D_" the
    // first seven characters become "_", the remaining "x000D_" has lost its leading underscore
    // and stays, and the text reads "_x000D_".
    for (auto it = escaped.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Exactly four hex digits matched, so the value fits one UTF-16 unit and the conversion
        // needs no check.
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of a string item (<si> or <is>): its <t> elements, plain or in rich-text runs, without the
// phonetic guides (<rPh>) Excel does not show in the cell. The scanner stands on the item's start.
QString readStringItem(XmlScan& xml)
{
    // A self-closing item sends no End token; reading on would swallow the item after it.
    if (xml.selfClosing())
        return QString();
    QString text;
    // Depth of open <rPh> elements; text counts only at 0. A self-closing one has no End to undo
    // it and is not counted.
    int phonetic = 0;
    for (XmlScan::Token t = xml.next(); t != XmlScan::Token::Eof; t = xml.next()) {
        if (t == XmlScan::Token::Start) {
            if (xml.name() == "rPh")
                phonetic += xml.selfClosing() ? 0 : 1;
            else if (xml.name() == "t" && phonetic == 0)
                text += xml.elementText();
        } else if (t == XmlScan::Token::End) {
            if (xml.name() == "rPh")
                phonetic = std::max(0, phonetic - 1);
            else if (xml.name() == "si" || xml.name() == "is")
                break;
        }
    }
    return unescapeOoxml(text);
}

// The table that shared cells index by position. No checkXml() is needed after the loop, as
// XmlScan throws by itself.
std::vector<QString> readSharedStrings(const ZipArchive& zip, const QString& part)
{
    std::vector<QString> strings;
    if (part.isEmpty())
        return strings;
    Part file(zip, part, kSharedStringsLimit);
    if (!file.found())
        return strings;
    XmlScan xml(file.device());
    for (XmlScan::Token t = xml.next(); t != XmlScan::Token::Eof; t = xml.next()) {
        if (t != XmlScan::Token::Start)
            continue;
        if (xml.name() == "sst") {
            // The declared count is only a hint for the reservation, capped at 1,000,000 so that a
            // false one cannot claim much memory; the list still grows past it.
            if (const int n = [&] { const auto v = xml.attribute("uniqueCount"); return QByteArray(v.data(), qsizetype(v.size())).toInt(); }(); n > 0)
                strings.reserve(static_cast<size_t>(std::min(n, 1'000'000)));
        } else if (xml.name() == "si") {
            // Each item adds one entry even when it is empty: skipping one would shift the index
            // of all that follow.
            strings.push_back(readStringItem(xml));
        }
    }
    return strings;
}

// For each cell style index: whether its number format shows a date.
std::vector<bool> readDateStyles(const ZipArchive& zip, const QString& part)
{
    std::vector<bool> dates;
    if (part.isEmpty())
        return dates;
    Part file(zip, part, kStylesLimit);
    if (!file.found())
        return dates;
    // Format codes by id. The schema puts numFmts before cellXfs, so the codes are there when the
    // cell styles are reached.
    QHash<int, QString> formats;
    QXmlStreamReader xml(file.device());
    // <xf> also stands under cellStyleXfs. Counting those would shift the indexes, since a cell's
    // s attribute counts only the entries of cellXfs.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt"))
                formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                // A built-in format has no numFmt element, so its id arrives with an empty code.
                dates.push_back(cell_text::isDateFormat(id, formats.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    checkXml(xml, part);
    return dates;
}

// "BC12" -> column 54 (0-based), or -1.
int columnOfRef(std::string_view ref)
{
    // Base 26 with A as 1: in "BC", B gives 2, then 2 * 26 + 3 = 55, and less one that is 54.
    int col = 0;
    size_t i = 0;
    // Stopping once the value passes 16384 keeps a long run of letters from overflowing the int.
    for (; i < ref.size() && col <= 16384; ++i) {
        const char c = ref[i];
        if (c >= 'A' && c <= 'Z')
            col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            col = col * 26 + (c - 'a' + 1);
        else
            break;
    }
    // "XFD" is 16384, the last column accepted, and gives 16383. A reference without letters in
    // front, or one beyond that, gives -1.
    return i == 0 || col > 16384 ? -1 : col - 1;
}

} // namespace

// Follows the package's relations from the root to the workbook and from there to the first sheet,
// the shared strings and the styles. Strings and styles are loaded before the sheet because its
// cells hold only indexes into them, and the sheet is then read in a single forward pass. Throws
// std::runtime_error when the workbook, the sheet or a shared string cannot be found.
SheetCells ReadXlsx(const QString& path)
{
    const ZipArchive zip(path);

    // An empty part name asks for the package's own relations; when they name no workbook, the
    // customary path is tried.
    QString workbook = relationOfType(readRelations(zip, QString()), QStringLiteral("officeDocument"));
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");

    // The first sheet in the workbook's order, found through its relation (not assumed "sheet1.xml").
    QString firstSheetId;
    // workbookPr comes before the sheets in the schema, so this is settled by the time the loop
    // stops at the first sheet.
    bool date1904 = false;
    {
        Part file(zip, workbook, kSmallPartLimit);
        if (!file.found())
            fail(import_text::noWorkbookPart(workbook));
        QXmlStreamReader xml(file.device());
        // Stops at the first sheet that has an id; one without an id leaves firstSheetId empty and
        // the search goes on.
        while (!xml.atEnd() && firstSheetId.isEmpty()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = a.value(QLatin1String("date1904"));
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                firstSheetId = a.value(kRelNs, QLatin1String("id")).toString();
            }
        }
        checkXml(xml, workbook);
    }
    const QHash<QString, Relation> rels = readRelations(zip, workbook);
    if (firstSheetId.isEmpty() || !rels.contains(firstSheetId))
        fail(import_text::noSheets());
    const QString sheetPart = rels.value(firstSheetId).target;

    const std::vector<QString> strings = readSharedStrings(zip, relationOfType(rels, QStringLiteral("sharedStrings")));
    const std::vector<bool> dateStyles = readDateStyles(zip, relationOfType(rels, QStringLiteral("styles")));

    SheetCells sheet;
    Part file(zip, sheetPart, kSheetLimit);
    if (!file.found())
        fail(import_text::noSheetPart(sheetPart));
    XmlScan xml(file.device());
    // Both start before the first position, so that a row or cell without an r attribute lands one
    // after its predecessor.
    int rowIndex = -1;
    int colIndex = -1;
    // The cell's t attribute; anything else than these reads as a number.
    enum class Type { Number, Shared, Str, Error, Inline, Bool, Date };
    Type type = Type::Number;
    int style = 0;
    QString value;
    // A <v> of plain text stays bytes until the cell's kind says what it is.
    std::string raw;
    // Tells which of the two holds the cell's content: raw when true, value when false.
    bool rawPlain = false;
    bool hasValue = false;
    // Cells outside any row, or with a reference columnOfRef() refused, are left out.
    const auto place = [&](QString text, bool number = false) {
        if (rowIndex < 0 || colIndex < 0)
            return;
        PlaceCell(sheet, rowIndex, colIndex, std::move(text), number);
    };
    // The whole text must be a number: empty, trailing characters or overflow give the fallback.
    const auto toInt = [](std::string_view v, int fallback) {
        int n = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        return ec == std::errc() && end == v.data() + v.size() ? n : fallback;
    };

    for (XmlScan::Token t = xml.next(); t != XmlScan::Token::Eof; t = xml.next()) {
        if (t == XmlScan::Token::Start) {
            const std::string_view name = xml.name();
            if (name == "dimension") {
                const std::string_view ref = xml.attribute("ref");
                // "A1:F200" leaves "F200", whose digits give 200 rows; a lone "A1" is taken as it
                // is.
                const std::string_view last = ref.substr(ref.find(':') == std::string_view::npos ? 0 : ref.find(':') + 1);
                // The declared size only sizes the row list, and only so far: a sheet may claim any size.
                const size_t digits = last.find_first_of("0123456789");
                const int rows = digits == std::string_view::npos ? 0 : toInt(last.substr(digits), 0);
                if (rows > 0)
                    sheet.rows.reserve(static_cast<size_t>(std::min(rows, 65536)));
            } else if (name == "row") {
                // r counts from 1, so "5" is index 4. A missing, zero or unreadable r means the
                // row after the last one.
                const int r = toInt(xml.attribute("r"), 0);
                rowIndex = r > 0 ? r - 1 : rowIndex + 1;
                colIndex = -1;
            } else if (name == "c") {
                // Views into the scanner's window, good only until it moves on; both are used up
                // before the next token.
                std::string_view ref, styleText;
                type = Type::Number;
                xml.attributes([&](std::string_view name, std::string_view v) {
                    if (name == "r")
                        ref = v;
                    else if (name == "t")
                        type = v == "s" ? Type::Shared : v == "str" ? Type::Str : v == "e" ? Type::Error
                             : v == "inlineStr" ? Type::Inline : v == "b" ? Type::Bool : v == "d" ? Type::Date : Type::Number;
                    else if (name == "s")
                        styleText = v;
                });
                colIndex = ref.empty() ? colIndex + 1 : columnOfRef(ref);
                style = toInt(styleText, 0);
                // Nothing of the previous cell may remain: a cell that has only a style would
                // otherwise repeat its neighbour's value.
                value.clear();
                raw.clear();
                rawPlain = false;
                hasValue = false;
            } else if (name == "v") {
                std::string_view plain;
                // On true, plain points into the scanner's window and has to be copied before the
                // next token; on false, value holds the decoded text.
                if (xml.elementRaw(plain, value)) {
                    value.clear();
                    raw.assign(plain);
                } else {
                    raw.clear();
                }
                // Decoded text that came out empty counts as plain too, with raw empty as well.
                rawPlain = value.isEmpty();
                hasValue = true;
            } else if (name == "is") {
                value = readStringItem(xml);
                rawPlain = false;
                hasValue = true;
            }
        } else if (t == XmlScan::Token::End && xml.name() == "c") {
            // A cell without <v> or <is>, such as one that is only formatted, places nothing.
            if (!hasValue)
                continue;
            // Numbers and shared indexes are parsed from the bytes; only the other kinds need a
            // QString, which spares a conversion for most numeric cells.
            if (rawPlain && type != Type::Shared && type != Type::Number)
                value = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
            if (type == Type::Shared) {
                // An index that needed decoding gives an empty view, which fails to parse and is
                // reported with its decoded text.
                const std::string_view index = rawPlain ? std::string_view(raw) : std::string_view();
                long long i = -1;
                const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), i);
                // An index that is malformed or outside the table ends the import rather than
                // leaving a wrong or blank cell behind.
                if (ec != std::errc() || end != index.data() + index.size() || i < 0 || static_cast<size_t>(i) >= strings.size())
                    fail(import_text::noSharedString(rawPlain ? QString::fromUtf8(raw.data(), qsizetype(raw.size())) : value));
                place(strings[static_cast<size_t>(i)]);
            } else if (type == Type::Inline) {
                // readStringItem() has already unescaped this; a second pass would turn a literal
                // "_x000D_" into a CR.
                place(value);
            } else if (type == Type::Str || type == Type::Error) {
                place(unescapeOoxml(value));
            } else if (type == Type::Bool) {
                place(value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            } else if (type == Type::Date) {
                // Keeps the day of an ISO date: "2024-03-05T00:00:00" gives "2024-03-05".
                place(value.left(10));
            } else {
                double number = 0;
                // Declared outside the if because digits goes on pointing into it. Characters
                // outside Latin-1 become "?" and make the parse fail.
                QByteArray latin;
                std::string_view digits = raw;
                if (!rawPlain) {
                    latin = value.trimmed().toLatin1();
                    digits = std::string_view(latin.constData(), size_t(latin.size()));
                }
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
                const bool ok = ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
                // What does not parse as a whole is kept as the text that was written, so no
                // content is lost.
                if (!ok)
                    place(rawPlain ? QString::fromUtf8(raw.data(), qsizetype(raw.size())) : value);
                else if (style >= 0 && static_cast<size_t>(style) < dateStyles.size() && dateStyles[static_cast<size_t>(style)])
                    place(cell_text::dateFromSerial(number, date1904));
                else
                    place(cell_text::number(number), true);
            }
        }
    }
    return sheet;
}
