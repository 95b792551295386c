/*
 * Describes an instant pop-up tool button by reading it anew on each query, so caption, menu and
 * enabled state are current. Menu() decides what the button can do: without a menu state() sets no
 * popup flag, actionNames() is empty and doAction() does nothing.
 */
#include "toolkit/AccessibleMenuButton.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

QAccessibleInterface* AccessibleMenuButton::Make(QObject* object)
{
    auto* button = qobject_cast<QToolButton*>(object);
    // The mode is checked only here, so a button switched to InstantPopup later needs its
    // interface made again.
    if (!button || button->popupMode() != QToolButton::InstantPopup)
        return nullptr;
    return new AccessibleMenuButton(button);
}

AccessibleMenuButton::AccessibleMenuButton(QToolButton* button)
    : QAccessibleWidget(button, QAccessible::ButtonMenu)
{
}

QToolButton* AccessibleMenuButton::Button() const { return static_cast<QToolButton*>(widget()); }

QMenu* AccessibleMenuButton::Menu() const
{
    // The button's own menu wins over one carried by an action.
    if (QMenu* own = Button()->menu())
        return own;
    // A toolbar's button carries its action, whose menu it pops up.
    for (QAction* action : Button()->actions()) {
        if (auto* menu = action->menu<QMenu*>())
            return menu;
    }
    return nullptr;
}

QString AccessibleMenuButton::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && Button()->accessibleName().isEmpty()) {
        // Without an explicit accessible name the caption serves, less its mnemonic mark: "&File"
        // reads as "File".
        QString caption = Button()->text();
        return caption.remove(QLatin1Char('&'));
    }
    if (t == QAccessible::Description && Button()->accessibleDescription().isEmpty())
        return Button()->toolTip();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleMenuButton::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.hasPopup = Menu() != nullptr;
    s.pressed = Button()->isDown();
    return s;
}

QStringList AccessibleMenuButton::actionNames() const
{
    if (!Button()->isEnabled() || !Menu())
        return {};
    return {showMenuAction()};
}

void AccessibleMenuButton::doAction(const QString& name)
{
    QMenu* menu = Menu();
    // Checked again here, since the menu or the enabled state may have changed after actionNames()
    // was asked.
    if (name != showMenuAction() || !Button()->isEnabled() || !menu)
        return;
    // Where a click pops it up: below the button.
    menu->popup(Button()->mapToGlobal(QPoint(0, Button()->height())));
}
