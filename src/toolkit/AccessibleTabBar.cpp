/*
 * Exposes a QTabBar as a list whose children are AccessibleTab objects, one for each index, made
 * by child() on demand and kept in tabs. Lookups by focus and by screen position also end in
 * child(), so they yield the same object as a lookup by index. A tab stores only the bar and its
 * index, and reads title, rectangle and state from the bar each time.
 */
#include "toolkit/AccessibleTabBar.h"

#include "toolkit/AccessibleItem.h"

#include <QTabBar>

namespace {

class AccessibleTab : public AccessibleItem, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index) : AccessibleItem(bar), index(index) {}

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part lies at another address than the
        // object's start, and the caller gets a bare void*.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() && Bar()->isTabEnabled(index) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && Bar()->isTabEnabled(index))
            Bar()->setCurrentIndex(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(Widget()); }

    // An item stands for a position, not for a particular tab: index 2 exists with three tabs and
    // turns invalid with two. Negative indexes are stopped in child().
    bool Exists() const override { return index < Bar()->count(); }
    QString ItemText(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Bar()->tabText(index).remove(QLatin1Char('&'));
        if (t == QAccessible::Description)
            return Bar()->tabToolTip(index);
        return {};
    }
    QRect ItemRect() const override { return Bar()->tabRect(index); }
    QAccessible::State ItemState() const override
    {
        QAccessible::State s;
        const bool current = Bar()->currentIndex() == index;
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        // The bar holds the keyboard focus for its tabs, so only the current one can report it.
        s.focused = current && Bar()->hasFocus();
        s.disabled = !Bar()->isTabEnabled(index);
        s.invisible = !Bar()->isVisible() || !Bar()->isTabVisible(index);
        return s;
    }

    int index;
};

} // namespace

AccessibleTabBar::AccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

QTabBar* AccessibleTabBar::Bar() const { return static_cast<QTabBar*>(widget()); }

int AccessibleTabBar::childCount() const { return Bar()->count(); }

QAccessibleInterface* AccessibleTabBar::child(int index) const
{
    if (index < 0 || index >= Bar()->count())
        return nullptr;
    QTabBar* bar = Bar();
    return tabs.Get(index, [bar, index] { return new AccessibleTab(bar, index); });
}

int AccessibleTabBar::indexOfChild(const QAccessibleInterface* child) const
{
    return AccessibleChildren::IndexIn(*this, child);
}

QAccessibleInterface* AccessibleTabBar::focusChild() const
{
    // With no current tab the index is -1, which child() turns into null.
    return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
}

QAccessibleInterface* AccessibleTabBar::childAt(int x, int y) const
{
    // Screen coordinates come in, while tabAt() expects the bar's own and gives -1 where no tab
    // lies.
    const QPoint at = Bar()->mapFromGlobal(QPoint(x, y));
    const int index = Bar()->tabAt(at);
    return index >= 0 ? child(index) : nullptr;
}
