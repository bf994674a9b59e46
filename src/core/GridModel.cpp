/*
 * Holds a grid as rows of 64-bit cells and shows it to Qt views as a table model. Row 0 is the
 * header, so model row n is grid row n + 1. Small values lie inside the cell and are formatted
 * again at reading; texts lie in m_texts and the rest in m_extras, with the cell holding a handle
 * or an index. Writers build the new cell first, then put() stores it and releases the old one.
 * Between beginBulk and endBulk, cell and row signals are held back in favour of one model reset.
 */
#include "core/GridModel.h"

#include "core/Amounts.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

// A cell: its representation in the top byte's low half, the kind it was written with in the high
// half, the payload in the 56 bits below.
enum Rep : std::uint64_t {
    // Must stay 0: freshly allocated rows are zeroed, and a 0 cell is tested for as empty
    // throughout.
    Empty = 0,
    TextOnly = 1,  // a text without a value (payload: text handle)
    String = 2,    // written from a text value: shown and typed by its kind (payload: text handle)
    Int = 3,       // an int (payload: its 32 bits)
    LongLong = 4,  // a qlonglong of 56 bits
    Date = 5,      // a QDate (payload: its Julian day)
    Double = 6,    // a double whose lowest 8 bits are 0 (most decimal fractions a store keeps)
    Extra = 7,     // anything else, kept whole beside the rows (payload: its index)
};

constexpr int kTagShift = 56;
// Bits 0-55 are the payload, 56-59 the Rep and 60-63 the CellKind, so neither enum may grow past
// 16 entries.
constexpr std::uint64_t kPayloadMask = (std::uint64_t(1) << kTagShift) - 1;
// The range of a signed 56-bit number, -2^55 to 2^55 - 1; a value outside it would lose its upper
// bits in make().
constexpr qint64 kPayloadMin = -(qint64(1) << 55);
constexpr qint64 kPayloadMax = (qint64(1) << 55) - 1;

// A LongLong (4) of kind Amount (2) gets the top byte 0x24. The mask cuts the sign bits of a
// negative payload, which would otherwise overwrite the tag.
std::uint64_t make(Rep rep, CellKind kind, std::uint64_t payload)
{
    return (static_cast<std::uint64_t>(rep) | (static_cast<std::uint64_t>(kind) << 4)) << kTagShift | (payload & kPayloadMask);
}

Rep repOf(std::uint64_t cell) { return static_cast<Rep>((cell >> kTagShift) & 0xf); }
CellKind kindOf(std::uint64_t cell) { return static_cast<CellKind>((cell >> (kTagShift + 4)) & 0xf); }
std::uint64_t payloadOf(std::uint64_t cell) { return cell & kPayloadMask; }
// The left shift drops the tag and brings payload bit 55 to the sign position; the right shift
// then copies it down, so a stored -1 reads as -1 again.
qint64 signedPayload(std::uint64_t cell) { return static_cast<qint64>(cell << 8) >> 8; }
bool fitsPayload(qint64 v) { return v >= kPayloadMin && v <= kPayloadMax; }

// The low byte gives up its room to the tag, so it must be 0 for the double to come back exactly.
// 2.5 (0x4004000000000000) fits; 0.1 ends in 0x9A and does not.
bool doubleFits(double d, std::uint64_t& payload)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    if (bits & 0xff)
        return false;
    payload = bits >> 8;
    return true;
}

double doubleOf(std::uint64_t cell)
{
    const std::uint64_t bits = payloadOf(cell) << 8;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Kinds whose text of a text value is the value itself.
bool showsTextAsIs(CellKind kind) { return kind == CellKind::Text || kind == CellKind::Code || kind == CellKind::Date; }

// The compact form of a typed, non-text value written with `kind`; false when it has none.
bool compactValue(const QVariant& value, CellKind kind, std::uint64_t& cell)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        // Through 32 unsigned bits, so that a negative int fills just the low half of the payload;
        // compactOf turns it back the same way.
        cell = make(Int, kind, static_cast<std::uint32_t>(value.toInt()));
        return true;
    case QMetaType::LongLong: {
        const qint64 v = value.toLongLong();
        if (!fitsPayload(v))
            return false;
        cell = make(LongLong, kind, static_cast<std::uint64_t>(v));
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        // An invalid date has no Julian day to keep, so the caller has to store the variant whole.
        if (!d.isValid() || !fitsPayload(d.toJulianDay()))
            return false;
        cell = make(Date, kind, static_cast<std::uint64_t>(d.toJulianDay()));
        return true;
    }
    case QMetaType::Double: {
        std::uint64_t payload = 0;
        if (!doubleFits(value.toDouble(), payload))
            return false;
        cell = make(Double, kind, payload);
        return true;
    }
    default:
        return false;
    }
}

