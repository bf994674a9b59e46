#pragma once

#include "core/Tab.h"

class GridModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StringGrid;

namespace postal {
class Client;
struct SearchReply;
} // namespace postal

// The road-name address tab ("도로명주소로 변경"): find a member or partner, trim its address to the
// part that names the place, look it up at the postal service's address search, choose a road-name
// address, add the rest and store it. The postal search runs without blocking the window.
class AddressTab : public Tab
{
    Q_OBJECT

public:
    explicit AddressTab(TabContext& context, QWidget* parent = nullptr);

    void created() override;

    // Handlers.
    bool txtCustomKeyPress(int key);
    void btnFindClick();
    void sgCustomClick();
    void btnFindZipClick();
    void btnChangeClick();

    QComboBox* cbCustom = nullptr;
    QLineEdit* txtCustom = nullptr;
    QPushButton* btnFind = nullptr;
    GridModel* sgCustomModel = nullptr;
    StringGrid* sgCustom = nullptr;
    QLineEdit* txtAdd = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rbRoad = nullptr;      // 도로명
    QRadioButton* rbDistrict = nullptr;  // 동명
    QPushButton* btnFindZip = nullptr;
    GridModel* sgZipModel = nullptr;
    StringGrid* sgZip = nullptr;
    QLineEdit* txtAddAddr = nullptr;
    QPushButton* btnChange = nullptr;
    // Says, while no postal host is set, that the address search cannot run and where it is set.
    QLabel* lbPostalHost = nullptr;

signals:
    // A postal search ended (its reply shown or its failure reported).
    void postalSearchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The settings may have changed (the settings window) since the tab was last on top.
    void showEvent(QShowEvent* event) override;

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    bool postalHostSet() const;
    void showPostalHostNote();
    void showPostalReply(const postal::SearchReply& reply);
    void say(const QString& text);

    postal::Client* m_postal = nullptr;
};
