// The legacy .xls side of the workbook reader, through FreeXL (BIFF 2 to 8).
#include "import/CellText.h"
#include "core/NarrowPath.h"
#include "import/WorkbookReader.h"

#include <freexl.h>

#include <QFile>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("파일이 없거나 읽을 수 없습니다");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("메모리가 모자랍니다");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("엑셀 통합 문서가 들어 있지 않습니다");
    case FREEXL_BIFF_INVALID_SST: return QStringLiteral("문자열 표가 손상되었습니다");
    default: return QStringLiteral("손상되었거나 .xls 형식이 아닙니다 (FreeXL %1)").arg(code);
    }
}

class Handle
{
public:
    explicit Handle(const QString& path)
    {
        const int rc = freexl_open(NarrowPath(path).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            fail(freexlError(rc));
        }
    }
    ~Handle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

} // namespace

SheetCells ReadXls(const QString& path)
{
    Handle xls(path);
    unsigned int sheets = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        fail(QStringLiteral("통합 문서에 시트가 없습니다"));
    if (int rc = freexl_select_active_worksheet(xls.get(), 0); rc != FREEXL_OK)
        fail(freexlError(rc));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (int rc = freexl_worksheet_dimensions(xls.get(), &rows, &cols); rc != FREEXL_OK)
        fail(freexlError(rc));

    SheetCells sheet;
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            if (int rc = freexl_get_cell_value(xls.get(), r, c, &cell); rc != FREEXL_OK)
                fail(freexlError(rc));
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = cell_text::number(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(cell.value.text_value); break;
            // Dates read as "yyyy-mm-dd", as in .xlsx; the time of a date-time is dropped.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: text = QString::fromUtf8(cell.value.text_value).left(10); break;
            default: break;
            }
            if (text.isEmpty())
                continue;
            while (row.size() < c)
                row.append(QString());
            row.append(text);
            sheet.colCount = std::max(sheet.colCount, static_cast<int>(c) + 1);
        }
        if (!row.isEmpty()) {
            sheet.rows.resize(r);
            sheet.rows.push_back(std::move(row));
        }
    }
    return sheet;
}
