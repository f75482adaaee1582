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
    // Installed on the window alone: a key event reaches it only when the control with the focus has passed
    // it on.
    bool eventFilter(QObject* window, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape && !key->matches(QKeySequence::Close))
            return false;
        static_cast<QWidget*>(window)->close();
        return true;
    }
};

} // namespace

void CloseKeys::install(QWidget* window)
{
    window->installEventFilter(new CloseOnKeys(window));
}
