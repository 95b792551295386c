#pragma once

#include <QAction>
#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>

class QMenu;

// A menu as the tray's D-Bus menu hands it to the desktop's panel: a copy of the menu and
// its submenus, kept in step with them as items come, change and go, whose item texts are
// written for that route (DBusMenuText). The menu itself keeps its texts for the screen,
// where it still shows when the icon is clicked. Choosing an item of the copy chooses the
// menu's own item; a submenu of the copy about to show or hide tells its menu, which may
// fill itself then.
//
// Panels ask for the whole menu after every change. So a submenu the user closed stands in
// the copy as an empty one until it is about to show again, when its copy is put back:
// a closed submenu of thousands of contacts is not sent at every look. The copy keeps its
// items meanwhile, each under the number by which the panel knows it: the tray numbers
// items with 16 bits, so items made anew at every opening would soon take numbers that
// others still hold, and a click could reach the wrong item.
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
    void Closed(QMenu* source, QMenu* copy);
    void Reopened(QMenu* source, QMenu* copy);
    QMenu* Shown(QMenu* copy) const;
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
    // The empty submenu that stands in for each copy of a submenu once it was closed, and the
    // copies it stands in for now.
    QHash<const QMenu*, QMenu*> m_standIns;
    QSet<const QMenu*> m_closed;
    // Put in and taken out again, so the panel reads the menu again.
    QAction m_nudge;
};
