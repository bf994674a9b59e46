/*
 * Shows the picker dialog: a condition box above a grid of persons or products, from which one row
 * is chosen. A caller fills the grid through fillPersonRows() or fillProductRows(); each condition
 * typed afterwards joins m_lstFOpt, and RunSearch() replaces the rows with those matching all
 * conditions. Keys of the box and the grid pass through eventFilter() first, so Enter and Escape
 * follow the dialog's own rules. Grid row 0 holds the headers and data starts at row 1. After the
 * dialog is accepted, chosenRow() reads the current row, hidden columns included.
 */
#include "picker/SelGRCForm.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/Cp949.h"
#include "core/DbError.h"
#include "core/FocusColour.h"
#include "core/GridModel.h"
#include "core/MessageBox.h"
#include "core/QueryResult.h"
#include "core/StringGrid.h"
#include "partners/PickerSearch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

const QColor kPickerSelection(191, 231, 188);

// Price columns of the product rows (INDANGA, SILWONGA, SBJAMT) and the hidden SEQNO column.
constexpr int kFirstPriceColumn = 3;
constexpr int kLastPriceColumn = 5;
constexpr int kProductSeqColumn = 8;
constexpr int kPersonColumns = 8;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Grouping commas are dropped first, so "1,200" reads as 1200. An empty text is no number.
std::optional<double> asNumber(const QString& text)
{
    bool ok = false;
    const double value = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Numbers (grouped amounts included) compare as numbers, everything else as text.
int compareCells(const QString& a, const QString& b)
{
    const auto x = asNumber(a);
    const auto y = asNumber(b);
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    return QString::compare(a, b);
}

} // namespace

