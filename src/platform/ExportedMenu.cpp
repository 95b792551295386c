#include "platform/ExportedMenu.h"

#include "platform/DBusMenuText.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>

ExportedMenu::ExportedMenu() : m_copy(std::make_unique<QMenu>())
{
    m_nudge.setSeparator(true);
    m_nudge.setVisible(false);
}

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
    connect(copy, &QMenu::aboutToHide, source, [this, source, copy] { Closed(source, copy); });
    const QList<QAction*> actions = source->actions();
    for (QAction* action : actions)
        copy->addAction(CopyOfAction(action, copy));
}

void ExportedMenu::Closed(QMenu* source, QMenu* copy)
{
    emit source->aboutToHide();
    QAction* item = m_actions.value(source->menuAction());
    if (copy == m_copy.get() || !item || item->menu() != copy)
        return;
    QMenu*& standIn = m_standIns[copy];
    if (!standIn) {
        standIn = new QMenu(m_copy.get());
        connect(standIn, &QMenu::aboutToShow, source, [this, source, copy] { Reopened(source, copy); });
    }
    m_closed.insert(copy);
    item->setMenu(standIn);
}

void ExportedMenu::Reopened(QMenu* source, QMenu* copy)
{
    QAction* item = m_actions.value(source->menuAction());
    if (!m_closed.remove(copy) || !item || item->menu() != m_standIns.value(copy))
        return;
    item->setMenu(copy);
    emit source->aboutToShow();
    // A panel reads a submenu again when told that it changed; the tray tells that only as
    // items come and go.
    copy->addAction(&m_nudge);
    copy->removeAction(&m_nudge);
}

// The submenu that stands under its item in the copy: an empty one while it is closed.
QMenu* ExportedMenu::Shown(QMenu* copy) const
{
    return m_closed.contains(copy) ? m_standIns.value(copy) : copy;
}

void ExportedMenu::Forget(QObject* source)
{
    if (QMenu* copy = m_menus.take(source); copy && copy != m_copy.get()) {
        m_closed.remove(copy);
        if (QMenu* standIn = m_standIns.take(copy))
            standIn->deleteLater();
        copy->deleteLater();
    }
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
    for (QMenu* standIn : std::as_const(m_standIns))
        standIn->deleteLater();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        disconnect(it.key(), nullptr, this, nullptr);
        Drop(it.value());
    }
    m_menus.clear();
    m_actions.clear();
    m_standIns.clear();
    m_closed.clear();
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
    copy.setMenu(submenu ? Shown(CopyOfMenu(submenu)) : nullptr);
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
