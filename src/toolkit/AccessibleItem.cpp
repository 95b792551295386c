/*
 * Answers the queries the items share: text, rectangle and state ask isValid() first, so a
 * subclass's hooks run only while the widget lives and its part exists; otherwise the answer is
 * empty or marked invalid.
 */
#include "toolkit/AccessibleItem.h"

QWindow* AccessibleItem::window() const
{
    return widget ? widget->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleItem::parent() const
{
    return QAccessible::queryAccessibleInterface(widget.data());
}

QString AccessibleItem::text(QAccessible::Text t) const
{
    return isValid() ? ItemText(t) : QString();
}

QRect AccessibleItem::rect() const
{
    if (!isValid())
        return {};
    const QRect item = ItemRect();
    return QRect(widget->mapToGlobal(item.topLeft()), item.size());
}

QAccessible::State AccessibleItem::state() const
{
    if (isValid())
        return ItemState();
    QAccessible::State s;
    s.invalid = true;
    return s;
}
