// The legacy .xls side of the workbook reader. FreeXL (BIFF 2 to 8) trusts what it reads, so the
// compound file's structure is checked here first, and the sheet is read by the helper program in a
// process of its own with memory and time limits (XlsChild.h).
#include "import/CompoundFile.h"
#include "import/ImportTexts.h"
#include "import/WorkbookReader.h"
#include "import/XlsChild.h"

#include <QFile>

#include <stdexcept>

namespace {

// Far above any .xls Excel writes (65,536 rows of 256 columns).
constexpr qint64 kMaxXlsBytes = qint64(512) << 20;

// The reason travels as UTF-8 in the exception, and ReadWorkbook decodes it the same way, so
// Korean text survives.
[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

} // namespace

SheetCells ReadXls(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(import_text::cannotOpen());
    if (file.size() > kMaxXlsBytes)
        fail(import_text::xlsTooLarge(file.size(), kMaxXlsBytes));
    const QByteArray head = file.peek(8);
    // A bare BIFF2-4 worksheet has no container to check: FreeXL reads its records one by one.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        const QByteArray bytes = file.readAll();
        if (const QString why = compound_file::Check(bytes); !why.isEmpty())
            fail(import_text::compoundBroken(why));
    }
    file.close();
    return ReadXlsInChild(path);
}
