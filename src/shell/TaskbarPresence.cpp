#include "shell/TaskbarPresence.h"

#include <QEvent>
#include <QWidget>

bool TaskbarPresence::eventFilter(QObject* watched, QEvent* event)
{
    // A widget is polished once, before its first show and before its native window
    // exists, so the change of kind costs nothing visible.
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    }
    return QObject::eventFilter(watched, event);
}
