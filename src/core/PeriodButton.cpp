#include "core/PeriodButton.h"

#include "core/PeriodShortcuts.h"

#include <QDateEdit>
#include <QMenu>

PeriodButton::PeriodButton(QDateEdit* from, QDateEdit* to, const QString& menuName, QWidget* parent)
    : QToolButton(parent), m_menu(new QMenu(this))
{
    setText(QStringLiteral("기간"));
    m_menu->setObjectName(menuName);
    for (const period::Shortcut shortcut : period::All) {
        QAction* action = m_menu->addAction(period::Caption(shortcut));
        connect(action, &QAction::triggered, this, [from, to, shortcut] {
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
