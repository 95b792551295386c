#include "shell/MenuEnablingPasses.h"

#include "shell/Menu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool IsWindow(const QObject* watched)
{
    return watched->isWidgetType() && static_cast<const QWidget*>(watched)->isWindow();
}

} // namespace

MenuEnablingPasses::MenuEnablingPasses(Menu& bar)
    : QObject(&bar)
    , m_bar(bar)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void MenuEnablingPasses::Install(Menu& bar)
{
    if (!bar.findChild<MenuEnablingPasses*>(QString(), Qt::FindDirectChildrenOnly))
        new MenuEnablingPasses(bar);
}

bool MenuEnablingPasses::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The override query travels from the focus object up through its parents; one
        // pass per key is enough.
        if (watched == QGuiApplication::focusObject()) {
            const auto modifiers = static_cast<QKeyEvent*>(event)->modifiers();
            if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                m_bar.RunEnablingPass();
        }
        break;
    case QEvent::KeyRelease:
        if (watched == QGuiApplication::focusObject()
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
            m_bar.RunEnablingPass();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Sent to every widget of the window; the window itself stands for them all.
        if (IsWindow(watched))
            m_bar.RunEnablingPass();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
