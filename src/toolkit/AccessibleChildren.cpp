/*
 * Makes accessible interfaces on first request, one per key, and keeps their ids; Qt's registry
 * holds the objects until the destructor deletes them there.
 */
#include "toolkit/AccessibleChildren.h"

AccessibleChildren::~AccessibleChildren()
{
    for (const QAccessible::Id id : std::as_const(ids))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleChildren::Get(int key,
                                              const std::function<QAccessibleInterface*()>& make)
{
    const auto found = ids.constFind(key);
    if (found != ids.constEnd())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface* made = make();
    ids.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

int AccessibleChildren::IndexIn(const QAccessibleInterface& parent,
                                const QAccessibleInterface* child)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        // Compared by address, so child() must return the same object each time, as Get does for a
        // key.
        if (parent.child(i) == child)
            return i;
    }
    return -1;
}
