#pragma once

#include <QColor>
#include <QTableView>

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

    // Columns at the left that belong to the frame: drawn as such and never current.
    void setFixedCols(int count);
    int fixedCols() const { return m_fixedCols; }

    void setSelectionColours(const QColor& focused, const QColor& unfocused, bool bold = true);
    QColor selectionColour(bool focused) const { return focused ? m_focusedColour : m_unfocusedColour; }
    bool selectionBold() const { return m_selectionBold; }

    // Report grids of the store product.
    static inline const QColor ReportFocused{245, 249, 176};
    static inline const QColor ReportUnfocused{191, 231, 188};

private:
    void applyColumnWidths();
    void resetCurrent();

    GridModel* m_model = nullptr;
    bool m_rowSelect = false;
    int m_fixedCols = 0;
    QColor m_focusedColour = ReportFocused;
    QColor m_unfocusedColour = ReportUnfocused;
    bool m_selectionBold = true;
};
