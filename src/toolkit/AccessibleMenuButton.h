#pragma once

#include <QAccessibleWidget>

class QMenu;
class QToolButton;

// A tool button that only pops up the menu of its action (a toolbar's drop-down): Qt
// offers such a button no action at all, so assistive technology could not open it. Here
// it is a menu button named by its caption whose action shows the menu.
class AccessibleMenuButton : public QAccessibleWidget {
public:
    // An interface for an instant pop-up tool button; null for any other object, which
    // Qt then describes itself.
    static QAccessibleInterface* Make(QObject* object);

    explicit AccessibleMenuButton(QToolButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    QToolButton* Button() const;
    QMenu* Menu() const;
};
