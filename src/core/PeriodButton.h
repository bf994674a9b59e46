#pragma once

#include <QToolButton>

class QBoxLayout;
class QDateEdit;
class QMenu;

// The "기간" button of a report tab: a button with a drop-down menu of the period shortcuts that
// writes only the two date boxes it was made for.
class PeriodButton : public QToolButton
{
    Q_OBJECT

public:
    // `menuName` is the menu's objectName ("pmDate", "pmMargin").
    PeriodButton(QDateEdit* from, QDateEdit* to, const QString& menuName, QWidget* parent = nullptr);

    QMenu* periodMenu() const { return m_menu; }
    // Room for the menu's arrow beside the caption: the style draws it over the text otherwise.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QMenu* m_menu;
};

// A date box of a report tab's range: the program's date format, a calendar, today's date.
QDateEdit* MakePeriodDateBox(QWidget* parent, const char* name);
// The range as the report tabs lay it out: from "부터" to "까지" and the "기간" button.
void AddPeriodRow(QBoxLayout* layout, QDateEdit* from, QDateEdit* to, PeriodButton* button);