TSelGRCForm::TSelGRCForm(TDM& dm, BackendKind backendKind, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_backendKind(backendKind), m_grid(new GridModel(2, kPersonColumns, this))
{
    setWindowTitle(QStringLiteral("거래처 선택"));

    m_lbSOpt = new QLabel(PickerSearch::conditionLabel({}), this);
    m_lbSOpt->setObjectName(QStringLiteral("lbSOpt"));

    m_txtFOpt = new QLineEdit(this);
    m_txtFOpt->setObjectName(QStringLiteral("txtFOpt"));
    SetFocusColour(m_txtFOpt);
    m_txtFOpt->installEventFilter(this);

    m_sgGRC = new StringGrid(this);
    m_sgGRC->setObjectName(QStringLiteral("sgGRC"));
    m_sgGRC->setGridModel(m_grid);
    m_sgGRC->setRowSelect(true);
    m_sgGRC->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Barcodes, business numbers and telephone numbers are shown whole; the given widths are the least.
    m_sgGRC->setAutoFitColumns(true);
    // With the filter on both the box and the grid, their keys reach conditionBoxKey() and
    // gridKey() before the widgets act on them.
    m_sgGRC->installEventFilter(this);

    m_btnSelect = new QPushButton(QStringLiteral("선택"), this);
    m_btnSelect->setObjectName(QStringLiteral("btnSelect"));
    m_btnCancel = new QPushButton(QStringLiteral("취소"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter belongs to the condition box and the grid, never to a default button.
    for (QPushButton* b : {m_btnSelect, m_btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_txtFOpt, 1);
    top->addWidget(m_lbSOpt, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnSelect);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_sgGRC, 1);
    layout->addLayout(buttons);
    // Room for the callers' columns (70 + 130 + 100 + 90 + 90 + 257); the dialog keeps its size.
    setFixedSize(780, 460);

    connect(m_btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sgGRC, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // The view's index does not count the header row, hence the + 1. The row is set before
        // accept() because chosenRow() reads it from the grid.
        m_sgGRC->setRow(index.row() + 1);
        accept();
    });
    connect(m_sgGRC->horizontalHeader(), &QHeaderView::sectionClicked, this, &TSelGRCForm::sortByColumn);
    // Callers hide columns by giving them width 0; a hidden section cannot be dragged open again.
    connect(m_grid, &GridModel::columnWidthsChanged, this, &TSelGRCForm::hideZeroWidthColumns);
    // A model reset is handled like a change of widths: the hidden columns are worked out anew.
    connect(m_grid, &QAbstractItemModel::modelReset, this, &TSelGRCForm::hideZeroWidthColumns);

    // Runs only now because it needs both the model and the grid widget.
    applyAlignments();
    m_txtFOpt->setFocus();
}

// Must come before RunSearch(), which takes the statement, the column count and the price format
// from the mode.
void TSelGRCForm::setSearchMode(PickerMode mode)
{
    m_searchMode = mode;
    applyAlignments();
}

void TSelGRCForm::applyAlignments()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Everything goes back to left first; otherwise a change of mode would keep the other mode's
    // centred or right-aligned columns.
    for (int c = 0; c <= kProductSeqColumn; ++c)
        m_grid->setColAlignment(c, left);
    if (m_searchMode == PickerMode::Products) {
        m_grid->setColAlignment(2, centre);
        for (int c = kFirstPriceColumn; c <= kLastPriceColumn; ++c)
            m_grid->setColAlignment(c, right);
    } else {
        // Code, office or business number, telephone and fax; name and address stay left.
        for (int c : {0, 2, 3, 4})
            m_grid->setColAlignment(c, centre);
    }
    m_sgGRC->viewport()->update();
}

// Sets the state both ways, so a column that gets a width again is shown again.
void TSelGRCForm::hideZeroWidthColumns()
{
    for (int c = 0; c < m_grid->colCount(); ++c)
        m_sgGRC->setColumnHidden(c, m_grid->colWidth(c) == 0);
}

// Shows rows the caller has already read, without a query. Missing headers become empty texts.
void TSelGRCForm::fillPersonRows(const QueryResult& rows, const QStringList& headers)
{
    constexpr int kWidths[] = {70, 130, 100, 90, 90};
    constexpr int kRowsWithoutScrollBar = 20;
    m_grid->beginBulk();
    m_grid->setRowCount(rows.size() + 1);
    m_grid->setColCount(kPersonColumns);
    for (int c = 0; c < kPersonColumns; ++c)
        m_grid->setCell(c, 0, headers.value(c));
    for (int c = 0; c < 5; ++c)
        m_grid->setColWidth(c, kWidths[c]);
    // Beyond 20 rows the address gives up 17 pixels (257 - 240) to make room for the scroll bar.
    m_grid->setColWidth(5, rows.size() > kRowsWithoutScrollBar ? 240 : 257);
    // GB and GGB are hidden but stay in the model: ChoosePartner() takes the partner's kind from
    // column 6 of the chosen row.
    m_grid->setColWidth(6, 0);
    m_grid->setColWidth(7, 0);
    m_grid->setStretchCol(5);  // the address
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& values = rows.rows.at(static_cast<size_t>(r));
        for (int c = 0; c < values.size(); ++c)
            m_grid->setCell(c, r + 1, values.at(c));
    }
    m_grid->endBulk();
    m_sgGRC->setSelectionColours(kPickerSelection, kPickerSelection);
}

// Shows rows the caller has already read, with headers, widths and cell formats from `columns`,
// matched to the values by position.
void TSelGRCForm::fillProductRows(const QueryResult& rows, const GridColumns& columns)
{
    constexpr int kRowsWithoutScrollBar = 20;
    const int given = static_cast<int>(columns.size());
    m_grid->beginBulk();
    m_grid->setRowCount(rows.size() + 1);
    // Columns of the result beyond the given ones are kept too; they get no header and their text
    // is not formatted.
    m_grid->setColCount(std::max(given, static_cast<int>(rows.columns.size())));
    for (int c = 0; c < given; ++c) {
        m_grid->setCell(c, 0, columns[static_cast<size_t>(c)].header);
        m_grid->setColWidth(c, columns[static_cast<size_t>(c)].width);
    }
    // Replaces the caller's width for the name column: 169, or 17 less for the scroll bar when
    // there are more than 20 rows.
    m_grid->setColWidth(1, rows.size() > kRowsWithoutScrollBar ? 152 : 169);
    m_grid->setStretchCol(1);  // the product name
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& values = rows.rows.at(static_cast<size_t>(r));
        for (int c = 0; c < values.size(); ++c) {
            QString text = values.at(c);
            if (c < given) {
                try {
                    text = FormatCell(columns[static_cast<size_t>(c)].kind, text);
                } catch (const ConversionError&) {
                    // A price the database holds as something else is shown as it is.
                }
            }
            m_grid->setCell(c, r + 1, text);
        }
    }
    m_grid->endBulk();
    m_sgGRC->setSelectionColours(kPickerSelection, kPickerSelection);
}

