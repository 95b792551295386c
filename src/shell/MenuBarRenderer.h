#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

class Menu;
class MenuItem;
class QAction;
class QMenu;
class QMenuBar;

// Shows the shared menu bar in one window's QMenuBar and keeps it in step with the model:
// texts, check marks, enabled states and the items added or closed later. Choosing an
// item hands its name (and Index) to the model's dispatch; opening a menu runs an enabling
// pass first. This platform has no application menu: Quit and Preferences stay in File
// and Edit, and the items meant for the application menu's top (About, the home page and
// their separators) stand at the top of Help, and the help book's own entry (F1) at its
// end. Owned by the QMenuBar it fills.
class MenuBarRenderer : public QObject {
    Q_OBJECT
public:
    MenuBarRenderer(Menu& bar, QMenuBar* menuBar);

private:
    void Place(MenuItem* item);
    void Unplace(MenuItem* item);
    void Watch(MenuItem* item);
    void Sync(const MenuItem* item);
    void Trigger(MenuItem* item);
    QMenu* HostOf(const MenuItem* item) const;
    QAction* ActionBefore(const MenuItem* item, const QMenu* host) const;
    QMenu* NewMenu(MenuItem* item, QWidget* parent);
    void AddHelpBookEntry();

    Menu& m_bar;
    QMenu* m_helpMenu = nullptr;
    QHash<const MenuItem*, QAction*> m_actions;
    QHash<const MenuItem*, QMenu*> m_menus;
    QSet<const QAction*> m_applicationMenuActions;
};