// The value a compact typed cell holds.
QVariant compactOf(std::uint64_t cell)
{
    // Gives back the type that was written, an int as int and a qlonglong as qlonglong, so callers
    // that look at the variant's type see no difference.
    switch (repOf(cell)) {
    case Int:
        return QVariant(static_cast<int>(static_cast<std::uint32_t>(payloadOf(cell))));
    case LongLong:
        return QVariant(static_cast<qlonglong>(signedPayload(cell)));
    case Date:
        return QVariant(QDate::fromJulianDay(signedPayload(cell)));
    case Double:
        return QVariant(doubleOf(cell));
    default:
        return {};
    }
}

} // namespace

// A grid has at least its header row and one column, whatever is asked for. m_texts has to exist
// before resizeRows, which ends by asking it about compaction.
GridModel::GridModel(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), m_texts(std::make_unique<GridModelTexts>()), m_cols(std::max(cols, 1))
{
    resizeRows(std::max(rows, 1));
}

GridModel::~GridModel() = default;

// Sends no signals: the caller has to wrap it in the matching begin and end calls or be in a bulk
// update.
void GridModel::resizeRows(int rows)
{
    const auto count = static_cast<size_t>(rows);
    // Cells refer to texts and extras by number, so destroying a row would not give these back;
    // they are released by hand first.
    for (size_t r = count; r < m_rows.size(); ++r)
        releaseRow(m_rows[r]);
    m_rows.resize(count);
    // A grid cut down to the header and one row is about to be refilled or is empty, a cheap
    // moment to look for leftover colours. The palette may go only when no row left refers to it.
    if (rows <= 2) {
        bool coloured = false;
        for (const Row& row : m_rows)
            coloured = coloured || row.foreground != 0;
        if (!coloured)
            m_palette.clear();
    }
    compactIfDue();
}

// Counts the header row, so 1 is the least and means a table without data.
void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 1);
    const int old = rowCount();
    if (rows == old)
        return;
    if (m_bulk) {
        resizeRows(rows);
        return;
    }
    if (rows > old) {
        // In model rows, which leave out the header: growing from 5 to 8 grid rows inserts model
        // rows 4 to 6.
        beginInsertRows({}, old - 1, rows - 2);
        resizeRows(rows);
        endInsertRows();
    } else {
        // The reverse: shrinking from 8 to 5 removes model rows 4 to 6.
        beginRemoveRows({}, rows - 1, old - 2);
        resizeRows(rows);
        endRemoveRows();
    }
}

// Rows keep their allocated width; cells past the new count are released and zeroed, so a column
// added again later starts empty. Column widths and alignments set for dropped columns are kept.
void GridModel::setColCount(int cols)
{
    cols = std::max(cols, 1);
    if (cols == m_cols)
        return;
    if (!m_bulk)
        beginResetModel();
    m_cols = cols;
    for (Row& row : m_rows)
        for (std::uint32_t c = static_cast<std::uint32_t>(m_cols); c < row.width; ++c) {
            release(row.cells[c]);
            row.cells[c] = 0;
        }
    if (m_kinds.size() > static_cast<size_t>(m_cols))
        m_kinds.resize(static_cast<size_t>(m_cols));
    if (!m_bulk)
        endResetModel();
    compactIfDue();
}

// Affects later calls of storeGeneral; cells already written carry their own kind and are not
// formatted anew.
void GridModel::setColKind(int col, CellKind kind)
{
    if (col < 0 || col >= m_cols)
        return;
    // Columns skipped on the way get -1, meaning that no kind was set.
    if (m_kinds.size() <= static_cast<size_t>(col))
        m_kinds.resize(static_cast<size_t>(col) + 1, -1);
    m_kinds[static_cast<size_t>(col)] = static_cast<int>(kind);
}

