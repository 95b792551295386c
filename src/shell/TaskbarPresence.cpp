#include "shell/TaskbarPresence.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

bool TaskbarPresence::eventFilter(QObject* watched, QEvent* event)
{
    // A window is polished once: before its first show, or in it, after its native window
    // was made and before that is mapped; so the change of kind costs nothing visible. The
    // change goes to the widget and its native window as they stand: setWindowFlags would
    // make the native window anew in the middle of the show and leave the widget counted
    // as not created, so that no hide or close could take it off the screen again (and
    // closing all windows at the quit would try it forever). A window that bypasses the
    // window manager (the tray icon's) has no taskbar entry and keeps its kind.
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        const Qt::WindowFlags flags = widget->windowFlags();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)
            && !flags.testFlag(Qt::BypassWindowManagerHint)) {
            const Qt::WindowFlags tool = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
            widget->overrideWindowFlags(tool);
            if (QWindow* window = widget->windowHandle())
                window->setFlags(tool);
        }
    }
    return QObject::eventFilter(watched, event);
}
