#include "platform/ExportedMenu.h"

#include "platform/DBusMenuText.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>

ExportedMenu::ExportedMenu() : m_copy(std::make_unique<QMenu>()) {}

ExportedMenu::~ExportedMenu() { Release(); }

void ExportedMenu::SetSource(QMenu* menu)
{
    Release();
    if (menu)
        Follow(menu, m_copy.get());
}

void ExportedMenu::Follow(QMenu* source, QMenu* copy)
{
    m_menus.insert(source, copy);
    source->installEventFilter(this);
    connect(source, &QObject::destroyed, this, &ExportedMenu::Forget);
    // The panel asks before it shows a menu; the menu may fill itself then.
    connect(copy, &QMenu::aboutToShow, source, [source] { emit source->aboutToShow(); });
    connect(copy, &QMenu::aboutToHide, source, [source] { emit source->aboutToHide(); });
    const QList<QAction*> actions = source->actions();
    for (QAction* action : actions)
        copy->addAction(CopyOfAction(action, copy));
}

void ExportedMenu::Forget(QObject* source)
{
    if (QMenu* copy = m_menus.take(source); copy && copy != m_copy.get())
        copy->deleteLater();
    if (QAction* copy = m_actions.take(source))
        Drop(copy);
}

void ExportedMenu::Release()
{
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        QObject* source = it.key();
        source->removeEventFilter(this);
        disconnect(source, nullptr, this, nullptr);
        disconnect(it.value(), nullptr, source, nullptr);
        if (it.value() != m_copy.get())
            it.value()->deleteLater();
    }
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        disconnect(it.key(), nullptr, this, nullptr);
        Drop(it.value());
    }
    m_menus.clear();
    m_actions.clear();
}

QMenu* ExportedMenu::CopyOfMenu(QMenu* source)
{
    if (QMenu* known = m_menus.value(source))
        return known;
    auto* copy = new QMenu(m_copy.get());
    Follow(source, copy);
    return copy;
}

QAction* ExportedMenu::CopyOfAction(QAction* source, QMenu* into)
{
    if (QAction* known = m_actions.value(source))
        return known;
    auto* copy = new QAction(into);
    m_actions.insert(source, copy);
    connect(source, &QObject::destroyed, this, &ExportedMenu::Forget);
    connect(copy, &QAction::triggered, source, [source] { source->trigger(); });
    Update(*source, *copy);
    return copy;
}

void ExportedMenu::Update(const QAction& source, QAction& copy)
{
    copy.setSeparator(source.isSeparator());
    copy.setText(DBusMenuText::FromMenuText(source.text()));
    copy.setIcon(source.icon());
    copy.setShortcut(source.shortcut());
    // A hidden item reads as disabled; its copy keeps the state the panel was shown, so
    // that a click the panel sends from a layout read before the item was hidden still
    // reaches the item.
    if (source.isVisible())
        copy.setEnabled(source.isEnabled());
    copy.setVisible(source.isVisible());
    copy.setCheckable(source.isCheckable());
    copy.setChecked(source.isChecked());
    QMenu* submenu = source.menu();
    copy.setMenu(submenu ? CopyOfMenu(submenu) : nullptr);
}

void ExportedMenu::Drop(QAction* copy)
{
    // Out of the copy at once, so the panel is never offered an item whose own is gone; the
    // item may be the one whose choice led here.
    const QList<QObject*> holders = copy->associatedObjects();
    for (QObject* holder : holders) {
        if (auto* widget = qobject_cast<QWidget*>(holder))
            widget->removeAction(copy);
    }
    copy->deleteLater();
}

bool ExportedMenu::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ActionAdded && type != QEvent::ActionRemoved && type != QEvent::ActionChanged)
        return QObject::eventFilter(watched, event);
    QMenu* copy = m_menus.value(watched);
    if (!copy)
        return QObject::eventFilter(watched, event);
    const auto* change = static_cast<const QActionEvent*>(event);
    QAction* source = change->action();
    if (type == QEvent::ActionAdded) {
        QAction* before = change->before() ? m_actions.value(change->before()) : nullptr;
        copy->insertAction(before, CopyOfAction(source, copy));
    } else if (QAction* known = m_actions.value(source)) {
        if (type == QEvent::ActionRemoved)
            copy->removeAction(known);
        else
            Update(*source, *known);
    }
    return QObject::eventFilter(watched, event);
}