// Outside the grid, or past the width a row has allocated, the answer is 0, an empty cell.
// textCell and stringCell rely on this when they ask for the cell above row 0.
GridModel::Cell GridModel::cellAt(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return 0;
    const Row& r = m_rows[static_cast<size_t>(row)];
    return static_cast<std::uint32_t>(col) < r.width ? r.cells[static_cast<size_t>(col)] : 0;
}

// The cell's place, the row widened to hold it: to every column at once for a grid of a usual width,
// by halves for a wide one written a few cells a row.
GridModel::Cell& GridModel::slot(int col, int row)
{
    Row& r = m_rows[static_cast<size_t>(row)];
    const auto c = static_cast<std::uint32_t>(col);
    if (c >= r.width) {
        constexpr std::uint32_t kWholeRow = 64;
        const auto cols = static_cast<std::uint32_t>(m_cols);
        // With 200 columns and a row 8 wide, column 8 widens it to 12 (half as much again), while
        // column 150 widens it to 151 at once.
        std::uint32_t width = cols <= kWholeRow ? cols : std::min(cols, std::max({c + 1, r.width + r.width / 2, 8u}));
        width = std::max(width, c + 1);
        auto cells = std::make_unique<Cell[]>(width);  // zeroed: empty cells
        if (r.width)
            std::memcpy(cells.get(), r.cells.get(), r.width * sizeof(Cell));
        r.cells = std::move(cells);
        r.width = width;
    }
    // The reference is good only until the row is widened or released.
    return r.cells[c];
}

void GridModel::put(int col, int row, Cell cell)
{
    // Emptying a cell the row has not allocated needs no room.
    if (cell == 0 && static_cast<std::uint32_t>(col) >= m_rows[static_cast<size_t>(row)].width)
        return;
    Cell& place = slot(col, row);
    const Cell old = place;
    place = cell;
    // The new cell was built before this, so an extra it uses cannot be the entry freed here.
    release(old);
}

// Gives back what the cell refers to but leaves the cell itself alone, so the caller must
// overwrite or drop it. Releasing an Extra twice would list its index twice and later give two
// cells the same entry.
void GridModel::release(Cell cell)
{
    switch (repOf(cell)) {
    case TextOnly:
    case String:
        m_texts->release(payloadOf(cell));
        break;
    case Extra: {
        const auto i = static_cast<std::uint32_t>(payloadOf(cell));
        // Cleared now to free its text and value; the entry itself stays, because other cells know
        // theirs by index, and waits in m_freeExtras for reuse.
        m_extras[i] = {};
        m_freeExtras.push_back(i);
        break;
    }
    default:
        break;
    }
}

// Leaves a row of width 0, which reads as empty cells and can be written again; clearRow uses it
// for that.
void GridModel::releaseRow(Row& row)
{
    for (std::uint32_t c = 0; c < row.width; ++c)
        release(row.cells[c]);
    row.cells.reset();
    row.width = 0;
    row.foreground = 0;
}

GridModel::Cell GridModel::extraCell(const QString& text, const QVariant& value)
{
    std::uint32_t i = 0;
    if (!m_freeExtras.empty()) {
        i = m_freeExtras.back();
        m_freeExtras.pop_back();
        m_extras[i] = ExtraCell{text, value};
    } else {
        i = static_cast<std::uint32_t>(m_extras.size());
        m_extras.push_back(ExtraCell{text, value});
    }
    // The kind is a filler here: textOf and valueOf return the stored pair without formatting.
    return make(Extra, CellKind::Text, i);
}

// A text-only cell; the same text as the cell above shares its copy without a look-up.
GridModel::Cell GridModel::textCell(int col, int row, const QString& text)
{
    // An empty text without a value is the same as a cell never written.
    if (text.isEmpty())
        return 0;
    // Repeated texts in a column often stand below each other. If the store does not take a new
    // text, the cell falls back to an extra with an invalid value.
    const Cell above = cellAt(col, row - 1);
    const Rep rep = repOf(above);
    std::uint64_t handle = 0;
    if ((rep == TextOnly || rep == String) && m_texts->equals(payloadOf(above), text))
        handle = payloadOf(above);
    else if (!m_texts->add(text, text.isNull(), col, handle))
        return extraCell(text, QVariant());
    return make(TextOnly, CellKind::Text, handle);
}

