/*
 * Reads the sales or purchase lines of one product detail and writes them into the history grid.
 * Each line from the database becomes a row in a reused buffer, where amounts are converted and
 * codes turned into words; a full buffer is flushed below the rows already listed, and a last
 * flush takes the remainder. The column list defines the layout, and the column constants must
 * agree with its order.
 */
#include "products/ProductHistory.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/GridBulkFill.h"
#include "core/GridModel.h"
#include "core/StoreCodes.h"
#include "products/ProductTexts.h"

#include <QStringView>

#include <utility>

namespace {

// Zero-based positions in ProductHistoryColumns(): a column inserted or moved there must be
// followed here, or the wrong cells get converted.
constexpr int kSideColumn = 2;
constexpr int kChannelColumn = 3;
constexpr int kFirstAmountColumn = 9;
constexpr int kLastAmountColumn = 13;
constexpr int kQuantityColumn = 11;
constexpr int kTaxColumn = 15;

// The query has no column for the side's word: the grid columns after it read one position back.
int sourceOf(int column) { return column < kSideColumn ? column : column - 1; }

// The words of one code set; a code the set does not hold shows nothing (not the code itself, as
// other listings do): the history's channel and tax columns show words only.
class CodeWords
{
public:
    // The words are looked up once here, so that listing a long history does not repeat it for
    // each line.
    explicit CodeWords(CodeSet set)
    {
        for (const QString& code : SetCodes(set))
            m_words.emplace_back(code, CodeCaption(set, code));
    }

    QString operator()(const QString& code) const
    {
        // Only the incoming code is trimmed, so one padded with blanks still matches its stored
        // form.
        const QStringView key = QStringView(code).trimmed();
        for (const auto& [stored, word] : m_words)
            if (key == stored)
                return word;
        return {};
    }

private:
    std::vector<std::pair<QString, QString>> m_words;
};

} // namespace

const GridColumns& ProductHistoryColumns()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const GridColumns columns{
        {QStringLiteral("일자"), 80, CellKind::Date},       {QStringLiteral("전표번호"), 150, CellKind::Code},
        {QStringLiteral("출입"), 35, CellKind::Text},       {QStringLiteral("매출"), 35, CellKind::Text},
        {QStringLiteral("업체코드"), 60, CellKind::Code},   {QStringLiteral("업체명"), 120, CellKind::Text},
        {QStringLiteral("상품명"), 180, CellKind::Text, {}, true},    {QStringLiteral("규격"), 70, CellKind::Text},
        {QStringLiteral("단위"), 30, CellKind::Text},       {QStringLiteral("매입가"), 60, CellKind::Amount},
        {QStringLiteral("소비자가"), 60, CellKind::Amount}, {QStringLiteral("수량"), 50, CellKind::Amount},
        {QStringLiteral("단가"), 60, CellKind::Amount},     {QStringLiteral("금액"), 70, CellKind::Amount},
        // The store's discount as it keeps it, without the amount formatting.
        {QStringLiteral("할인율"), 40, CellKind::Number},   {QStringLiteral("세금"), 35, CellKind::Text},
        {QStringLiteral("포스"), 30, CellKind::Code},       {QStringLiteral("매입처"), 80, CellKind::Text},
        {QStringLiteral("제조사"), 80, CellKind::Code}};
    return columns;
}

int ListProductHistory(TDM& dm, const ProductHistoryRequest& request, GridModel& grid, const QVariant& returnForeground)
{
    using product_sql::HistorySide;
    const bool firebird = request.BackendKind == backend::Firebird;
    const bool withPartner = !request.partnerCode.isEmpty();
    const QString sql = firebird ? product_sql::firebirdHistory(request.side, withPartner)
                                 : product_sql::sqlServerHistory(request.side, withPartner);
    // The statement has a partner placeholder only when withPartner is set; both tests rest on the
    // partner code being empty, which keeps values and placeholders equal in number.
    const QVariantList params = product_sql::historyParams(request.barcode, request.detailNumber, request.partnerCode);
    const QString sideWord = product_text::sideWord(request.side == HistorySide::Sales);
    const CodeWords channels(CodeSet::SalesChannel);
    const CodeWords taxes(CodeSet::TaxKind);
    const GridColumns& columns = ProductHistoryColumns();
    const int columnCount = static_cast<int>(columns.size());

    // Rows of one chunk are written over for the next, so their cells are allocated once.
    constexpr size_t kChunk = 512;
    std::vector<GridRow> chunk(kChunk, GridRow(static_cast<size_t>(columnCount)));
    // Positions within the current chunk, not grid rows; flush turns them into grid rows.
    std::vector<int> chunkReturns;
    size_t filled = 0;
    int listed = 0;

    // Declared before the grid is cleared and alive until the function ends, so the clearing and
    // every chunk fall within one bulk update.
    GridBulkFill bulk(grid);
    ClearProductHistory(grid);
    const auto flush = [&] {
        // The last chunk is usually part full; without this cut, rows left from the chunk before
        // would be listed again.
        chunk.resize(filled);
        FillRows(grid, columns, chunk, listed + 1);
        // Uses the count from before this chunk: with 512 lines listed, position 3 is grid row
        // 516. Raising the count first would colour the wrong rows.
        for (const int i : chunkReturns)
            grid.setRowForeground(listed + 1 + i, returnForeground);
        listed += static_cast<int>(filled);
        filled = 0;
        chunkReturns.clear();
    };
    dm.forEachRow(ReadLink(request.BackendKind), sql, params, [&](const RowView& line) {
        GridRow& row = chunk[filled];
        for (int c = 0; c < columnCount; ++c) {
            // Column 3 reads source 2 and column 16 reads source 15. With the sixteen SQL Server
            // columns, 17 and 18 point past the end of the line.
            const int source = sourceOf(c);
            QVariant& cell = row[static_cast<size_t>(c)];
            if (c == kSideColumn) {
                cell = sideWord;
                continue;
            }
            // The SQL Server lines have no supplier or maker: those cells stay empty.
            if (source >= line.size()) {
                cell = QVariant();
                continue;
            }
            const QString& text = line.at(source);
            if (c >= kFirstAmountColumn && c <= kLastAmountColumn)
                cell = static_cast<qlonglong>(AmountShown(text));
            else if (c == kChannelColumn)
                cell = channels(text);
            else if (c == kTaxColumn)
                cell = taxes(text);
            else
                cell = text;
        }
        // Tests the converted amount rather than the text read, so the colour follows the sign the
        // cell shows.
        if (row[kQuantityColumn].toLongLong() < 0)
            chunkReturns.push_back(static_cast<int>(filled));
        if (++filled == kChunk) {
            flush();
            chunk.resize(kChunk, GridRow(static_cast<size_t>(columnCount)));
        }
    });
    flush();
    return listed;
}

void ClearProductHistory(GridModel& grid)
{
    // Row 1 outlives the shrinking with its old cells, so it has to be emptied separately.
    grid.setRowCount(2);
    grid.clearRow(1);
}
