#include "core/FocusColour.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

// Swaps the base colour of the box and of its inner editor (date and combo boxes have one) on
// focus changes; the palette is restored on leaving, so a skin set later still shows unfocused.
class FocusColourFilter : public QObject
{
public:
    FocusColourFilter(QWidget* box, const QColor& colour) : QObject(box), m_box(box), m_colour(colour) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            apply(m_colour);
        else if (event->type() == QEvent::FocusOut)
            apply(m_normal);
        return QObject::eventFilter(watched, event);
    }

private:
    void apply(const QColor& colour)
    {
        if (!colour.isValid()) {
            m_box->setPalette(QPalette());
            return;
        }
        if (!m_normal.isValid())
            m_normal = m_box->palette().color(QPalette::Base);
        QPalette p = m_box->palette();
        p.setColor(QPalette::Base, colour);
        m_box->setPalette(p);
    }

    QWidget* m_box;
    QColor m_colour;
    QColor m_normal;
};

} // namespace

void SetFocusColour(QWidget* box, const QColor& colour)
{
    if (!box)
        return;
    box->installEventFilter(new FocusColourFilter(box, colour));
}