// A cell written from a text value with `kind`. An amount or number the text shows is kept as that
// number when it makes the same text again; otherwise the text itself, shown and typed by the kind.
GridModel::Cell GridModel::stringCell(int col, int row, CellKind kind, const QString& value, bool& ok)
{
    // Set to false at the end when the text store does not take the text; the 0 returned then is
    // no result, and the caller keeps the cell as an extra.
    ok = true;
    if ((kind == CellKind::Number || kind == CellKind::GroupedNumber) && !value.isEmpty()) {
        // The number the text stands for (as TypedCellValue reads it) is kept when it shows the same:
        // a grouped number is the plain one with separators, so comparing the plain forms suffices.
        bool parsed = false;
        // "3.00" shows "3", as the number 3 does, so the number is kept. "2.50" would come back as
        // "2.5", so it stays a text.
        const double number = value.toDouble(&parsed);
        Cell cell = 0;
        if (parsed && compactValue(QVariant(number), kind, cell)
            && FormatCell(CellKind::Number, QVariant(number)) == FormatCell(CellKind::Number, QVariant(value)))
            return cell;
    } else if (kind == CellKind::Amount) {
        const QVariant source(value);
        const QString text = FormatCell(kind, source);  // may throw: nothing is written yet
        const QVariant typed = TypedCellValue(kind, source, text);
        Cell cell = 0;
        // Without a whole number from TypedCellValue, or with one too large for the payload, the
        // source text is kept and converted at each reading.
        if (typed.typeId() != QMetaType::QString && compactValue(typed, kind, cell) && FormatCell(kind, typed) == text)
            return cell;
    }
    const Cell above = cellAt(col, row - 1);
    const Rep rep = repOf(above);
    std::uint64_t handle = 0;
    if ((rep == TextOnly || rep == String) && !value.isEmpty() && m_texts->equals(payloadOf(above), value))
        handle = payloadOf(above);
    else if (!m_texts->add(value, value.isNull(), col, handle)) {
        ok = false;
        return 0;
    }
    // The kind goes with the text, so "2.50" in a Number column still shows "2.50" and is read as
    // the number 2.5.
    return make(String, kind, handle);
}

// A cell written with a text and a value side by side: compact when the text is what the column's kind
// (or plain text) makes of the value, else both kept whole.
GridModel::Cell GridModel::storeGeneral(int col, int row, const QString& text, const QVariant& value)
{
    if (!value.isValid())
        return textCell(col, row, text);
    // The compact forms cannot tell a typed null from an empty cell, so the variant is kept whole.
    if (value.isNull())
        return extraCell(text, value);
    const int colKind = static_cast<size_t>(col) < m_kinds.size() ? m_kinds[static_cast<size_t>(col)] : -1;
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == text) {
            bool ok = false;
            const Cell cell = stringCell(col, row, CellKind::Text, text, ok);
            if (ok)
                return cell;
        }
        return extraCell(text, value);
    }
    // The column's kind comes first, then plain text: 1234567 with the text "1,234,567" is compact
    // in an Amount column, with "1234567" it is compact as Text, and with another text both are
    // kept whole.
    for (const int k : {colKind, static_cast<int>(CellKind::Text)}) {
        if (k < 0)
            continue;
        const auto kind = static_cast<CellKind>(k);
        Cell cell = 0;
        // Whether a value fits does not depend on the kind, so there is no point in trying the
        // second one.
        if (!compactValue(value, kind, cell))
            break;
        // A ConversionError only says that this kind cannot have made the text; the loop goes on
        // to the next.
        try {
            if (FormatCell(kind, value) == text)
                return cell;
        } catch (const ConversionError&) {
        }
    }
    return extraCell(text, value);
}

