#include "toolkit/EscapeKey.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Watches the window itself: a key that a control of the window does not take is handed on
// to the window, and the window's filters see it there before the window does.
class EscapeFilter : public QObject {
public:
    EscapeFilter(QWidget& window, std::function<void()> action)
        : QObject(&window), action(std::move(action))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        action();
        return true;
    }

private:
    std::function<void()> action;
};

} // namespace

void EscapeKey::Runs(QWidget& window, std::function<void()> action)
{
    new EscapeFilter(window, std::move(action));
}
