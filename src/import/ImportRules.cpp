/*
 * Turns one grid row into the columns and values of an insert-or-update, or into a refusal or a
 * pass-over. CheckMapping comes first, because the row builders read a setting that is no column
 * as an empty cell instead of reporting it. BasicRow depends on its row alone, while DetailRow
 * also carries the detail number in the caller's DetailState, so its rows must come in grid order.
 * UpsertSql then makes the statement for a plan's columns, whose values are bound in the same
 * order.
 */
#include "import/ImportRules.h"

#include "core/Cp949.h"
#include "core/GridModel.h"
#include "core/StoreCodes.h"
#include "core/StoreTables.h"
#include "import/ImportTexts.h"

#include <cmath>

namespace {

using F = MapField;

const QString kQty = QStringLiteral("0.00");
const QString kOne = QStringLiteral("1");
const QString kNewDate = QStringLiteral("2014-07-01");
const QString kStamp = QStringLiteral("2014-07-01 00:00:00");

QString nameOf(F f) { return QString::fromLatin1(MapFieldOf(f).name); }

// The cell of a setting that passed CheckMapping as a column number.
QString cellOf(const GridModel& grid, const ImportMapping& m, F f, int row)
{
    // A setting such as "", "0" or "80%" is no column and gives an empty text, so callers that
    // allow those forms must test the setting itself.
    const std::optional<int> col = ColumnNumber(m.value(f));
    return col ? ImportCell(grid, *col, row) : QString();
}

// Columns and values grow together: UpsertSql makes one mark per column, and a value without its
// column would shift the ones after it.
void add(RowPlan& plan, const char* column, const QString& value)
{
    plan.columns << QLatin1String(column);
    plan.values << value;
}

// A value the database's code page cannot hold refuses the row instead of arriving as "?".
void refuseUnencodable(RowPlan& plan)
{
    // Stops at the first such character, so the reason names one even when the row holds several.
    for (const QVariant& v : plan.values) {
        if (const std::optional<char32_t> c = cp949::firstUnencodable(v.toString())) {
            const char32_t ch = *c;
            plan.outcome = RowPlan::Outcome::Refuse;
            // A character that cannot be shown is named by its code point: a zero width space
            // gives "U+200B".
            plan.reason = import_text::cannotEncode(QChar::isPrint(ch) ? QString::fromUcs4(&ch, 1)
                                                                        : QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper());
            return;
        }
    }
}

RowPlan refuse(const QString& reason)
{
    RowPlan plan;
    plan.outcome = RowPlan::Outcome::Refuse;
    plan.reason = reason;
    return plan;
}

} // namespace

QString ImportCell(const GridModel& grid, int col, int row)
{
    // A mapping may name a column the sheet does not have, so the range is checked before the grid
    // is asked.
    if (col < 0 || col >= grid.colCount() || row < 0 || row >= grid.rowCount())
        return QString();
    return grid.cell(col, row).trimmed();
}

QString CheckMapping(InsertKind kind, const ImportMapping& m)
{
    const auto column = [&](F f) { return ColumnNumber(m.value(f)).has_value(); };
    const auto optionalColumn = [&](F f) { return m.value(f).isEmpty() || column(f); };
    // The text "0" stands for the value zero, not for a column. It is compared as text, so "00" is
    // refused.
    const auto columnOrZero = [&](F f) { return m.value(f).isEmpty() || m.value(f) == QLatin1String("0") || column(f); };

    if (kind == InsertKind::Basic) {
        for (F f : {F::PDCODE, F::PRODNM, F::GYUKUK, F::INDANWE})
            if (!column(f))
                return import_text::notAColumn(nameOf(f));
        for (F f : {F::MIBUYER, F::JJSCD})
            if (!optionalColumn(f))
                return import_text::notAColumn(nameOf(f));
        for (F f : {F::INDANGA, F::SBJAMT})
            if (!columnOrZero(f))
                return import_text::notAColumnOrZero(nameOf(f));
        return QString();
    }

    for (F f : {F::PDCODE, F::PRODNM, F::INDANWE, F::INDANGA, F::PUMBUN1})
        if (!column(f))
            return import_text::notAColumn(nameOf(f));
    if (m.barWork < 1 || m.barWork > 4)
        return import_text::notAColumn(QStringLiteral("BarWork"));
    // From the second barcode on, DetailRow compares each barcode with the one before it, so that
    // column must be readable too.
    if (m.barWork > 1 && !column(BarcodeField(m.barWork - 1)))
        return import_text::notAColumn(nameOf(BarcodeField(m.barWork - 1)));
    // May be empty: the first run then uses the product code as barcode, and a later run passes
    // its rows over.
    if (!optionalColumn(BarcodeField(m.barWork)))
        return import_text::notAColumn(nameOf(BarcodeField(m.barWork)));
    if (!columnOrZero(F::SBJAMT))
        return import_text::notAColumnOrZero(nameOf(F::SBJAMT));
    for (int i = 1; i <= 10; ++i) {
        const F f = PmdgField(i);
        // A price is a column, a percentage or left out; unlike SBJAMT, "0" is not accepted here.
        if (!m.value(f).isEmpty() && !column(f) && !Percentage(m.value(f)))
            return import_text::notAPrice(nameOf(f));
    }
    // PMDG01 as a column takes its price from the SBJAMT cell.
    if (column(F::PMDG01) && !column(F::SBJAMT) && m.value(F::SBJAMT) != QLatin1String("0"))
        return import_text::notAColumnOrZero(nameOf(F::SBJAMT));
    return QString();
}