// The text of a compact cell is made at each call and not cached, so loops over many rows pay for
// the formatting each time.
QString GridModel::textOf(Cell cell) const
{
    switch (repOf(cell)) {
    case Empty:
        return {};
    case TextOnly:
        return m_texts->text(payloadOf(cell));
    case String: {
        QString s = m_texts->text(payloadOf(cell));
        if (showsTextAsIs(kindOf(cell)))
            return s;
        return FormatCell(kindOf(cell), QVariant(s));
    }
    case Extra:
        return m_extras[static_cast<size_t>(payloadOf(cell))].text;
    default:
        return FormatCell(kindOf(cell), compactOf(cell));
    }
}

QVariant GridModel::valueOf(Cell cell) const
{
    switch (repOf(cell)) {
    case Empty:
    case TextOnly:
        return {};
    case String: {
        const QVariant s(m_texts->text(payloadOf(cell)));
        if (showsTextAsIs(kindOf(cell)))
            return s;
        // Follows the same path as a fresh write, so an amount kept as text gives the rounded
        // number it shows.
        return TypedCellValue(kindOf(cell), s, FormatCell(kindOf(cell), s));
    }
    case Extra:
        return m_extras[static_cast<size_t>(payloadOf(cell))].value;
    default:
        return compactOf(cell);
    }
}

// Texts no cell uses any more are dropped by copying the used ones into a fresh store.
void GridModel::compactIfDue()
{
    // Reached after rows or columns are dropped or a row is cleared. A Cell copied out before such
    // a call may hold an outdated handle afterwards.
    if (!m_texts->wantsCompaction())
        return;
    auto fresh = std::make_unique<GridModelTexts>();
    for (Row& row : m_rows)
        for (std::uint32_t c = 0; c < row.width; ++c) {
            Cell& cell = row.cells[c];
            const Rep rep = repOf(cell);
            if (rep != TextOnly && rep != String)
                continue;
            const std::uint64_t old = payloadOf(cell);
            std::uint64_t handle = old;
            // These two handles are fixed constants with the same meaning in any store, so they
            // are carried over without a copy.
            if (old != GridModelTexts::kNullHandle && old != GridModelTexts::kEmptyHandle)
                fresh->add(m_texts->text(old), false, static_cast<int>(c), handle);  // fitted before, fits again
            // Replaces the payload only; the Rep and the kind in the top byte stay.
            cell = (cell & ~kPayloadMask) | handle;
        }
    // Only after the last cell is rewritten, since the old store is read until then.
    m_texts = std::move(fresh);
}

QString GridModel::cell(int col, int row) const
{
    return textOf(cellAt(col, row));
}

void GridModel::setCell(int col, int row, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    const Cell old = cellAt(col, row);
    const Rep rep = repOf(old);
    // A cell without a value stays a plain text. One with a value keeps that value beside the new
    // text, and the same text again writes nothing, which leaves its compact form as it is.
    if (rep == Empty || rep == TextOnly)
        put(col, row, textCell(col, row, text));
    else if (textOf(old) != text)
        put(col, row, storeGeneral(col, row, text, valueOf(old)));
    if (m_bulk)
        return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole});
}

void GridModel::setCell(int col, int row, const QString& text, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    put(col, row, storeGeneral(col, row, text, value));
    cellChanged(col, row, {Qt::DisplayRole, Qt::UserRole});
}

// Whatever may throw while formatting runs before put(), so after a ConversionError the cell still
// has its former content.
void GridModel::setTypedCell(int col, int row, CellKind kind, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    Cell cell = 0;
    if (!value.isValid()) {
        cell = 0;
    } else if (value.isNull()) {
        // Shows nothing, but value() still returns the typed null.
        cell = extraCell(QString(), value);
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        cell = stringCell(col, row, kind, value.toString(), ok);
        if (!ok) {
            const QString text = FormatCell(kind, value);
            cell = extraCell(text, TypedCellValue(kind, value, text));
        }
    } else {
        // Only an amount from a fraction can fail to format; the others are checked when shown.
        const bool checked = kind != CellKind::Amount || GridModel::isWholeNumber(value);
        if (!checked)
            (void)FormatCell(kind, value);  // throws before anything is written
        // For example 0.1, or a qlonglong beyond 56 bits: the text is made once here and kept
        // beside the value.
        if (!compactValue(value, kind, cell)) {
            const QString text = FormatCell(kind, value);
            cell = extraCell(text, TypedCellValue(kind, value, text));
        }
    }
    put(col, row, cell);
    cellChanged(col, row, {Qt::DisplayRole, Qt::UserRole});
}

