#pragma once

#include <QHash>
#include <QObject>
#include <memory>

class QAction;
class QMenu;

// A menu as the tray's D-Bus menu hands it to the desktop's panel: a copy of the menu and
// its submenus, kept in step with them as items come, change and go, whose item texts are
// written for that route (DBusMenuText). The menu itself keeps its texts for the screen,
// where it still shows when the icon is clicked. Choosing an item of the copy chooses the
// menu's own item; a submenu of the copy about to show or hide tells its menu, which may
// fill itself then.
class ExportedMenu : public QObject {
    Q_OBJECT
public:
    ExportedMenu();
    ~ExportedMenu() override;

    // The copy's top level, which lives as long as this object: the tray holds on to it.
    QMenu* Copy() const { return m_copy.get(); }
    // Makes the copy follow menu; null leaves it empty.
    void SetSource(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QMenu* source, QMenu* copy);
    void Forget(QObject* source);
    void Release();
    QMenu* CopyOfMenu(QMenu* source);
    QAction* CopyOfAction(QAction* source, QMenu* into);
    void Update(const QAction& source, QAction& copy);
    static void Drop(QAction* copy);

    std::unique_ptr<QMenu> m_copy;
    // Keyed by the followed menus and items, which may be on their way out when they are
    // looked up: only their addresses are used.
    QHash<QObject*, QMenu*> m_menus;
    QHash<QObject*, QAction*> m_actions;
};
