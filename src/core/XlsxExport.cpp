#include "core/XlsxExport.h"

#include "core/NarrowPath.h"

#include "core/GridModel.h"
#include "core/ReportModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Excel's own limits; libxlsxwriter refuses anything past them.
constexpr int kMaxRows = LXW_ROW_MAX;
constexpr int kMaxCols = LXW_COL_MAX;
constexpr int kMaxCellChars = 32767;

// libxlsxwriter takes file names as bytes and opens them with the C library.
QByteArray fileNameBytes(const QString& path)
{
    return NarrowPath(path);
}

QString failed(const QString& path, const QString& reason)
{
    return QStringLiteral("엑셀 파일을 저장하지 못했습니다: %1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// What one grid cell becomes in the sheet.
struct SheetCell
{
    enum Kind { Blank, Number, Text, Date, DateTime } kind = Blank;
    double number = 0;
    QString text;
    QDate day;  // a date's, with its time of day (a QDateTime would convert through the time zone)
    QTime time;
};

bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

SheetCell textCell(const QString& text)
{
    SheetCell cell;
    if (!text.isEmpty()) {
        cell.kind = SheetCell::Text;
        cell.text = text;
    }
    return cell;
}

SheetCell numberCell(double n)
{
    SheetCell cell;
    cell.kind = SheetCell::Number;
    cell.number = n;
    return cell;
}

// An amount or number as the grid shows it: "1,234", "-1,234", "12.5". A dash is how the store's
// listings show "none", so it stays blank rather than becoming 0.
SheetCell numberFromText(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty() || t == QLatin1String("-"))
        return {};
    bool ok = false;
    const double n = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(n))
        return numberCell(n);
    return textCell(text);  // "합계", "잔금조정": a caption in a number column stays readable
}

// Excel has no dates before 1900; such a day is kept as its text.
SheetCell dateCell(const QDate& day, const QTime& time, bool withTime)
{
    if (day.year() < 1900)
        return textCell(withTime ? QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                 : day.toString(QStringLiteral("yyyy-MM-dd")));
    SheetCell cell;
    cell.kind = withTime ? SheetCell::DateTime : SheetCell::Date;
    cell.day = day;
    cell.time = withTime ? time : QTime(0, 0);
    return cell;
}

SheetCell dateCell(const QDateTime& when) { return dateCell(when.date(), when.time(), true); }

SheetCell dateFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd")); d.isValid())
        return dateCell(d, QTime(0, 0), false);
    if (const QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss")); dt.isValid())
        return dateCell(dt);
    return textCell(text);
}

