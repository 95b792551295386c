#include "phonebook/StatusMenuRoom.h"

#include "shell/AppGlobals.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>

namespace {

// Measured in GNOME Shell 43.9 with its AppIndicator extension (Adwaita theme, scale 1): the
// top bar, which a screen's work area may or may not leave out, and what the top menu's
// max-height leaves of the rest (742 px of a screen 800 px high); an item's height (with or
// without a picture, a submenu's item too) and a separator's.
constexpr qint32 TopBar = 32;
constexpr qint32 MenuMargins = 26;
constexpr qint32 ItemHeight = 36;
constexpr qint32 SeparatorHeight = 18;

// A submenu opened gets, as its view, only what height the top menu's items leave under
// its max-height: the top menu keeps this much free, six items and more, through which the
// submenu scrolls.
constexpr qint32 SubmenuView = 228;

} // namespace

bool StatusMenuRoom::PanelShowsNestedSubmenus()
{
    return !AppGlobals::ABMenu || AppGlobals::ABMenu->PanelShowsNestedSubmenus();
}

StatusMenuRoom StatusMenuRoom::OfScreen()
{
    // GNOME's panel stands on the primary monitor.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return StatusMenuRoom(0, 0);
    return StatusMenuRoom(screen->availableGeometry().height(), screen->geometry().height());
}

StatusMenuRoom::StatusMenuRoom(qint32 availableHeight, qint32 fullHeight)
    : m_height(std::min(availableHeight, fullHeight - TopBar) - MenuMargins)
{
}

qsizetype StatusMenuRoom::ItemsLeft(const QMenu& top)
{
    qsizetype items = LargestMenu;
    for (const QAction* action : top.actions()) {
        if (const QMenu* submenu = action->menu())
            items -= submenu->actions().size();
    }
    return items;
}

qint32 StatusMenuRoom::RowsLeft(const QMenu& top) const
{
    qint32 used = 0;
    for (const QAction* action : top.actions()) {
        if (action->isVisible())
            used += action->isSeparator() ? SeparatorHeight : ItemHeight;
    }
    const qint32 free = m_height - used - SubmenuView;
    return std::max(1, free / ItemHeight);
}