RowPlan BasicRow(const GridModel& grid, int row, const ImportMapping& m)
{
    RowPlan plan;
    const QString code = cellOf(grid, m, F::PDCODE, row);
    if (code.isEmpty())
        return refuse(import_text::emptyProductCode());
    plan.key = code;
    // Any setting other than the tax-included code, an empty one included, is written as TaxNone.
    const QString tax = QString::fromLatin1(m.value(F::TAXGB) == QLatin1String(store_codes::TaxIncluded) ? store_codes::TaxIncluded
                                                                                                         : store_codes::TaxNone);
    const QString name = cellOf(grid, m, F::PRODNM, row);
    add(plan, "PDCODE", code);
    add(plan, "PRODNM", name);
    add(plan, "PRODNMGJ", name);
    // An empty cell leaves its column out of the statement, so updating an existing product keeps
    // the value it has.
    if (const QString size = cellOf(grid, m, F::GYUKUK, row); !size.isEmpty())
        add(plan, "GYUKUK", size);
    if (const QString unit = cellOf(grid, m, F::INDANWE, row); !unit.isEmpty())
        add(plan, "INDANWE", unit);
    add(plan, "MEQTY", kOne);
    for (auto [f, column] : {std::pair{F::MIBUYER, "MIBUYER"}, std::pair{F::JJSCD, "JJSCD"}})
        if (!m.value(f).isEmpty())
            if (const QString cell = cellOf(grid, m, f, row); !cell.isEmpty())
                add(plan, column, cell);
    // With the setting "0" both cost columns get a literal zero and no cell is read. Otherwise
    // they get the same cell, or are left out when it is empty.
    if (m.value(F::INDANGA) == QLatin1String("0")) {
        add(plan, "INDANGA", QStringLiteral("0"));
        add(plan, "SILWONGA", QStringLiteral("0"));
    } else if (const QString cost = cellOf(grid, m, F::INDANGA, row); !m.value(F::INDANGA).isEmpty() && !cost.isEmpty()) {
        add(plan, "INDANGA", cost);
        add(plan, "SILWONGA", cost);
    }
    if (m.value(F::SBJAMT) == QLatin1String("0"))
        add(plan, "SBJAMT", QStringLiteral("0"));
    else if (const QString price = cellOf(grid, m, F::SBJAMT, row); !m.value(F::SBJAMT).isEmpty() && !price.isEmpty())
        add(plan, "SBJAMT", price);
    if (!m.value(F::CRTID).isEmpty()) {
        add(plan, "CRTID", m.value(F::CRTID));
        add(plan, "MODID", m.value(F::CRTID));
    }
    add(plan, "TAXGB", tax);
    add(plan, "JJJGQTY", kQty);
    add(plan, "HGJGQTY", kQty);
    add(plan, "NEWDRDT", kNewDate);
    add(plan, "MODDT", kStamp);
    // Runs last so that it sees the values added above, the CRTID setting among them.
    refuseUnencodable(plan);
    return plan;
}

