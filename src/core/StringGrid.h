#pragma once

#include <QColor>
#include <QTableView>

#include <vector>

class GridFooter;
class GridModel;

// A string grid: a table view over a GridModel, with the grid's coordinates (row 0 is the header, the
// data rows start at 1). Column widths follow the model, the header row is centred, and the selected
// row is drawn in the store product's colours (bold, one colour with the focus, another without).
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);

    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return m_model; }

    // Current row in grid coordinates (1 = first data row); 0 when the grid has no data row.
    int row() const;
    void setRow(int row);
    int col() const;

    // Whole-row selection (the goRowSelect option).
    void setRowSelect(bool on);
    bool rowSelect() const { return m_rowSelect; }

    // Columns at the left that stay in place when the grid scrolls sideways (an overlay view over the
    // left of the viewport, sharing the model and the selection). They look like ordinary cells, never
    // show the selection and are never current: the keyboard and the mouse stop at the first free
    // column, and a click on them chooses the row. Sideways scrolling goes by pixels while any are set.
    void setFixedCols(int count);
    int fixedCols() const { return m_fixedCols; }
    // The overlay that shows the fixed columns; hidden while there are none.
    QTableView* frozenView() const { return m_frozen; }

    void setSelectionColours(const QColor& focused, const QColor& unfocused, bool bold = true);
    QColor selectionColour(bool focused) const { return focused ? m_focusedColour : m_unfocusedColour; }
    bool selectionBold() const { return m_selectionBold; }

    // Header clicks sort the data rows in the model (GridModel::sortRows, no new query): a column's
    // first click ascending, the next descending, and so on; another column starts ascending again.
    // After a sort row 1 is current (the current row does not follow its data). A refill clears the
    // sort mark. Off by default.
    void setSortable(bool on);
    bool sortable() const { return m_sortable; }
    // Sorts as the header clicks do and shows the sort mark; -1 when the rows are as filled.
    void sortRows(int col, Qt::SortOrder order);
    int sortColumn() const { return m_sortCol; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Widens each visible column to its widest text (the header's and every row's, measured in the
    // bold of the selected row) so that nothing is cut short; the model's width stays the minimum and
    // a column of width 0 stays hidden.
    void fitColumns();
    // Fits after every refill (model reset, end of a bulk fill) and widens a column when a cell
    // written one by one needs it. Off by default, so the grids that set the store product's widths
    // keep them; grids built from GridColumns turn it on.
    void setAutoFitColumns(bool on);
    bool autoFitColumns() const { return m_autoFit; }

    // The strip below the rows that shows the model's footer rows (GridModel::footerRows) while the
    // rows scroll; the grid itself hides them. Hidden while the model has none.
    QTableView* footerView() const;

    // Over the fixed columns this answers with the overlay's cell, as a click there would.
    QModelIndex indexAt(const QPoint& pos) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Report grids of the store product.
    static inline const QColor ReportFocused{245, 249, 176};
    static inline const QColor ReportUnfocused{191, 231, 188};

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void applyColumnWidths(bool fit);
    // Widens the model's stretch column to the room the other columns leave (never below the width
    // it had from the model and the fit).
    void stretchToRoom();
    int neededWidth(int col, int firstRow, int lastRow) const;
    void widenFor(int firstCol, int lastCol, int firstRow, int lastRow);
    void resetCurrent();
    void setCurrentCell(int row, int column);
    void chooseRowBesideFixed(int row);
    void headerClicked(int col);
    void showSortMark();
    bool frozenActive() const;
    int frozenWidth() const;
    void syncFrozen();
    void placeFrozen();
    void syncFooter();

    GridModel* m_model = nullptr;
    QTableView* m_frozen = nullptr;
    GridFooter* m_footer = nullptr;
    std::vector<int> m_footerHidden;  // model rows hidden because the footer shows them
    bool m_rowSelect = false;
    int m_fixedCols = 0;
    QColor m_focusedColour = ReportFocused;
    QColor m_unfocusedColour = ReportUnfocused;
    bool m_selectionBold = true;
    bool m_sortable = false;
    int m_sortCol = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_autoFit = false;
    int m_stretchBase = 0;  // the stretch column's width before it took the room
    bool m_syncing = false;  // the overlay is being set from the grid, not by the user
    bool m_settingModel = false;

    friend class StringGridFrozen;
};
