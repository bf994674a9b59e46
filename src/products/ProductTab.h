#pragma once

#include "core/Tab.h"
#include "products/ProductLookup.h"

class GridModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class StringGrid;

// The product in/out history tab ("상품입출고 내역"): the product found by barcode or name (a picker
// when several match), an optional partner, sales or purchase lines of that product in the grid, and
// the grid as a workbook. Lookups that fail or find nothing say so on the status line. The controls
// keep the names the handlers use.
class ProductTab : public Tab
{
    Q_OBJECT

public:
    explicit ProductTab(TabContext& context, QWidget* parent = nullptr);

    void created() override;
    void shown() override;
    void setBusy(bool busy) override;

    // Handlers. The key handlers take every key that types or edits (Enter included) and return
    // whether the key was used up.
    bool txtBARCODEKeyPress(int key);
    bool txtPRODNMKeyPress(int key);
    void txtBARCODEClick();
    void txtPRODNMDblClick();
    bool txtBuyerNm2KeyPress(int key);
    // "조  회": the history of the chosen product; with no product chosen, a typed name is looked up
    // as Enter in the name box does, and anything else is told on the status line.
    void btnSearchProdClick();
    void btnProdToExcelClick();
    void FindProdBuyer();

    // The detail number of the chosen product; 0 while none is chosen (after any typing in the
    // barcode or name box, until a lookup chooses one again).
    int chosenDetailNumber() const { return m_detailNumber; }

    QComboBox* cbProdBuyerGB = nullptr;    // 매출처 / 매입처 (also takes typed text)
    QLineEdit* txtBuyerNm2 = nullptr;      // partner name, later "(code)name"
    QLineEdit* txtBARCODE = nullptr;
    QLineEdit* txtPRODNM = nullptr;
    QPushButton* btnSearchProd = nullptr;  // 조  회
    QPushButton* btnProdToExcel = nullptr; // 엑셀로
    QPushButton* btnProdSearchAll = nullptr; // hidden; the member history's, not this tab's
    GridModel* sgPRODModel = nullptr;
    StringGrid* sgPROD = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    void clearHistory(bool forgetProduct);
    void lookUp(product_lookup::By by);
    bool productBoxKeyPress(product_lookup::By by, int key);
    void choose(const product_lookup::Chosen& product);
    // The history search itself (the lookups end with it).
    void searchHistory();
    void forgetProduct();
    void setExportAllowed(bool on);
    // The history search's side from the selector's text: 0 sales, 1 purchases, -1 neither entry.
    int sideIndex() const;
    void say(const QString& text);

    int m_detailNumber = 0;
    bool m_exportAllowed = false;
    QString m_listedBarcode;  // the barcode of the history on screen, for the workbook's name
};
