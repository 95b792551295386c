#pragma once

#include "toolkit/AccessibleChildren.h"

#include <QAccessibleWidget>

class QTabBar;

// A tab bar as a list of page tabs, each with its title, a press action that shows its
// page and, for the page shown, the selected state that tells a screen reader which page
// is open.
class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QTabBar* Bar() const;

    mutable AccessibleChildren tabs;
};