QVariant GridModel::value(int col, int row) const
{
    return valueOf(cellAt(col, row));
}

void GridModel::setValue(int col, int row, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    const Cell old = cellAt(col, row);
    // The shown text stays. An invalid value takes the typed value away and leaves a plain text;
    // on an empty cell there is nothing to take.
    if (old != 0 || value.isValid())
        put(col, row, storeGeneral(col, row, textOf(old), value));
    cellChanged(col, row, {Qt::UserRole});
}

void GridModel::cellChanged(int col, int row, const QList<int>& roles)
{
    if (m_bulk)
        return;
    // Views know row 0 as the horizontal header, which has no model index and no roles in its
    // signal.
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col), roles);
}

// The listed types all fit a qint64, which callers rely on when they use toLongLong(). The 64-bit
// unsigned types are left out, and makeKey handles them itself.
bool GridModel::isWholeNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

void GridModel::setRowForeground(int row, const QVariant& colour)
{
    if (row < 1 || row >= rowCount())
        return;
    // 0 means no colour; any other number n stands for m_palette[n - 1].
    std::uint32_t entry = 0;
    if (colour.isValid()) {
        // A grid uses a colour or two: one copy each. Past a few, a colour is kept as it comes.
        constexpr size_t kShared = 64;
        // The limit keeps the search short for each row, even in a grid where the colours all
        // differ.
        const size_t searched = std::min(m_palette.size(), kShared);
        // The types are compared first, because QVariant may call values of different types equal
        // after a conversion.
        for (size_t i = 0; i < searched && entry == 0; ++i)
            if (m_palette[i].typeId() == colour.typeId() && m_palette[i] == colour)
                entry = static_cast<std::uint32_t>(i + 1);
        if (entry == 0 && m_palette.size() < std::numeric_limits<std::uint32_t>::max()) {
            m_palette.push_back(colour);
            entry = static_cast<std::uint32_t>(m_palette.size());
        }
    }
    m_rows[static_cast<size_t>(row)].foreground = entry;
    if (!m_bulk)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1), {Qt::ForegroundRole});
}

QVariant GridModel::rowForeground(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const std::uint32_t entry = m_rows[static_cast<size_t>(row)].foreground;
    return entry ? m_palette[entry - 1] : QVariant();
}

int GridModel::appendRow()
{
    // The number returned counts the header: a grid of 3 rows grows to 4, and the new row is 3,
    // ready to be passed to setCell.
    setRowCount(rowCount() + 1);
    return rowCount() - 1;
}

// Empties the row but keeps it in place, so the rows below do not move.
void GridModel::clearRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    releaseRow(m_rows[static_cast<size_t>(row)]);
    compactIfDue();
    if (m_bulk)
        return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    else
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1), {Qt::DisplayRole, Qt::UserRole});
}

// Has one entry for each column, empty cells included, so positions match column numbers; a row
// outside the grid gives an empty list.
QStringList GridModel::rowTexts(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    QStringList texts;
    texts.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c)
        texts.push_back(cell(c, row));
    return texts;
}

// An estimate: the heap memory behind the strings and variants in m_extras and the small
// per-column lists are not counted.
std::size_t GridModel::bytesHeld() const
{
    std::size_t bytes = m_rows.capacity() * sizeof(Row) + m_texts->bytesAllocated()
                        + m_extras.capacity() * sizeof(ExtraCell) + m_palette.capacity() * sizeof(QVariant);
    for (const Row& row : m_rows)
        bytes += row.width * sizeof(Cell);
    return bytes;
}

void GridModel::setColWidth(int col, int width)
{
    if (col < 0)
        return;
    // A width may be set for a column that does not exist yet. Skipped columns get -1, which
    // colWidth answers with the default; setting a negative width has the same effect.
    if (static_cast<int>(m_widths.size()) <= col)
        m_widths.resize(static_cast<size_t>(col) + 1, -1);
    m_widths[static_cast<size_t>(col)] = width;
    if (!m_bulk)
        emit columnWidthsChanged();
}