SheetCell sheetCell(CellKind kind, const QVariant& value, const QString& text)
{
    const bool typed = value.isValid() && !value.isNull();
    switch (kind) {
    case CellKind::Text:
    case CellKind::Code:
        return textCell(text.isEmpty() && typed ? value.toString() : text);
    case CellKind::Amount:
    case CellKind::Number:
    case CellKind::GroupedNumber:
        if (typed && isNumberType(value)) {
            const double n = value.toDouble();
            return std::isfinite(n) ? numberCell(n) : textCell(text);
        }
        return numberFromText(typed && value.typeId() == QMetaType::QString ? value.toString() : text);
    case CellKind::Date:
        if (typed && value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return dateCell(value.toDate(), QTime(0, 0), false);
        if (typed && value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return dateCell(value.toDateTime());
        return dateFromText(typed && value.typeId() == QMetaType::QString ? value.toString() : text);
    }
    return textCell(text);
}

// A sheet name may not hold []:*?/\, start or end with an apostrophe, or pass 31 characters.
QString sheetNameFor(const QString& wanted)
{
    QString name;
    int count = 0;
    for (const char32_t c : wanted.trimmed().toUcs4()) {
        if (count == LXW_SHEETNAME_MAX)
            break;
        const bool bad = c < 0x20 || QStringView(u"[]:*?/\\").contains(QChar(c <= 0xFFFF ? char16_t(c) : u'_'));
        name += bad ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
        ++count;
    }
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// Owns the workbook until it is closed; a workbook given up half-written is freed without writing.
class Workbook
{
public:
    Workbook(const QByteArray& file, const QByteArray& tmpDir) : m_tmpDir(tmpDir)
    {
        lxw_workbook_options options{};
        options.tmpdir = m_tmpDir.data();
        m_book = workbook_new_opt(file.constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    lxw_error close()
    {
        const lxw_error err = workbook_close(m_book);  // frees the workbook whatever it returns
        m_book = nullptr;
        return err;
    }

private:
    QByteArray m_tmpDir;
    lxw_workbook* m_book = nullptr;
};

struct Formats
{
    lxw_format* heading = nullptr;
    lxw_format* header = nullptr;
    lxw_format* code = nullptr;
    lxw_format* amount = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
};

Formats makeFormats(lxw_workbook* book)
{
    Formats f;
    f.heading = workbook_add_format(book);
    format_set_bold(f.heading);
    format_set_font_size(f.heading, 13);
    f.header = workbook_add_format(book);
    format_set_bold(f.header);
    format_set_align(f.header, LXW_ALIGN_CENTER);
    f.code = workbook_add_format(book);
    format_set_num_format(f.code, "@");  // a code typed over in Excel stays text too
    f.amount = workbook_add_format(book);
    format_set_num_format(f.amount, "#,##0");
    f.date = workbook_add_format(book);
    format_set_num_format(f.date, "yyyy-mm-dd");
    f.dateTime = workbook_add_format(book);
    format_set_num_format(f.dateTime, "yyyy-mm-dd hh:mm:ss");
    return f;
}

lxw_error writeCell(lxw_worksheet* sheet, int row, int col, const SheetCell& cell, CellKind kind, const Formats& f)
{
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(col);
    switch (cell.kind) {
    case SheetCell::Blank:
        return LXW_NO_ERROR;
    case SheetCell::Number:
        return worksheet_write_number(sheet, r, c, cell.number, kind == CellKind::Amount ? f.amount : nullptr);
    case SheetCell::Text:
        return worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(),
                                      kind == CellKind::Code ? f.code : nullptr);
    case SheetCell::Date:
    case SheetCell::DateTime: {
        const QDate& d = cell.day;
        const QTime& t = cell.time;
        lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
        return worksheet_write_datetime(sheet, r, c, &dt, cell.kind == SheetCell::Date ? f.date : f.dateTime);
    }
    }
    return LXW_NO_ERROR;
}

// What a sheet is written from: a string grid or a report.
struct SheetSource
{
    int cols = 0;
    int dataRows = 0;
    std::function<QString(int col)> header;
    std::function<CellKind(int col)> kind;
    std::function<int(int col)> widthPx;
    std::function<SheetCell(int col, int row)> cell;  // data rows from 0
    std::vector<ReportBand> bands;                    // a merged caption row above the headers
    std::function<SheetCell(int col)> footer;         // a last row of sums; none when empty
    QString heading;                                  // a first row over all columns; none when empty
};

// A column as a message names it.
QString columnName(const SheetSource& source, int col)
{
    const QString name = source.header(col);
    return name.isEmpty() ? QString::number(col + 1) : name;
}

// Writes the sheet; an empty string when it went well, else the reason.
QString writeSheet(lxw_workbook* book, const SheetSource& source, const QString& sheetName)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetNameFor(sheetName).toUtf8().constData());
    if (!sheet)
        return QStringLiteral("시트를 만들 수 없습니다.");
    const Formats f = makeFormats(book);
    const int bandRow = source.heading.isEmpty() ? 0 : 1;
    const int headerRow = bandRow + (source.bands.empty() ? 0 : 1);
    const int firstData = headerRow + 1;

    if (!source.heading.isEmpty()) {
        const QByteArray heading = source.heading.toUtf8();
        const auto last = lxw_col_t(std::max(source.cols - 1, 0));
        const lxw_error err = last > 0 ? worksheet_merge_range(sheet, 0, 0, 0, last, heading.constData(), f.heading)
                                       : worksheet_write_string(sheet, 0, 0, heading.constData(), f.heading);
        if (err)
            return QStringLiteral("제목 행: %1").arg(QString::fromUtf8(lxw_strerror(err)));
    }

    for (const ReportBand& band : source.bands) {
        const auto first = lxw_col_t(band.firstColumn);
        const auto last = lxw_col_t(band.firstColumn + std::max(band.columnCount, 1) - 1);
        const QByteArray caption = band.caption.toUtf8();
        const auto row = lxw_row_t(bandRow);
        const lxw_error err = last > first ? worksheet_merge_range(sheet, row, first, row, last, caption.constData(), f.header)
                                           : worksheet_write_string(sheet, row, first, caption.constData(), f.header);
        if (err)
            return QStringLiteral("'%1' 띠: %2").arg(band.caption, QString::fromUtf8(lxw_strerror(err)));
    }

    std::vector<CellKind> kinds(size_t(std::max(source.cols, 0)));
    for (int c = 0; c < source.cols; ++c) {
        kinds[size_t(c)] = source.kind(c);
        // A grid hides a column by giving it no width; the sheet hides it too.
        const int px = source.widthPx(c);
        lxw_row_col_options hidden{};
        hidden.hidden = px <= 0 ? 1 : 0;
        if (lxw_error err = worksheet_set_column_opt(sheet, lxw_col_t(c), lxw_col_t(c), px > 0 ? px / 7.0 : LXW_DEF_COL_WIDTH,
                                                     nullptr, &hidden))
            return QString::fromUtf8(lxw_strerror(err));

        if (const QString caption = source.header(c); !caption.isEmpty())
            if (lxw_error err = worksheet_write_string(sheet, lxw_row_t(headerRow), lxw_col_t(c), caption.toUtf8().constData(), f.header))
                return QStringLiteral("'%1' 열 머리글: %2").arg(caption, QString::fromUtf8(lxw_strerror(err)));
    }

    // Row by row, as the sheet is laid out: the writer finds each row once and appends to it.
    for (int r = 0; r < source.dataRows; ++r)
        for (int c = 0; c < source.cols; ++c) {
            const SheetCell cell = source.cell(c, r);
            if (cell.kind == SheetCell::Text && cell.text.size() > kMaxCellChars)
                return QStringLiteral("%1행 '%2' 열의 글자가 %3자로, 엑셀 한 칸의 한도(32,767자)를 넘습니다.")
                    .arg(r + 1).arg(columnName(source, c)).arg(cell.text.size());
            if (const lxw_error err = writeCell(sheet, firstData + r, c, cell, kinds[size_t(c)], f))
                return QStringLiteral("%1행 '%2' 열: %3").arg(r + 1).arg(columnName(source, c), QString::fromUtf8(lxw_strerror(err)));
        }
    if (source.footer)
        for (int c = 0; c < source.cols; ++c)
            if (const lxw_error err = writeCell(sheet, firstData + source.dataRows, c, source.footer(c), kinds[size_t(c)], f))
                return QStringLiteral("합계 행 '%1' 열: %2").arg(columnName(source, c), QString::fromUtf8(lxw_strerror(err)));

    worksheet_freeze_panes(sheet, lxw_row_t(firstData), 0);
    const int lastRow = headerRow + std::max(source.dataRows, 0);
    if (lxw_error err = worksheet_autofilter(sheet, lxw_row_t(headerRow), 0, lxw_row_t(lastRow), lxw_col_t(std::max(source.cols - 1, 0))))
        return QString::fromUtf8(lxw_strerror(err));
    return {};
}

// Writes the workbook beside the target and puts it in place only when complete.
ExportResult writeWorkbook(const SheetSource& source, const QString& path, const QString& sheetName)
{
    if (path.trimmed().isEmpty())
        return {false, QStringLiteral("엑셀 파일을 저장하지 못했습니다: 파일 이름이 없습니다.")};
    const int sheetRows =
        source.dataRows + 1 + (source.bands.empty() ? 0 : 1) + (source.footer ? 1 : 0) + (source.heading.isEmpty() ? 0 : 1);
    if (sheetRows > kMaxRows)
        return {false, failed(path, QStringLiteral("%1행으로, 엑셀 한 시트의 한도(1,048,576행)를 넘습니다.").arg(sheetRows))};
    if (source.cols > kMaxCols)
        return {false, failed(path, QStringLiteral("%1열로, 엑셀 한 시트의 한도(16,384열)를 넘습니다.").arg(source.cols))};

    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return {false, failed(path, QStringLiteral("폴더가 없습니다: %1").arg(QDir::toNativeSeparators(folder)))};

    // The temporary name is reserved in the target's folder so that the final rename stays on one
    // file system and replaces the target in one step.
    QString tempPath;
    {
        QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".~%1.XXXXXX").arg(target.fileName())));
        if (!temp.open())
            return {false, failed(path, QStringLiteral("이 폴더에 파일을 만들 수 없습니다 (%1).").arg(temp.errorString()))};
        tempPath = temp.fileName();
        // Only the object's end lets the file go (its close() keeps the handle, and Windows cannot
        // rename a file that is open); from here on a failure removes it by name.
        temp.setAutoRemove(false);
    }

    const auto giveUp = [&](const QString& reason) {
        QFile::remove(tempPath);
        return ExportResult{false, failed(path, reason)};
    };

    {
        Workbook book(fileNameBytes(tempPath), fileNameBytes(QDir::tempPath()));
        if (!book.get())
            return giveUp(QStringLiteral("통합 문서를 만들 수 없습니다."));
        if (const QString error = writeSheet(book.get(), source, sheetName); !error.isEmpty())
            return giveUp(error);
        if (const lxw_error err = book.close(); err != LXW_NO_ERROR)
            return giveUp(QString::fromUtf8(lxw_strerror(err)));
    }
    // QTemporaryFile makes the file private to its owner; the workbook gets the permissions of the
    // file it replaces, or those of a newly made file.
    QFile::setPermissions(tempPath, target.exists() ? QFile::permissions(path)
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                                          | QFile::ReadGroup | QFile::ReadOther);