RowPlan DetailRow(const GridModel& grid, int row, const ImportMapping& m, DetailState& state)
{
    // 1. The detail number counts every row, passed over or refused.
    const QString codeCell = cellOf(grid, m, F::PDCODE, row);
    // Codes A, A, B in successive rows get 1, 2, 1. With barcodes in columns the number is that of
    // the barcode column instead, so barWork 3 writes detail 3 of its product. This must stay
    // ahead of the returns below, or a refused row would change the numbers of the rows after it.
    if (m.barcodesInColumns)
        state.seq = m.barWork;
    else
        state.seq = codeCell != state.previousCode ? 1 : state.seq + 1;
    state.previousCode = codeCell;

    // 2. The code without brackets.
    QString code = codeCell;
    code.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (code.isEmpty())
        return refuse(import_text::emptyProductCode());

    // 3. The barcode of this run's BarWork.
    QString barcode;
    if (m.barWork == 1) {
        const QString first = cellOf(grid, m, F::BARCODE1, row);
        // The product code serves as barcode when BARCODE1 has no setting or its cell is empty.
        barcode = !m.value(F::BARCODE1).isEmpty() && !first.isEmpty() && first != codeCell ? first : codeCell;
    } else {
        const F field = BarcodeField(m.barWork);
        barcode = cellOf(grid, m, field, row);
        // A barcode equal to the one in the column before it adds nothing new, so the row is
        // passed over like one without a barcode. The state has already moved on by then.
        if (m.value(field).isEmpty() || barcode.isEmpty() || barcode == cellOf(grid, m, BarcodeField(m.barWork - 1), row)) {
            RowPlan passed;
            passed.outcome = RowPlan::Outcome::PassOver;
            return passed;
        }
    }

    RowPlan plan;
    // The separator keeps keys apart: without it, number 1 with code "23" and number 12 with code
    // "3" would both be "123".
    plan.key = QString::number(state.seq) + QLatin1Char('\x1f') + code;
    plan.barcode = barcode;
    // 4.
    add(plan, "SEQNO", QString::number(state.seq));
    add(plan, "PDCODE", code);
    add(plan, "BARCODE", barcode);
    if (const QString group = cellOf(grid, m, F::PUMBUN1, row); !group.isEmpty())
        add(plan, "PUMBUN1", group);
    // 5. The name up to its first "_".
    const QString name = cellOf(grid, m, F::PRODNM, row);
    // "AB_12" becomes "AB"; a name without "_" is kept whole.
    add(plan, "PRODNM", name.left(name.indexOf(QLatin1Char('_')) < 0 ? name.size() : name.indexOf(QLatin1Char('_'))));
    add(plan, "JRGJY", QStringLiteral("Y"));
    // 6. The consumer price, the base of percentage prices.
    const QString consumerCell = m.value(F::SBJAMT) == QLatin1String("0") ? QStringLiteral("0") : cellOf(grid, m, F::SBJAMT, row);
    long long consumer = 0;
    // Starts true, so a missing consumer price counts as 0 and percentage prices come out as 0. It
    // turns false for a cell that is no number, which refuses the row only when a percentage needs
    // it.
    bool consumerKnown = true;
    if (m.value(F::SBJAMT) == QLatin1String("0")) {
        add(plan, "SBJAMT", QStringLiteral("0"));
    } else if (!m.value(F::SBJAMT).isEmpty() && !consumerCell.isEmpty()) {
        add(plan, "SBJAMT", consumerCell);
        const std::optional<long long> price = ConsumerPrice(consumerCell);
        consumerKnown = price.has_value();
        consumer = price.value_or(0);
    }
    // 7. Sales prices.
    for (int i = 1; i <= 10; ++i) {
        const F f = PmdgField(i);
        const QString setting = m.value(f);
        if (setting.isEmpty())
            continue;
        QString price;
        if (const std::optional<int> percent = Percentage(setting)) {
            if (!consumerKnown)
                return refuse(import_text::consumerPriceNotNumber(consumerCell));
            price = QString::number(PercentPrice(consumer, *percent));
        } else if (i > 1) {
            // Written even when the cell is empty: unlike in BasicRow, a price that has a setting
            // is always named in the statement.
            price = cellOf(grid, m, f, row);
        } else {
            // PMDG01's own rule: the consumer price unless the first two price cells say "0" and the
            // third holds a price. A percentage PMDG02 or PMDG03 has no cell here.
            const auto cellIfColumn = [&](F g) { return ColumnNumber(m.value(g)) ? cellOf(grid, m, g, row) : QString(); };
            const QString first = cellOf(grid, m, F::PMDG01, row);
            const QString second = cellIfColumn(F::PMDG02);
            const QString third = cellIfColumn(F::PMDG03);
            // Tells a PMDG02 without a column from one whose cell is empty. The cells are compared
            // as text: "0", "0", "1500" give 1500, while "0", "900", "1500" and "0", "0", "0" give
            // the consumer price.
            const bool secondGiven = ColumnNumber(m.value(F::PMDG02)).has_value();
            const bool thirdGiven = ColumnNumber(m.value(F::PMDG03)).has_value();
            if (first != QLatin1String("0"))
                price = consumerCell;
            else if (secondGiven && second != QLatin1String("0"))
                price = consumerCell;
            else if (second == QLatin1String("0") && thirdGiven && third != QLatin1String("0"))
                price = third;
            else
                price = consumerCell;
        }
        plan.columns << QString::fromLatin1(MapFieldOf(f).name);
        plan.values << price;
    }
    // 8.
    const QString unit = cellOf(grid, m, F::INDANWE, row);
    add(plan, "INDANWE", unit);
    add(plan, "DANWE", unit);
    add(plan, "QTY", kOne);
    add(plan, "MEQTY", kOne);
    add(plan, "TAXMJ", QStringLiteral("N"));
    add(plan, "BPBG", QStringLiteral("N"));
    add(plan, "CRTID", m.value(F::CRTID));
    add(plan, "MODID", m.value(F::CRTID));
    add(plan, "CRTDT", kStamp);
    add(plan, "MODDT", kStamp);
    const QString cost = cellOf(grid, m, F::INDANGA, row);
    add(plan, "INDANGA", cost);
    add(plan, "SILWONGA", cost);
    refuseUnencodable(plan);
    return plan;
}

