#pragma once

#include <QtGlobal>

class QMenu;

// The room GNOME Shell gives the status menu: its top menu, capped at the height of the
// screen its panel stands on, never scrolls (what lies below the cap cannot be reached), and
// a submenu opens inside it, in what height the top menu's items leave under that cap.
// Heights are those the shell lays its menu items out with.
class StatusMenuRoom {
public:
    // The most items one submenu holds, as the shell counts them (every item it makes:
    // headings and each of a card's numbers too), and the most all the top menu's submenus
    // hold together. The shell lays a submenu out for what it holds as it opens: one opened on
    // the placeholder that stands for its items until they are sent runs off the screen once
    // they come. The tray's menu sends a submenu's items ahead only up to these bounds (the
    // costs of its panels, see ExportedMenu and README.md), so every submenu stays within them.
    static constexpr qint32 LargestSubmenu = 200;
    static constexpr qint32 LargestMenu = 300;

    // How many items the submenus may still hold beyond those of the submenus in top.
    static qsizetype ItemsLeft(const QMenu& top);

    // Whether the status item's panel gives a submenu inside another room to show its items;
    // where it gives it none (GNOME's), the bounds here hold.
    static bool PanelShowsNestedSubmenus();

    // The room of the screen the panel stands on.
    static StatusMenuRoom OfScreen();

    // availableHeight: the screen's height less what the desktop keeps for itself; fullHeight:
    // the screen's whole height.
    StatusMenuRoom(qint32 availableHeight, qint32 fullHeight);

    // How many more items fit in the top menu below what it holds now, leaving room for a
    // submenu to open under them; at least 1.
    qint32 RowsLeft(const QMenu& top) const;

private:
    qint32 m_height;
};
