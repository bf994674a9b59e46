/*
 * Turns a grid's column list and its rows of typed values into the content of a GridModel.
 * ApplyColumns or ApplyHeaders comes first, since it sets the column count to which FillRows cuts
 * its rows. FillRows hands each value on with its column's kind, and the model calls back
 * FormatCell for the text and TypedCellValue for the value it keeps. The functions that write to a
 * model hold a GridBulkFill, so a format that throws still ends the update.
 */
#include "core/GridColumns.h"

#include "core/Amounts.h"
#include "core/GridBulkFill.h"
#include "core/GridModel.h"

#include <QDate>
#include <QRegularExpression>
#include <QDateTime>

#include <algorithm>

Qt::Alignment GridColumn::effectiveAlignment() const
{
    // Empty flags mean that the column list made no choice; a given alignment wins over the kind.
    if (alignment != Qt::Alignment())
        return alignment;
    switch (kind) {
    case CellKind::Amount:
    case CellKind::Number:
    case CellKind::GroupedNumber:
        return Qt::AlignRight | Qt::AlignVCenter;
    case CellKind::Text:
    case CellKind::Code:
    case CellKind::Date:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

namespace {

// "3.0" and "3.00" are the whole number 3 as a quantity column shows it; "2.50" stays as the store keeps it.
QString withoutZeroFraction(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // A text that ends in its dot ("3.") has no fraction to judge and stays whole.
    if (dot < 0 || dot + 1 == text.size())
        return text;
    for (qsizetype i = dot + 1; i < text.size(); ++i)
        if (text[i] != QLatin1Char('0'))
            return text;
    return text.left(dot);
}

// "-12345.5" as "-12,345.5"; a text that is no plain decimal number stays as it is.
QString groupedThousands(const QString& text)
{
    // An exponent or separators already present fail the match, so "1e+06" and "1,234" come back
    // unchanged.
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return text;
    QString digits = m.captured(2);
    // Works from the right, so an insertion does not shift the places still to come: "1234567"
    // becomes "1234,567", then "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return m.captured(1) + digits + m.captured(3);
}

} // namespace

QString FormatCell(CellKind kind, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case CellKind::Amount:
        // Whole won as the logic computes them; a text or a fraction goes through the amount rules
        // (halves away from zero) and a value that is no number at all throws ConversionError.
        if (GridModel::isWholeNumber(value))
            return FormatAmount(static_cast<std::int64_t>(value.toLongLong()));
        return FormatAmount(value.toString());
    case CellKind::Number:
        return withoutZeroFraction(value.toString());
    case CellKind::GroupedNumber:
        // The zero fraction goes first: "12345.00" becomes "12345", then "12,345".
        return groupedThousands(withoutZeroFraction(value.toString()));
    case CellKind::Date:
        // A QDateTime loses its time of day here; a date handed over as text is shown unchanged.
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime) {
            const QDate date = value.toDate();
            return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        return value.toString();
    case CellKind::Text:
    case CellKind::Code:
        break;
    }
    return value.toString();
}

QVariant TypedCellValue(CellKind kind, const QVariant& value, const QString& text)
{
    if (value.metaType().id() != QMetaType::QString || text.isEmpty())
        return value;
    bool ok = false;
    if (kind == CellKind::Amount) {
        // Read from the shown text, so the rounded amount is kept: "1234567.5" shows "1,234,568"
        // and becomes 1234568.
        const qint64 whole = StripCommas(text).toLongLong(&ok);
        return ok ? QVariant(whole) : value;
    }
    if (kind == CellKind::Number || kind == CellKind::GroupedNumber) {
        const double number = value.toString().toDouble(&ok);
        return ok ? QVariant(number) : value;
    }
    return value;
}

void ApplyColumns(GridModel& model, const GridColumns& columns)
{
    // Bulk updates nest: the one inside ApplyHeaders ends without a reset, and the views hear of
    // headers and widths together.
    GridBulkFill bulk(model);
    ApplyHeaders(model, columns);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        model.setColWidth(c, columns[static_cast<size_t>(c)].width);
}

void ApplyHeaders(GridModel& model, const GridColumns& columns)
{
    GridBulkFill bulk(model);
    // Must precede the loop, because the model ignores a caption or a kind for a column it does
    // not have.
    model.setColCount(static_cast<int>(columns.size()));
    int stretch = -1;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const GridColumn& column = columns[static_cast<size_t>(c)];
        model.setCell(c, 0, column.header);
        model.setColAlignment(c, column.effectiveAlignment());
        model.setColKind(c, column.kind);
        // The first column marked wins; with none marked, -1 replaces whatever stretched before.
        if (stretch < 0 && column.stretch)
            stretch = c;
    }
    model.setStretchCol(stretch);
}

void FillRows(GridModel& model, const GridColumns& columns, const std::vector<GridRow>& rows, int firstRow)
{
    // Row 0 is the header, so a lower start would overwrite the captions.
    firstRow = std::max(firstRow, 1);
    GridBulkFill bulk(model);
    // Counts the header too: 5 rows from grid row 3 need 8. The grid is not shortened, so older
    // rows below the filled ones stay.
    const int needed = firstRow + static_cast<int>(rows.size());
    if (model.rowCount() < needed)
        model.setRowCount(needed);
    // Values past the grid's last column have no place to go; cells past a short row's end are emptied.
    const int cols = std::min(static_cast<int>(columns.size()), model.colCount());
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const GridRow& row = rows[static_cast<size_t>(r)];
        for (int c = 0; c < cols; ++c) {
            const CellKind kind = columns[static_cast<size_t>(c)].kind;
            // One shared invalid value for the reference to bind to; setTypedCell empties a cell
            // given it.
            static const QVariant none;
            const QVariant& value = c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : none;
            model.setTypedCell(c, firstRow + r, kind, value);
        }
    }
}