QStringList TSelGRCForm::chosenRow() const
{
    const int row = m_sgGRC->row();
    // Row 0 is the header and never a choice. Row 1 may be the blank row a search without hits
    // leaves, so a caller has to expect an empty code.
    if (row < 1)
        return {};
    return m_grid->rowTexts(row);
}

// Searches anew with all of m_lstFOpt. Failures are not thrown to the caller but left as text in
// m_lastError, which a completed query clears, even one without hits.
void TSelGRCForm::RunSearch()
{
    // A caller's seeded condition may still carry invisible characters or text the database cannot
    // hold: the same rules as a typed one, checked before the list is touched.
    QStringList conditions;
    for (const QString& condition : m_lstFOpt) {
        const cp949::SearchText typed = cp949::searchText(condition, m_backendKind == backend::Firebird);
        if (!typed.refusal.isEmpty()) {
            m_lastError = typed.refusal;
            return;
        }
        conditions << typed.text;
    }
    m_lbSOpt->setText(PickerSearch::conditionLabel(m_lstFOpt));
    // The old rows go before the query runs. After a failure or an empty result the grid shows one
    // blank row, not hits of the previous conditions.
    m_grid->setRowCount(2);
    m_grid->clearRow(1);
    // The new rows arrive in the statement's own order, so the next click on any header starts
    // ascending.
    m_sortColumn = -1;

    QueryResult result;
    try {
        result = PickerSearch::run(m_dm, m_backendKind, m_searchMode, conditions);
    } catch (const DbError& e) {
        m_lastError = e.message();
        return;
    } catch (const cp949::Unencodable& e) {
        m_lastError = e.message();
        return;
    }
    m_lastError.clear();
    if (result.isEmpty())
        return;

    const bool products = m_searchMode == PickerMode::Products;
    m_grid->beginBulk();
    m_grid->setRowCount(result.size() + 1);
    if (!products)
        m_grid->setColCount(kPersonColumns);
    else
        // The caller reads SEQNO from the last column: never drop it for want of a column.
        m_grid->setColCount(std::max(m_grid->colCount(), static_cast<int>(result.columns.size())));
    for (int r = 0; r < result.size(); ++r) {
        const QStringList& values = result.rows.at(static_cast<size_t>(r));
        for (int c = 0; c < values.size(); ++c) {
            QString text = values.at(c);
            // Only the three price columns are grouped; a barcode must keep its digits as they
            // are.
            if (products && c >= kFirstPriceColumn && c <= kLastPriceColumn) {
                try {
                    text = FormatAmount(text);
                } catch (const ConversionError&) {
                    // A price the database holds as something else is shown as it is.
                }
            }
            m_grid->setCell(c, r + 1, text);
        }
    }
    // Width 0 hides SEQNO through hideZeroWidthColumns(), while chosenRow() still returns it.
    if (products)
        m_grid->setColWidth(kProductSeqColumn, 0);
    m_grid->endBulk();
    if (!products)
        m_sgGRC->setSelectionColours(kPickerSelection, kPickerSelection);
}

// Takes back one narrowing step. With "a" and "b", the first Escape searches for "a" alone and the
// second closes the dialog as cancelled. An empty list is never searched, since a statement
// without conditions would return every row.
void TSelGRCForm::removeLastCondition()
{
    if (!m_lstFOpt.isEmpty())
        m_lstFOpt.removeLast();
    if (m_lstFOpt.isEmpty()) {
        reject();
        return;
    }
    RunSearch();
    m_txtFOpt->setFocus();
}

