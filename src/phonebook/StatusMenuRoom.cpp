#include "phonebook/StatusMenuRoom.h"

#include "shell/AppGlobals.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

namespace {

// Measured in GNOME Shell 43.9 with its AppIndicator extension (Adwaita theme, scale 1): the
// top bar, which a screen's work area may or may not leave out, and what the top menu's
// max-height leaves of the rest (742 px of a screen 800 px high); an item's height (with or
// without a picture, a submenu's item too) and a separator's.
constexpr qint32 GnomeTopBar = 32;
constexpr qint32 GnomeMenuMargins = 26;
constexpr qint32 GnomeItemHeight = 36;
constexpr qint32 GnomeSeparatorHeight = 18;

// A submenu opened gets, as its view, only what height the top menu's items leave under
// its max-height: the top menu keeps this much free, six items and more, through which the
// submenu scrolls.
constexpr qint32 GnomeSubmenuView = 228;

// The rows of the panels that draw the menu themselves beside GNOME's: KDE Plasma 5.27's menu
// showed 356 items with pictures in 9,264 px (26 px each), Xfce's 30 in 758 px (25 px), and
// LXQt's Qt menu 29 px rows, which at 28 px set a run of 30 cards in two columns; the rows are
// taken as the tallest of these and a little more, as they vary with the theme. A separator is
// taken as half a row; the menu's frame as what is left beside.
constexpr qint32 PanelItemHeight = 30;
constexpr qint32 PanelSeparatorHeight = 15;
constexpr qint32 MenuFrame = 16;

std::optional<StatusMenuRoom::ScreenHeights>& ScreenInUse()
{
    static std::optional<StatusMenuRoom::ScreenHeights> heights;
    return heights;
}

// The heights of a row and of a separator in Telvanta's own Qt menu, as the style lays them
// out (an item with a picture, as a contact's is).
struct QtRows {
    qint32 item;
    qint32 separator;
};
QtRows MeasuredQtRows()
{
    static const QtRows rows = [] {
        QMenu menu;
        QPixmap picture(16, 16);
        picture.fill(Qt::gray);
        QAction* item = menu.addAction(QIcon(picture), QStringLiteral("Xy Zq"));
        QAction* separator = menu.addSeparator();
        return QtRows{std::max(1, menu.actionGeometry(item).height()),
                      std::max(1, menu.actionGeometry(separator).height())};
    }();
    return rows;
}

bool PanelShowsMenu() { return AppGlobals::ABMenu && AppGlobals::ABMenu->PanelShowsMenu(); }

} // namespace

bool StatusMenuRoom::PanelShowsNestedSubmenus()
{
    return !AppGlobals::ABMenu || AppGlobals::ABMenu->PanelShowsNestedSubmenus();
}

// Read at each build, as the desktop's panel is: the session may be another after a restart.
bool StatusMenuRoom::PanelReadsWholeMenu()
{
    return PanelShowsMenu()
        && qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).contains(QStringLiteral("MATE"), Qt::CaseInsensitive);
}

void StatusMenuRoom::UseScreen(std::optional<ScreenHeights> heights) { ScreenInUse() = heights; }

StatusMenuRoom StatusMenuRoom::OfScreen()
{
    ScreenHeights heights;
    if (ScreenInUse()) {
        heights = *ScreenInUse();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The panels stand on the primary monitor, and so does an X11 tray's menu mostly.
        heights = {screen->availableGeometry().height(), screen->geometry().height()};
    }
    if (!PanelShowsNestedSubmenus())
        return OfGnome(heights);
    const QtRows qt = MeasuredQtRows();
    if (!PanelShowsMenu())
        return Beside(heights, qt.item, qt.separator);
    // LXQt's and MATE's left click show Telvanta's own Qt menu: the same menu fits both.
    return Beside(heights, std::max(PanelItemHeight, qt.item), std::max(PanelSeparatorHeight, qt.separator));
}

StatusMenuRoom StatusMenuRoom::OfGnome(ScreenHeights heights)
{
    return StatusMenuRoom(std::min(heights.available, heights.full - GnomeTopBar) - GnomeMenuMargins,
                          GnomeItemHeight, GnomeSeparatorHeight, true);
}

StatusMenuRoom StatusMenuRoom::Beside(ScreenHeights heights, qint32 itemHeight, qint32 separatorHeight)
{
    return StatusMenuRoom(heights.available - MenuFrame, itemHeight, separatorHeight, false);
}

StatusMenuRoom::StatusMenuRoom(qint32 height, qint32 itemHeight, qint32 separatorHeight, bool inside)
    : m_height(height), m_itemHeight(std::max(1, itemHeight)), m_separatorHeight(separatorHeight), m_inside(inside)
{
}

qsizetype StatusMenuRoom::ItemsLeft(const QMenu& top)
{
    qsizetype items = LargestMenu;
    for (const QAction* action : top.actions()) {
        if (const QMenu* submenu = action->menu())
            items -= submenu->actions().size();
    }
    return std::max<qsizetype>(0, items);
}

qsizetype StatusMenuRoom::ItemsIn(const QMenu& menu)
{
    qsizetype items = 0;
    for (const QAction* action : menu.actions()) {
        ++items;
        if (const QMenu* submenu = action->menu())
            items += ItemsIn(*submenu);
    }
    return items;
}

qint32 StatusMenuRoom::RowsLeft(const QMenu& top) const
{
    qint32 used = 0;
    for (const QAction* action : top.actions()) {
        if (action->isVisible())
            used += action->isSeparator() ? m_separatorHeight : m_itemHeight;
    }
    const qint32 free = m_height - used - (m_inside ? GnomeSubmenuView : 0);
    return std::max(1, free / m_itemHeight);
}

qint32 StatusMenuRoom::SubmenuRows() const
{
    if (m_inside)
        return LargestSubmenu;
    return std::max(MinimumRows, m_height / m_itemHeight);
}
