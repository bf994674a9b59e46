// The .xlsx side of the workbook reader: a zip of XML parts, read as streams so that a sheet of tens
// of thousands of rows never sits in memory as XML.
#include "import/CellText.h"
#include "import/WorkbookReader.h"

#include "import/ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// One part of the package, opened for streaming.
class Part
{
public:
    Part(const ZipArchive& zip, const QString& name) : m_device(zip.open(name)) {}
    bool found() const { return m_device != nullptr; }
    QIODevice* device() { return m_device.get(); }

private:
    std::unique_ptr<QIODevice> m_device;
};

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError() && xml.device() && !xml.device()->errorString().isEmpty() &&
        xml.device()->errorString() != QLatin1String("Unknown error"))
        fail(QStringLiteral("%1: %2").arg(part, xml.device()->errorString()));
    if (xml.hasError())
        fail(QStringLiteral("%1의 XML이 올바르지 않습니다 (%2행: %3)").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
}

// The folder of a part ("xl/workbook.xml" -> "xl/") and a relation's target resolved against it.
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString resolve(const QString& folder, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = (folder + target).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList out;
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
    QString target;
};

// The relations of a part, by id.
QHash<QString, Relation> readRelations(const ZipArchive& zip, const QString& part)
{
    const QString relsName = folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
    QHash<QString, Relation> rels;
    Part file(zip, relsName);
    if (!file.found())
        return rels;
    QXmlStreamReader xml(file.device());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const auto a = xml.attributes();
            const QString type = a.value(QLatin1String("Type")).toString();
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), resolve(folderOf(part), a.value(QLatin1String("Target")).toString())});
        }
    }
    checkXml(xml, relsName);
    return rels;
}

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
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = escaped.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of a string item (<si> or <is>): its <t> elements, plain or in rich-text runs, without the
// phonetic guides (<rPh>) Excel does not show in the cell. The reader stands on the item's start.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString item = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == item)
                break;
        }
    }
    return unescapeOoxml(text);
}

std::vector<QString> readSharedStrings(const ZipArchive& zip, const QString& part)
{
    std::vector<QString> strings;
    if (part.isEmpty())
        return strings;
    Part file(zip, part);
    if (!file.found())
        return strings;
    QXmlStreamReader xml(file.device());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("sst")) {
                if (const int n = xml.attributes().value(QLatin1String("uniqueCount")).toInt(); n > 0)
                    strings.reserve(static_cast<size_t>(std::min(n, 10'000'000)));
            } else if (xml.name() == QLatin1String("si")) {
                strings.push_back(readStringItem(xml));
            }
        }
    }
    checkXml(xml, part);
    return strings;
}

// For each cell style index: whether its number format shows a date.
std::vector<bool> readDateStyles(const ZipArchive& zip, const QString& part)
{
    std::vector<bool> dates;
    if (part.isEmpty())
        return dates;
    Part file(zip, part);
    if (!file.found())
        return dates;
    QHash<int, QString> formats;
    QXmlStreamReader xml(file.device());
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
int columnOfRef(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    return i == 0 || col > 16384 ? -1 : col - 1;
}

} // namespace

SheetCells ReadXlsx(const QString& path)
{
    const ZipArchive zip(path);

    QString workbook = relationOfType(readRelations(zip, QString()), QStringLiteral("officeDocument"));
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");

    // The first sheet in the workbook's order, found through its relation (not assumed "sheet1.xml").
    QString firstSheetId;
    bool date1904 = false;
    {
        Part file(zip, workbook);
        if (!file.found())
            fail(QStringLiteral("통합 문서 부분(%1)이 없습니다").arg(workbook));
        QXmlStreamReader xml(file.device());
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
        fail(QStringLiteral("통합 문서에 시트가 없습니다"));
    const QString sheetPart = rels.value(firstSheetId).target;

    const std::vector<QString> strings = readSharedStrings(zip, relationOfType(rels, QStringLiteral("sharedStrings")));
    const std::vector<bool> dateStyles = readDateStyles(zip, relationOfType(rels, QStringLiteral("styles")));

    SheetCells sheet;
    Part file(zip, sheetPart);
    if (!file.found())
        fail(QStringLiteral("시트 부분(%1)이 없습니다").arg(sheetPart));
    QXmlStreamReader xml(file.device());
    int rowIndex = -1;
    int colIndex = -1;
    QString type;
    int style = 0;
    QString value;
    bool hasValue = false;
    const auto place = [&](QString text) {
        if (rowIndex < 0 || colIndex < 0 || text.isEmpty())
            return;
        if (sheet.rows.size() <= static_cast<size_t>(rowIndex))
            sheet.rows.resize(static_cast<size_t>(rowIndex) + 1);
        QStringList& row = sheet.rows[static_cast<size_t>(rowIndex)];
        while (row.size() <= colIndex)
            row.append(QString());
        row[colIndex] = std::move(text);
        sheet.colCount = std::max(sheet.colCount, colIndex + 1);
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                rowIndex = r > 0 ? r - 1 : rowIndex + 1;
                colIndex = -1;
            } else if (name == QLatin1String("c")) {
                const auto a = xml.attributes();
                const auto ref = a.value(QLatin1String("r"));
                colIndex = ref.isEmpty() ? colIndex + 1 : columnOfRef(ref);
                type = a.value(QLatin1String("t")).toString();
                style = a.value(QLatin1String("s")).toInt();
                value.clear();
                hasValue = false;
            } else if (name == QLatin1String("v")) {
                value = xml.readElementText();
                hasValue = true;
            } else if (name == QLatin1String("is")) {
                value = readStringItem(xml);
                hasValue = true;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            if (!hasValue)
                continue;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const qsizetype i = value.toLongLong(&ok);
                if (!ok || i < 0 || static_cast<size_t>(i) >= strings.size())
                    fail(QStringLiteral("시트의 공유 문자열 번호 %1이(가) 없습니다").arg(value));
                place(strings[static_cast<size_t>(i)]);
            } else if (type == QLatin1String("inlineStr")) {
                place(value);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                place(unescapeOoxml(value));
            } else if (type == QLatin1String("b")) {
                place(value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            } else if (type == QLatin1String("d")) {
                place(value.left(10));
            } else {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    place(value);
                else if (style >= 0 && static_cast<size_t>(style) < dateStyles.size() && dateStyles[static_cast<size_t>(style)])
                    place(cell_text::dateFromSerial(number, date1904));
                else
                    place(cell_text::number(number));
            }
        }
    }
    checkXml(xml, sheetPart);
    return sheet;
}