void GridModel::setStretchCol(int col)
{
    if (m_stretchCol == col)
        return;
    m_stretchCol = col;
    if (!m_bulk)
        emit columnWidthsChanged();
}

int GridModel::colWidth(int col) const
{
    if (col >= 0 && col < static_cast<int>(m_widths.size()) && m_widths[static_cast<size_t>(col)] >= 0)
        return m_widths[static_cast<size_t>(col)];
    return m_defaultWidth;
}

void GridModel::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0)
        return;
    if (static_cast<int>(m_alignments.size()) <= col)
        m_alignments.resize(static_cast<size_t>(col) + 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_alignments[static_cast<size_t>(col)] = alignment;
}

Qt::Alignment GridModel::colAlignment(int col) const
{
    if (col >= 0 && col < static_cast<int>(m_alignments.size()))
        return m_alignments[static_cast<size_t>(col)];
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Calls nest by a counter, and only the outermost pair resets the model. Each call needs its
// endBulk, which GridBulkFill sees to.
void GridModel::beginBulk()
{
    if (m_bulk++ == 0)
        beginResetModel();
}

void GridModel::endBulk()
{
    // An end without a beginning is ignored. The counter is back at 0 before the signals go out,
    // so a slot that writes a cell now signals normally.
    if (m_bulk > 0 && --m_bulk == 0) {
        endResetModel();
        // Makes up once for the width and stretch changes that were silent during the update.
        emit columnWidthsChanged();
    }
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // Qt's count leaves out the header, while rowCount() without an argument includes it. A cell
    // has no children, hence 0 below a valid parent.
    return parent.isValid() ? 0 : rowCount() - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.column(), index.row() + 1);
    // A column alignment may name the horizontal side only; the centre line is added for it.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(colAlignment(index.column()) | Qt::AlignVCenter);
    if (role == Qt::UserRole)
        return value(index.column(), index.row() + 1);
    if (role == Qt::ForegroundRole)
        return rowForeground(index.row() + 1);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return cell(section, 0);
        // Captions are centred whatever the alignment of their column.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    } else if (role == Qt::DisplayRole) {
        return section + 1;
    }
    return {};
}

namespace {

// What a cell sorts by: its typed value when it has one, else its text. Kinds that cannot be compared
// with each other (a number and a date in one column) keep apart by rank.
struct SortKey
{
    // The order is the ascending sort order: empty cells come first, then numbers, dates and
    // texts; descending turns it round.
    enum Rank { Empty, Number, Date, Text };
    Rank rank = Empty;
    bool whole = false;
    qint64 integer = 0;
    double real = 0;
    QDateTime when;
    QString text;

    double asReal() const { return whole ? static_cast<double>(integer) : real; }
};

SortKey textKey(const QString& text)
{
    SortKey key;
    // An empty text ranks with the empty cells, so both stand together.
    if (!text.isEmpty()) {
        key.rank = SortKey::Text;
        key.text = text;
    }
    return key;
}

SortKey makeKey(const QVariant& value, const QString& text)
{
    if (!value.isValid() || value.isNull())
        return textKey(text);
    SortKey key;
    if (GridModel::isWholeNumber(value)) {
        key.rank = SortKey::Number;
        key.whole = true;
        key.integer = value.toLongLong();
        return key;
    }
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Up to 2^63 - 1 the value is compared exactly as an integer; a larger one has no qint64
        // and is compared as a double.
        if (value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            key.rank = SortKey::Number;
            key.whole = true;
            key.integer = value.toLongLong();
            return key;
        }
        key.rank = SortKey::Number;
        key.real = value.toDouble();
        return key;
    case QMetaType::Double:
    case QMetaType::Float:
        key.real = value.toDouble();
        // NaN is neither less than nor greater than any number, which would break the consistent
        // order std::stable_sort needs, so it ranks as empty.
        key.rank = std::isnan(key.real) ? SortKey::Empty : SortKey::Number;
        return key;
    case QMetaType::QDate:
        // Taken as midnight, so dates and date-times compare in one column: a plain date comes
        // before 09:00 of the same day.
        key.when = value.toDate().startOfDay();
        key.rank = key.when.isValid() ? SortKey::Date : SortKey::Empty;
        return key;
    case QMetaType::QDateTime:
        key.when = value.toDateTime();
        key.rank = key.when.isValid() ? SortKey::Date : SortKey::Empty;
        return key;
    default:
        return textKey(value.toString());
    }
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case SortKey::Empty:
        return 0;
    case SortKey::Number:
        // Compared as integers, because a double cannot tell 9007199254740993 from
        // 9007199254740992.
        if (a.whole && b.whole)
            return a.integer < b.integer ? -1 : (b.integer < a.integer ? 1 : 0);
        return a.asReal() < b.asReal() ? -1 : (b.asReal() < a.asReal() ? 1 : 0);
    case SortKey::Date:
        return a.when < b.when ? -1 : (b.when < a.when ? 1 : 0);
    case SortKey::Text:
        return QString::localeAwareCompare(a.text, b.text);
    }
    return 0;
}

} // namespace

