#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "partners/PickerSearch.h"
#include <QDialog>
#include <QString>
#include <QStringList>

class GridModel;
class QueryResult;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;
class TDM;

// The picker: the user chooses one of the members, partners or products a search found, and may
// narrow the list with further name fragments (each runs the picker's own search again).
//
// A caller sets the mode (and the caption), optionally fills in the first conditions and the label, fills
// gridModel() (row count = rows + 1, column count, header row 0, cells, widths), sets the selection
// colour on sgGRC(), runs exec(), and on QDialog::Accepted reads chosenRow() (or the cells of
// sgGRC()->row()). Anything else means nothing was chosen.
class TSelGRCForm : public QDialog
{
    Q_OBJECT

public:
    TSelGRCForm(TDM& dm, BackendKind backendKind, QWidget* parent = nullptr);

    // 0 = persons and partners, 1 = products. Sets the column alignments of the mode.
    void setSearchMode(PickerMode mode);
    PickerMode SearchMode() const { return m_searchMode; }

    // The conditions (name fragments) in the order entered.
    const QStringList& lstFOpt() const { return m_lstFOpt; }
    void setLstFOpt(const QStringList& conditions) { m_lstFOpt = conditions; }

    QLabel* lbSOpt() const { return m_lbSOpt; }
    QLineEdit* txtFOpt() const { return m_txtFOpt; }
    StringGrid* sgGRC() const { return m_sgGRC; }
    GridModel* gridModel() const { return m_grid; }

    // The fill every person and partner caller does: all rows (8 columns), the header texts of columns
    // 0 to 5, widths 70, 130, 100, 90, 90 and 257 for the address (240 beyond 20 rows, room for the
    // scroll bar), kind and class hidden, selection colour red 191, green 231, blue 188.
    void fillPersonRows(const QueryResult& rows, const QStringList& headers);
    // The fill of the product callers: all rows, one grid column per column given (more when the rows
    // have more), the given captions and widths (width 0 hides), column 1 169 wide or 152 beyond 20
    // rows (room for the scroll bar), each cell as its column's kind shows it (an amount "1,234"; a
    // value that is no number stays as read), selection colour red 191, green 231, blue 188.
    void fillProductRows(const QueryResult& rows, const GridColumns& columns);

    // The cells of the grid's current row; empty when the grid has no data row.
    QStringList chosenRow() const;

    // Reruns the narrowing search for the current conditions. A database error leaves one empty row
    // and keeps its message in lastError(), as the list is the only feedback the user gets. A condition
    // the database cannot take runs no search and leaves the list as it was (a typed one is refused
    // with a message box before it joins the conditions). lastError() is empty after a search that ran.
    void RunSearch();
    const QString& lastError() const { return m_lastError; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Widens the dialog to show its fitted columns whole, as far as the screen allows.
    void showEvent(QShowEvent* event) override;

private:
    bool conditionBoxKey(int key);
    bool gridKey(int key);
    void removeLastCondition();
    void applyAlignments();
    void hideZeroWidthColumns();
    void sortByColumn(int column);

    TDM& m_dm;
    BackendKind m_backendKind;
    PickerMode m_searchMode = PickerMode::Persons;
    QStringList m_lstFOpt;
    QString m_lastError;
    int m_sortColumn = -1;
    bool m_sortAscending = true;

    GridModel* m_grid;
    QLabel* m_lbSOpt;
    QLineEdit* m_txtFOpt;
    StringGrid* m_sgGRC;
    QPushButton* m_btnSelect;
    QPushButton* m_btnCancel;
};
