/*
 * Fills a pair of date boxes from a menu of period shortcuts and lays out the row that holds them.
 * The constructor makes one action for each entry of period::All; a triggered action hands the to
 * box's date and the current date to period::Apply and writes the result into both boxes.
 */
#include "core/PeriodButton.h"

#include "core/DateFormat.h"
#include "core/NamedWidget.h"
#include "core/PeriodShortcuts.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>

PeriodButton::PeriodButton(QDateEdit* from, QDateEdit* to, const QString& menuName, QWidget* parent)
    : QToolButton(parent), m_menu(new QMenu(this))
{
    setText(QStringLiteral("기간"));
    m_menu->setObjectName(menuName);
    for (const period::Shortcut shortcut : period::All) {
        QAction* action = m_menu->addAction(period::Caption(shortcut));
        connect(action, &QAction::triggered, this, [from, to, shortcut] {
            // The whole range is computed before either box changes, because the to box is also an
            // input. The boxes are captured as plain pointers, so they must live as long as the
            // menu can be used.
            const period::Range range = period::Apply(shortcut, to->date(), QDate::currentDate());
            from->setDate(range.from);
            to->setDate(range.to);
        });
    }
    setMenu(m_menu);
    // The whole button opens the menu, as the store product's does.
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

QSize PeriodButton::sizeHint() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    QSize size = QToolButton::sizeHint();
    size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return size;
}

QDateEdit* MakePeriodDateBox(QWidget* parent, const char* name)
{
    auto* box = named<QDateEdit>(parent, name);
    box->setDisplayFormat(QString::fromLatin1(date_format::Date));
    box->setCalendarPopup(true);
    box->setDate(QDate::currentDate());
    return box;
}

void AddPeriodRow(QBoxLayout* layout, QDateEdit* from, QDateEdit* to, PeriodButton* button)
{
    layout->addWidget(from);
    // Each label shares the parent of the date box it follows.
    layout->addWidget(new QLabel(QStringLiteral("부터"), from->parentWidget()));
    layout->addWidget(to);
    layout->addWidget(new QLabel(QStringLiteral("까지"), to->parentWidget()));
    layout->addWidget(button);
}
