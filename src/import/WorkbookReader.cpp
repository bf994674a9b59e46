#include "import/WorkbookReader.h"

#include "import/ImportTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

namespace {

QString cannotRead(const QString& path, const QString& why)
{
    return import_text::cannotRead(QDir::toNativeSeparators(path), why);
}

// The start record of a worksheet saved by Excel 2.1 (BIFF2), 3.0 (BIFF3) or 4.0 (BIFF4): no
// compound file around it.
bool isBareBiff(const QByteArray& magic)
{
    if (magic.size() < 4 || quint8(magic[0]) != 0x09)
        return false;
    const quint8 version = quint8(magic[1]);
    const int length = quint8(magic[2]) | quint8(magic[3]) << 8;
    return (version == 0x00 || version == 0x02 || version == 0x04) && length >= 4 && length <= 20;
}

} // namespace

std::vector<bool> SheetCells::numberColumns() const
{
    std::vector<bool> numbers(columnKinds.size());
    for (size_t c = 0; c < columnKinds.size(); ++c)
        numbers[c] = columnKinds[c] == kNumberSeen;
    return numbers;
}

void PlaceCell(SheetCells& sheet, int row, int col, QString text, bool number)
{
    if (text.isEmpty())
        return;
    if (row < 0 || col < 0 || row >= kMaxSheetRows || col >= kMaxSheetColumns)
        throw std::runtime_error(import_text::cellOutsideSheet(row + 1, col + 1).toStdString());
    const long long rows = std::max<long long>(static_cast<long long>(sheet.rows.size()), row + 1);
    const long long cols = std::max(sheet.colCount, col + 1);
    if (rows * cols > kMaxSheetCells)
        throw std::runtime_error(import_text::sheetTooLarge(rows, cols, kMaxSheetCells).toStdString());
    if (sheet.rows.size() <= static_cast<size_t>(row))
        sheet.rows.resize(static_cast<size_t>(row) + 1);
    QStringList& cells = sheet.rows[static_cast<size_t>(row)];
    if (cells.size() <= col) {
        // A row is mostly as wide as the one above: one allocation a row, not one a cell. Past
        // that it doubles, so a sheet written column by column (a row widened one cell at a time)
        // is not copied over and over; memory stays within twice the cells the rows hold.
        if (cells.capacity() <= col) {
            qsizetype room = std::max<qsizetype>(col + 1, 2 * cells.capacity());
            if (row > 0)
                room = std::max(room, sheet.rows[static_cast<size_t>(row) - 1].size());
            cells.reserve(room);
        }
        cells.resize(col + 1);
    }
    cells[col] = std::move(text);
    sheet.colCount = static_cast<int>(cols);
    // The first row holds the headings, which a written-back sheet keeps as its header.
    if (row == 0)
        return;
    if (sheet.columnKinds.size() <= static_cast<size_t>(col))
        sheet.columnKinds.resize(static_cast<size_t>(col) + 1);
    sheet.columnKinds[static_cast<size_t>(col)] |= number ? SheetCells::kNumberSeen : SheetCells::kOtherSeen;
}

WorkbookRead ReadWorkbook(const QString& path)
{
    WorkbookRead read;
    QFile file(path);
    if (path.trimmed().isEmpty()) {
        read.error = import_text::pathMissing();
        return read;
    }
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        read.error = cannotRead(path, QFileInfo::exists(path) ? import_text::cannotOpen() : import_text::fileMissing());
        return read;
    }
    // The contents decide, not the extension: a workbook saved as .xls by a newer Excel is a zip.
    const QByteArray magic = file.read(8);
    file.close();
    try {
        if (magic.startsWith("PK\x03\x04"))
            read.sheet = ReadXlsx(path);
        else if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || isBareBiff(magic))
            read.sheet = ReadXls(path);
        else {
            read.error = cannotRead(path, magic.isEmpty() ? import_text::emptyFile()
                                                          : import_text::notAWorkbook());
            return read;
        }
    } catch (const std::bad_alloc&) {
        read.sheet = {};
        read.error = cannotRead(path, import_text::outOfMemory());
        return read;
    } catch (const std::exception& e) {
        read.sheet = {};
        read.error = cannotRead(path, QString::fromStdString(e.what()));
        return read;
    }
    read.ok = true;
    return read;
}
