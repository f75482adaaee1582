#include "CloseKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace
{

class CloseOnKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    // Key events reach the window's filter only when the control with the focus has passed them on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape && !key->matches(QKeySequence::Close))
            return false;
        auto* window = qobject_cast<QWidget*>(parent());
        if (!window || (watched != window && static_cast<QWidget*>(watched)->window() != window))
            return false;
        window->close();
        return true;
    }
};

} // namespace

void CloseKeys::install(QWidget* window)
{
    window->installEventFilter(new CloseOnKeys(window));
}
