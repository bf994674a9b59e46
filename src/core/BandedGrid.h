#pragma once

#include <QColor>
#include <QTableView>
#include <QWidget>

#include <vector>

class QScrollBar;
class ReportModel;

// A report grid with bands: a row of band captions above the column headers, the columns of a band
// pinned left stay at the left and those of a band pinned right at the right while the rest scrolls
// sideways, equal neighbouring cells of merged columns show their text once, a footer of sums stays
// below the rows, and the selected row is drawn in the store's report colours (bold while the grid has
// the focus). Model/view over a ReportModel: rows are never copied into the view.
//
// Built from three table views over the one model and one selection (left, middle, right), each
// showing its own columns, scrolled together by one vertical bar; the middle view takes the focus.
class BandedGrid : public QWidget
{
    Q_OBJECT

public:
    explicit BandedGrid(QWidget* parent = nullptr);

    void setReportModel(ReportModel* model);
    ReportModel* reportModel() const { return m_model; }

    // The views: the middle one scrolls sideways and holds the focus; the others are the pinned bands
    // (hidden while no band is pinned on their side).
    QTableView* leftView() const { return m_views[0]; }
    QTableView* middleView() const { return m_views[1]; }
    QTableView* rightView() const { return m_views[2]; }
    QScrollBar* horizontalBar() const { return m_hbar; }
    QScrollBar* verticalBar() const { return m_vbar; }
    // The footer strip under a view (0 left, 1 middle, 2 right).
    QWidget* footerStrip(int view) const { return m_footers[view]; }

    // The width each column has now, in pixels (an export sizes its columns the same).
    std::vector<int> columnWidths() const;
    // Current data row (from 0); -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);
    // Whether one of the grid's views has the keyboard focus (the selected row is then drawn bold).
    bool hasGridFocus() const;

    // Widens each column to its caption and its widest text among the rows (the first and last few
    // thousand are measured, enough for a report's uniform columns); the layout's width is the least.
    void fitColumns();
    // After every refill the columns are fitted. On by default.
    void setAutoFit(bool on) { m_autoFit = on; }

    static inline const QColor Focused{245, 249, 176};
    static inline const QColor Unfocused{191, 231, 188};

signals:
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildColumns();
    void placePinned();
    // The bar beside the grid and the pinned views take the middle view's vertical position.
    void syncVertical();
    void followVertical(QScrollBar* pinned);

    ReportModel* m_model = nullptr;
    QTableView* m_views[3] = {};
    QWidget* m_footers[3] = {};
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;
    bool m_autoFit = true;
    bool m_layingOut = false;
};