#ifdef Q_OS_WIN
    // Replaces the target in one step, by the wide names (any Korean file name).
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(tempPath).utf16()),
                     reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return giveUp(QStringLiteral("파일을 바꿀 수 없습니다 (오류 %1).").arg(GetLastError()));
#else
    std::error_code ec;
    std::filesystem::rename(QFileInfo(tempPath).filesystemFilePath(), target.filesystemFilePath(), ec);
    if (ec)
        return giveUp(QString::fromLocal8Bit(ec.message()));
#endif
    return {true, {}};
}

CellKind kindOf(const GridColumns& columns, int col)
{
    return col < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(col)].kind : CellKind::Text;
}

} // namespace

ExportResult ExportGridToXlsx(const GridModel& grid, const GridColumns& columns, const QString& path, const QString& sheetName)
{
    SheetSource source;
    source.cols = grid.colCount();
    source.dataRows = std::max(grid.rowCount() - 1, 0);
    // The grid's header row, or the column's caption where the grid has none.
    source.header = [&](int c) {
        const QString name = grid.cell(c, 0);
        return name.isEmpty() && c < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(c)].header : name;
    };
    source.kind = [&](int c) { return kindOf(columns, c); };
    source.widthPx = [&](int c) { return grid.colWidth(c); };
    // The grid makes a cell's text when asked: a text cell is read once, and a number or date cell
    // that its value writes whole is not asked for its text at all.
    source.cell = [&](int c, int r) {
        const CellKind kind = kindOf(columns, c);
        if (kind == CellKind::Text || kind == CellKind::Code) {
            const QString text = grid.cell(c, r + 1);
            return text.isEmpty() ? sheetCell(kind, grid.value(c, r + 1), text) : textCell(text);
        }
        const QVariant value = grid.value(c, r + 1);
        const bool typed = value.isValid() && !value.isNull();
        const bool whole = typed
                           && (kind == CellKind::Date ? (value.typeId() == QMetaType::QDate && value.toDate().isValid())
                                                            || (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
                                                      : isNumberType(value) && std::isfinite(value.toDouble()));
        return sheetCell(kind, value, whole ? QString() : grid.cell(c, r + 1));
    };
    return writeWorkbook(source, path, sheetName);
}

