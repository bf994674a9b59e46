#pragma once

#include <QTableView>

class GridModel;

// The footer of a StringGrid: the model's footer rows (GridModel::footerRows, the sums) shown in a
// strip of their own below the grid's viewport, so they stay in sight while the rows scroll. The strip
// scrolls sideways with the grid, takes its column widths and never takes the focus or a selection.
class GridFooter : public QTableView
{
    Q_OBJECT

public:
    explicit GridFooter(QTableView* grid);

    void setSource(GridModel* model);
    // Footer rows shown (0: the strip is not needed).
    int rows() const;
    // The strip's height for its rows.
    int stripHeight() const;
    // Puts the strip right below the grid's viewport, as wide as it.
    void place(const QRect& viewportGeometry);

signals:
    // The footer rows changed in number or place: the grid hides them from its own rows again.
    void rowsChanged();

private:
    class Rows;
    Rows* m_rows;
};
