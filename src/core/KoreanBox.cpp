/*
 * Hooks an input widget with an event filter that, as its options ask, switches the window to
 * Hangul on a press and selects the whole text on a double-click.
 */
#include "core/KoreanBox.h"

#include "core/FocusColour.h"
#include "core/ImeMode.h"

#include <QEvent>
#include <QLineEdit>

namespace {

class KoreanBoxFilter : public QObject
{
public:
    KoreanBoxFilter(QObject* parent, KoreanBoxOptions options) : QObject(parent), m_options(options) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QWidget*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::MouseButtonPress && m_options.hangulOnClick) {
            SetImeMode(box->window(), true);
        } else if (event->type() == QEvent::MouseButtonDblClick && m_options.selectAllOnDoubleClick) {
            // The box's own double-click (select a word) runs first, then ours, as the store product
            // orders them.
            static_cast<QObject*>(box)->event(event);
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->selectAll();
            // The box has already had this event through the direct call, so it is consumed here;
            // passing it on would run the word selection again over the full one.
            return true;
        }
        return false;
    }

private:
    KoreanBoxOptions m_options;
};

} // namespace

void MakeKoreanBox(QWidget* box, KoreanBoxOptions options)
{
    if (!box)
        return;
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new KoreanBoxFilter(box, options));
    if (options.focusColour)
        SetFocusColour(box);
}