ExportResult ExportReportToXlsx(const ReportModel& report, const QString& path, const QString& sheetName,
                                const std::vector<int>& columnWidths, const QString& heading)
{
    const GridColumns& columns = report.layout().columns;
    SheetSource source;
    source.cols = report.columnCount();
    source.dataRows = report.rowTotal();
    source.header = [&](int c) { return columns[static_cast<size_t>(c)].header; };
    source.kind = [&](int c) { return columns[static_cast<size_t>(c)].kind; };
    source.widthPx = [&](int c) {
        return c < static_cast<int>(columnWidths.size()) ? columnWidths[static_cast<size_t>(c)] : columns[static_cast<size_t>(c)].width;
    };
    source.cell = [&](int c, int r) { return sheetCell(columns[static_cast<size_t>(c)].kind, report.value(r, c), QString()); };
    source.bands = report.layout().bands;
    source.heading = heading.trimmed();
    if (report.layout().hasFooter())
        source.footer = [&](int c) {
            // A sum is a number in the sheet even when it is 0 (the grid shows nothing then); a text the
            // report set goes by the column's kind, as a cell would.
            if (const auto sum = report.footerSum(c))
                return numberCell(static_cast<double>(*sum));
            return sheetCell(columns[static_cast<size_t>(c)].kind, QVariant(), report.footerText(c));
        };
    return writeWorkbook(source, path, sheetName);
}

QString ExportPeriodText(const QDate& from, const QDate& to)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    if (from == to)
        return from.toString(day);
    if (from.day() == 1 && to == from.addMonths(1).addDays(-1))
        return from.toString(QStringLiteral("yyyy-MM"));
    return from.toString(day) + QLatin1Char('~') + to.toString(day);
}

QString SafeFileName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar ch : name.trimmed()) {
        const char16_t u = ch.unicode();
        const bool bad = u < 0x20 || u == 0x7F || QStringView(u"/\\:*?\"<>|").contains(ch);
        safe += bad ? QChar(u'_') : ch;
    }
    // Windows drops trailing dots and blanks, so "..", "." and "가나." would not name what they say.
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' ')))
        safe.chop(1);
    if (safe.isEmpty())
        return QStringLiteral("_");

    // Windows opens a device, not a file, for these names, whatever extension follows.
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    const qsizetype stemEnd = safe.indexOf(QLatin1Char('.')) < 0 ? safe.size() : safe.indexOf(QLatin1Char('.'));
    const QString stem = safe.left(stemEnd).trimmed().toUpper();
    const bool numbered = stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && stem[3] >= QLatin1Char('1') && stem[3] <= QLatin1Char('9');
    if (devices.contains(stem) || numbered)
        safe.insert(stemEnd, QLatin1Char('_'));
    return safe;
}