// Returns true when the key has been dealt with and must not reach the box. Other keys return
// false and are typed as usual.
bool TSelGRCForm::conditionBoxKey(int key)
{
    if (isEnter(key)) {
        // Enter on an empty box takes the row the grid stands on.
        if (m_txtFOpt->text().trimmed().isEmpty()) {
            accept();
            return true;
        }
        // A refused condition is not added: the list stays, the text stays in the box to be mended.
        const cp949::SearchText typed = cp949::searchText(m_txtFOpt->text(), m_backendKind == backend::Firebird);
        if (!typed.refusal.isEmpty()) {
            m_lastError = typed.refusal;
            MessageBox::warning(this, windowTitle(), typed.refusal);
            m_txtFOpt->setFocus();
            return true;
        }
        // The checked text is stored, not the raw one. It is added to the earlier conditions, so
        // the result can only be narrowed by it.
        m_lstFOpt << typed.text;
        RunSearch();
        m_txtFOpt->clear();
        // With the focus in the grid, the next Enter takes the current row.
        m_sgGRC->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        removeLastCondition();
        return true;
    }
    const int row = m_sgGRC->row();
    // The arrows move the grid's row while the focus stays in the box. With a rowCount of 5 the
    // rows run from 1 to 4; at either end the key is swallowed without effect.
    if (key == Qt::Key_Down) {
        if (row < m_grid->rowCount() - 1)
            m_sgGRC->setRow(row + 1);
        return true;
    }
    if (key == Qt::Key_Up) {
        if (row > 1)
            m_sgGRC->setRow(row - 1);
        return true;
    }
    return false;
}

bool TSelGRCForm::gridKey(int key)
{
    if (isEnter(key)) {
        accept();
        return true;
    }
    if (key == Qt::Key_Escape) {
        removeLastCondition();
        return true;
    }
    // From the first row Up leads back to the condition box. Further down it returns false and the
    // grid moves the row itself.
    if (key == Qt::Key_Up && m_sgGRC->row() <= 1) {
        m_txtFOpt->setFocus();
        return true;
    }
    return false;
}

// Widens the dialog before it appears if the visible columns need more than its present width.
// This has to wait until the rows are filled, because the columns are fitted to their contents.
void TSelGRCForm::showEvent(QShowEvent* event)
{
    int columns = 0;
    for (int c = 0; c < m_grid->colCount(); ++c)
        if (!m_sgGRC->isColumnHidden(c))
            columns += m_sgGRC->columnWidth(c);
    // The grid's frame and scroll bar, and the dialog's margins around it.
    const int needed = columns + m_sgGRC->width() - m_sgGRC->viewport()->width() + width() - m_sgGRC->width() + 4;
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() - 40 : needed;
    // Never narrower than now, and widened at most to the screen less 40. At width 780 on a 1280
    // screen, a need of 900 gives 900, 1500 gives 1240 and 700 leaves 780.
    const int wanted = std::min(std::max(width(), needed), std::max(width(), most));
    if (wanted != width()) {
        setFixedSize(wanted, height());
        // Centred on the window again, for its new width.
        if (const QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr) {
            // rect() must already have the new width here, so the resize comes first.
            QPoint place = anchor->geometry().center() - rect().center();
            // A dialog wider than its parent could start beyond the left edge of the screen; this
            // keeps its left side visible.
            if (screen)
                place.setX(std::max(screen->availableGeometry().left(), place.x()));
            move(place);
        }
    }
    QDialog::showEvent(event);
}

// Returning true ends the key's way. Escape from the box or the grid therefore removes a condition
// instead of reaching QDialog, which would close at once.
bool TSelGRCForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_txtFOpt && conditionBoxKey(key))
            return true;
        if (watched == m_sgGRC && gridKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSelGRCForm::sortByColumn(int column)
{
    // Fewer than three grid rows means at most one data row, so there is nothing to sort.
    if (column < 0 || column >= m_grid->colCount() || m_grid->rowCount() < 3)
        return;
    // A second click on the same header reverses the order; another column starts ascending.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;

    // Whole rows are copied out, hidden columns included, so GB or SEQNO stays with the row it
    // belongs to.
    std::vector<QStringList> rows;
    for (int r = 1; r < m_grid->rowCount(); ++r)
        rows.push_back(m_grid->rowTexts(r));
    const bool ascending = m_sortAscending;
    // Rows with equal cells keep their present order, so sorting by name and then by another
    // column leaves the names in order within equal values. Descending tests order > 0 instead of
    // reversing the list, which would turn such ties round.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const QStringList& a, const QStringList& b) {
        const int order = compareCells(a.value(column), b.value(column));
        return ascending ? order < 0 : order > 0;
    });
    m_grid->beginBulk();
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            m_grid->setCell(c, static_cast<int>(i) + 1, rows[i].at(c));
    m_grid->endBulk();
}