// The column names go into the text as they are, so they must come from the row builders and not
// from the sheet; the values are bound to the marks. MATCHING decides between update and insert,
// and its columns are in each plan to be written. Rows with different empty cells can have
// different column lists and so need different statements.
QString UpsertSql(InsertKind kind, const QStringList& columns)
{
    const bool basic = kind == InsertKind::Basic;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
        .arg(QLatin1String(basic ? store_tables::Products : store_tables::ProductDetail), columns.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")), basic ? QStringLiteral("PDCODE") : QStringLiteral("SEQNO, PDCODE"));
}

// The divisor must not be 0. 25 / 10 is a tie and gives 2, 35 / 10 gives 4. For -25 / 10 the
// division leaves -2 and -5, the floor step makes that -3 and 5, and the tie at an odd quotient
// moves up to -2.
long long DivideHalfEven(long long numerator, long long divisor)
{
    if (divisor < 0) {
        numerator = -numerator;
        divisor = -divisor;
    }
    long long q = numerator / divisor;
    long long r = numerator % divisor;
    // C++ division truncates toward zero; after this step the remainder is 0 or more, so one test
    // below serves both signs.
    if (r < 0) {  // floor division
        --q;
        r += divisor;
    }
    if (2 * r > divisor || (2 * r == divisor && (q % 2 != 0)))
        ++q;
    return q;
}

// 80 percent of 12345: 987600 / 1000 rounds to 988, so 9880 won. A tie, 50 percent of 1250: 62500
// / 1000 rounds to the even 62, so 620 won.
long long PercentPrice(long long consumer, int percent)
{
    // consumer * percent / 100 in tens of won: / 1000, then back to won.
    return DivideHalfEven(consumer * percent, 1000) * 10;
}

std::optional<long long> ConsumerPrice(const QString& cell)
{
    // Needed before the parse, which would report empty text as no number.
    if (cell.isEmpty())
        return 0;
    bool ok = false;
    // Reads the C locale's form without group separators, so "12,000" is no number here.
    const double value = cell.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e15)
        return std::nullopt;
    // 2500.5 gives 2500 and 2501.5 gives 2502.
    return static_cast<long long>(std::nearbyint(value));  // the default rounding: halves to even
}
