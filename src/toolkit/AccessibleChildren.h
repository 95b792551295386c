#pragma once

#include <QAccessible>
#include <QHash>
#include <functional>

// The accessible interfaces of the parts of a custom-drawn control (the tabs of a bar, the
// days of a calendar), which have no widget of their own: each made when first asked for,
// then kept, so assistive technology sees one object per part for the control's life.
// They go with their owner.
class AccessibleChildren {
public:
    AccessibleChildren() = default;
    AccessibleChildren(const AccessibleChildren&) = delete;
    AccessibleChildren& operator=(const AccessibleChildren&) = delete;
    ~AccessibleChildren();

    QAccessibleInterface* Get(int key, const std::function<QAccessibleInterface*()>& make);

    // Where child stands among the children of parent; -1 when it is none of them.
    static int IndexIn(const QAccessibleInterface& parent, const QAccessibleInterface* child);

private:
    QHash<int, QAccessible::Id> ids;
};
