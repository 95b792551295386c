#pragma once

#include <QtGlobal>
#include <optional>

class QMenu;

// The room the screen gives the status menu on the route that shows it, and what the panel
// reading it pays for: no submenu may be taller than the screen, since no panel's menu scrolls
// or wraps one that is (KDE Plasma's and Qt's own run off the screen or into columns).
// - GNOME Shell's top menu, capped at the height of the screen its panel stands on, never
//   scrolls (what lies below the cap cannot be reached), and a submenu opens inside it, in
//   what height the top menu's items leave under that cap, where it scrolls; a submenu inside
//   that one gets no room at all.
// - Every other panel (KDE Plasma, Xfce, LXQt, MATE) and Qt's own menu on an X11 tray open
//   each submenu beside the one above, as tall as its items: it holds what rows fit the
//   screen's available height.
// Heights are those each panel lays its menu items out with.
class StatusMenuRoom {
public:
    // The most items one submenu holds on GNOME, as the shell counts them (every item it makes:
    // headings and each of a card's numbers too), and the most all the top menu's submenus
    // hold together. The shell lays a submenu out for what it holds as it opens: one opened on
    // the placeholder that stands for its items until they are sent runs off the screen once
    // they come. The tray's menu sends a submenu's items ahead only up to these bounds (the
    // costs of its panels, see ExportedMenu and README.md), so every submenu stays within them.
    static constexpr qint32 LargestSubmenu = 200;
    static constexpr qint32 LargestMenu = 300;
    // The most items the whole menu holds for a panel that reads all of it again at every
    // change and never asks a submenu to fill (MATE's): its notification area spent 0.2 to
    // 0.5 ms of CPU time on each item it read, so a read of these costs it about a second.
    static constexpr qsizetype LargestWholeRead = 2000;

    // The screen's heights, in px: what the desktop leaves for windows, and the whole.
    struct ScreenHeights {
        qint32 available = 0;
        qint32 full = 0;
    };

    // How many items the submenus may still hold beyond those of the submenus in top, on GNOME.
    static qsizetype ItemsLeft(const QMenu& top);
    // The items menu holds, its submenus' (and theirs) included.
    static qsizetype ItemsIn(const QMenu& menu);

    // Whether the status item's panel gives a submenu inside another room to show its items;
    // where it gives it none (GNOME's), the bounds here hold.
    static bool PanelShowsNestedSubmenus();
    // Whether the panel reads the whole menu at every change and never asks a submenu to fill
    // (MATE's notification area: XDG_CURRENT_DESKTOP names MATE and its panel shows the menu).
    static bool PanelReadsWholeMenu();

    // The room of the screen the panel stands on (the primary one), on the route the menu
    // takes now.
    static StatusMenuRoom OfScreen();
    // Stands in a screen of these heights for OfScreen, or the real one again for none.
    static void UseScreen(std::optional<ScreenHeights> heights);

    // The room on GNOME of a screen of heights.
    static StatusMenuRoom OfGnome(ScreenHeights heights);
    // The room where each submenu opens beside the one above, rows of itemHeight px and
    // separators of separatorHeight.
    static StatusMenuRoom Beside(ScreenHeights heights, qint32 itemHeight, qint32 separatorHeight);

    // How many more items fit in the top menu below what it holds now (on GNOME leaving room
    // for a submenu to open under them); at least 1.
    qint32 RowsLeft(const QMenu& top) const;
    // How many items a submenu shows at once: on GNOME the most it may hold, as it scrolls
    // there; elsewhere what fits the screen's height, at least MinimumRows.
    qint32 SubmenuRows() const;

    static constexpr qint32 MinimumRows = 8;

private:
    StatusMenuRoom(qint32 height, qint32 itemHeight, qint32 separatorHeight, bool inside);

    qint32 m_height;
    qint32 m_itemHeight;
    qint32 m_separatorHeight;
    bool m_inside; // a submenu opens inside the top menu (GNOME's)
};