void GridModel::setFooterRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_footerRows)
        return;
    // Not checked against the row count; sortRows takes care of a number larger than the data
    // rows.
    m_footerRows = rows;
    emit footerRowsChanged();
}

void GridModel::sortRows(int col, Qt::SortOrder order)
{
    // The footer rows stay where they are, after the sorted rows.
    const int dataRows = std::max(rowCount() - 1 - m_footerRows, 0);
    if (col < 0 || col >= m_cols || dataRows < 2)
        return;

    // What a cell sorts by, read from its compact form where it has one.
    const auto keyOf = [this](Cell cell) {
        SortKey key;
        switch (repOf(cell)) {
        case Empty:
            return key;
        case Int:
        case LongLong:
            key.rank = SortKey::Number;
            key.whole = true;
            key.integer = repOf(cell) == Int ? static_cast<int>(static_cast<std::uint32_t>(payloadOf(cell))) : signedPayload(cell);
            return key;
        case String:
            // Codes and names sort as texts, so a code made of digits does not sort by its number.
            if (showsTextAsIs(kindOf(cell)))
                return textKey(m_texts->text(payloadOf(cell)));
            break;
        default:
            break;
        }
        return makeKey(valueOf(cell), textOf(cell));
    };
    std::vector<SortKey> keys;
    keys.reserve(static_cast<size_t>(dataRows));
    // Keys are made once per row, because building them in the comparison would format cells again
    // and again.
    for (int r = 1; r <= dataRows; ++r)
        keys.push_back(keyOf(cellAt(col, r)));
    // sorted[i]: the data row (0-based) that goes to place i.
    std::vector<int> sorted(static_cast<size_t>(dataRows));
    std::iota(sorted.begin(), sorted.end(), 0);
    // Equal cells keep their present order in both directions, as descending asks for c > 0 and
    // does not reverse the result. Sorting by one column and then another therefore leaves the
    // first order within equal values.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int c = compareKeys(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    keys = {};

    if (!m_bulk)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Rows move whole (their cells stay where they are allocated); the footer rows stay in place.
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    rows.push_back(std::move(m_rows[0]));
    // Model rows (0-based, the header excluded): where each goes.
    std::vector<int> newPlace(m_rows.size() - 1);
    // Starts with each row at its own place, which stays true for the footer rows.
    std::iota(newPlace.begin(), newPlace.end(), 0);
    for (int i = 0; i < dataRows; ++i) {
        const auto from = static_cast<size_t>(sorted[static_cast<size_t>(i)]);
        rows.push_back(std::move(m_rows[from + 1]));
        // The inverse of sorted: with sorted {2, 0, 1}, newPlace becomes {1, 2, 0}.
        newPlace[from] = i;
    }
    for (size_t r = static_cast<size_t>(dataRows) + 1; r < m_rows.size(); ++r)
        rows.push_back(std::move(m_rows[r]));
    m_rows = std::move(rows);
    // The reset that ends the bulk update drops persistent indexes anyway, so there is nothing to
    // move.
    if (m_bulk)
        return;
    // Selections and the current cell are held as persistent indexes; moving them lets them follow
    // their rows. It has to happen between the two layout signals.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newPlace[static_cast<size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The entry point Qt's views use when a header is clicked; a column outside the grid, such as -1,
// leaves the order as it is.
void GridModel::sort(int column, Qt::SortOrder order)
{
    sortRows(column, order);
}
