#include "shell/MenuShortcutPass.h"

#include "shell/Menu.h"

#include <QGuiApplication>
#include <QKeyEvent>

MenuShortcutPass::MenuShortcutPass(Menu& bar)
    : QObject(&bar)
    , m_bar(bar)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void MenuShortcutPass::Install(Menu& bar)
{
    if (!bar.findChild<MenuShortcutPass*>(QString(), Qt::FindDirectChildrenOnly))
        new MenuShortcutPass(bar);
}

bool MenuShortcutPass::eventFilter(QObject* watched, QEvent* event)
{
    // The override query travels from the focus object up through its parents; one pass
    // per key is enough.
    if (event->type() == QEvent::ShortcutOverride && watched == QGuiApplication::focusObject()) {
        const auto modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            m_bar.RunEnablingPass();
    }
    return QObject::eventFilter(watched, event);
}
