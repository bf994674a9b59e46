// The workbook reader on any bytes: it never crashes and either fails with a reason naming the file or
// gives rows no wider than its column count. The first byte chooses what the rest is: 'Z' the sheet
// XML of an otherwise proper .xlsx (made here, stored without compression), anything else the whole
// file (a zip or neither). Compound .xls files and bare BIFF2-4 worksheets are left out: they are read
// by a helper process (fuzz_compound covers our check of their structure).
#include "FuzzCheck.h"

#include "import/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdint>

namespace {

QString tempPath()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        fuzzcheck::fail("temporary folder", __FILE__, __LINE__, dir.errorString().toUtf8());
    return dir.filePath(QStringLiteral("book.xlsx"));
}

void put16(QByteArray& out, quint32 v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); }
void put32(QByteArray& out, quint32 v) { put16(out, v & 0xFFFF); put16(out, v >> 16); }

// A zip of stored parts.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& parts)
{
    QByteArray out, directory;
    for (const auto& [name, data] : parts) {
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50); put16(out, 20); put16(out, 0); put16(out, 0); put32(out, 0);
        put32(out, crc); put32(out, quint32(data.size())); put32(out, quint32(data.size()));
        put16(out, quint32(name.size())); put16(out, 0);
        out += name + data;
        put32(directory, 0x02014b50); put16(directory, 20); put16(directory, 20); put16(directory, 0); put16(directory, 0);
        put32(directory, 0); put32(directory, crc); put32(directory, quint32(data.size())); put32(directory, quint32(data.size()));
        put16(directory, quint32(name.size())); put16(directory, 0); put16(directory, 0); put16(directory, 0); put16(directory, 0);
        put32(directory, 0); put32(directory, offset);
        directory += name;
    }
    const quint32 at = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, quint32(parts.size())); put16(out, quint32(parts.size()));
    put32(out, quint32(directory.size())); put32(out, at); put16(out, 0);
    return out;
}

QByteArray workbookAround(const QByteArray& sheet)
{
    return storedZip({
        {"xl/workbook.xml", "<workbook><sheets><sheet name=\"s\" r:id=\"r1\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                       "<Relationship Id=\"r2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<sst><si><t>a&amp;b</t></si><si><r><t>x</t></r><rPh><t>y</t></rPh></si></sst>"},
        {"xl/worksheets/sheet1.xml", sheet},
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray file = !input.isEmpty() && input.at(0) == 'Z' ? workbookAround(input.mid(1)) : input;
    if (file.startsWith("\xD0\xCF\x11\xE0") || (file.size() >= 2 && file.at(0) == '\x09'))
        return 0;
    const QString path = tempPath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
            fuzzcheck::fail("write the input file", __FILE__, __LINE__, path.toUtf8());
    }
    const WorkbookRead read = ReadWorkbook(path);
    if (read.ok == !read.error.isEmpty())
        fuzzcheck::fail("ok exactly when there is no error", __FILE__, __LINE__, read.error.toUtf8());
    if (!read.ok && !read.error.contains(path))
        fuzzcheck::fail("the error names the file", __FILE__, __LINE__, read.error.toUtf8());
    for (const QStringList& row : read.sheet.rows)
        if (row.size() > read.sheet.colCount)
            fuzzcheck::fail("a row within the column count", __FILE__, __LINE__, fuzzcheck::show(row.join(QLatin1Char('|'))));
    return 0;
}
