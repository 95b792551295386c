#include "StatusMenuFixture.h"

#include "phonebook/StatusMenuRoom.h"
#include "phonebook/StatusMenuTags.h"
#include "support/CurrentLocationScope.h"
#include "support/GeneratedBook.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The routes that show the tray menu, as each was seen in its real panel.
enum class Panel {
    Gnome,   // GNOME Shell's AppIndicator extension: no submenu inside a submenu, a whole read at each change
    Mate,    // MATE's notification area: submenus beside, a whole read at each change
    Nesting, // KDE Plasma, LXQt, Xfce: submenus beside, each read as it opens
    X11,     // an X11 tray: Telvanta's own Qt menu
};

const char* NameOf(Panel panel)
{
    switch (panel) {
    case Panel::Gnome:
        return "GNOME";
    case Panel::Mate:
        return "MATE";
    case Panel::Nesting:
        return "Plasma, LXQt, Xfce";
    case Panel::X11:
        return "X11 tray";
    }
    return "";
}

// The session's desktop and the screen the room is measured on, while it lives.
class DesktopScope {
public:
    DesktopScope(const QByteArray& desktop, std::optional<StatusMenuRoom::ScreenHeights> screen)
        : m_saved(qgetenv("XDG_CURRENT_DESKTOP"))
    {
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        StatusMenuRoom::UseScreen(screen);
    }
    ~DesktopScope()
    {
        qputenv("XDG_CURRENT_DESKTOP", m_saved);
        StatusMenuRoom::UseScreen(std::nullopt);
    }
    DesktopScope(const DesktopScope&) = delete;
    DesktopScope& operator=(const DesktopScope&) = delete;

private:
    QByteArray m_saved;
};

// The rows the stand-in panels lay a menu out in: GNOME Shell 43.9's (36 px an item, 18 px a
// separator, a top bar of 32 px and margins of 26 px, a submenu opening inside the top menu in
// what its items leave, at least four items), and for the panels that open a submenu beside the one above, the tallest
// rows seen among them (KDE Plasma's were 26 px), with a frame of 16 px.
constexpr int GnomeItem = 36, GnomeSeparator = 18, GnomeTopBar = 32, GnomeMargins = 26, GnomeSubmenuView = 4 * GnomeItem;
constexpr int PanelItem = 28, PanelSeparator = 14, PanelFrame = 16;

// What the panel shows of the whole menu, every submenu opened as the panel opens it.
struct Walk {
    Panel panel = Panel::Nesting;
    StatusMenuRoom::ScreenHeights screen;
    int deepest = 0;
    QStringList tooTall;   // taller than the screen gives a menu there
    QStringList nested;    // a submenu inside a submenu, on GNOME
    QStringList empty;     // a submenu that shows nothing
    qsizetype items = 0;   // every item of the menu
    qsizetype ahead = 0;   // the items of the top menu's submenus (what GNOME is sent ahead)
    QSet<QString> numbers; // the numbers the items dial
    QSet<qint32> said;     // the groups whose submenu says how many contacts they hold
    bool phoneBookOffered = false;
};

bool FitsTheScreen(const QMenu& menu, const QList<QAction*>& shown, int depth, const Walk& walk)
{
    int height = 0;
    switch (walk.panel) {
    case Panel::Gnome:
        if (depth > 0)
            return shown.size() <= StatusMenuRoom::LargestSubmenu;
        for (const QAction* action : shown)
            height += action->isSeparator() ? GnomeSeparator : GnomeItem;
        return height <= std::min(walk.screen.available, walk.screen.full - GnomeTopBar) - GnomeMargins - GnomeSubmenuView;
    case Panel::Mate:
    case Panel::Nesting:
        for (const QAction* action : shown)
            height += action->isSeparator() ? PanelSeparator : PanelItem;
        return height + PanelFrame <= walk.screen.available;
    case Panel::X11: {
        // Qt lays a menu taller than the screen out in columns.
        for (QAction* action : shown) {
            if (menu.actionGeometry(action).x() != menu.actionGeometry(shown.first()).x())
                return false;
        }
        return menu.sizeHint().height() <= walk.screen.available;
    }
    }
    return false;
}

void Look(QMenu& menu, int depth, const QString& path, Walk& walk)
{
    const QList<QAction*> shown = StatusMenuWorld::Shown(menu);
    walk.deepest = std::max(walk.deepest, depth);
    walk.items += shown.size();
    if (depth == 1)
        walk.ahead += shown.size();
    if (depth > 0 && shown.isEmpty())
        walk.empty << path;
    if (!FitsTheScreen(menu, shown, depth, walk))
        walk.tooTall << QStringLiteral("%1 (%2 items)").arg(path).arg(shown.size());
    for (QAction* action : shown) {
        auto* item = qobject_cast<MyCocoaMenuItemMBS*>(action);
        if (!item)
            continue;
        if (!item->PhoneNumber.isEmpty())
            walk.numbers.insert(item->PhoneNumber);
        if (item->tag() == StatusMenuTag::ShowGroup && item->text().endsWith(QLatin1String(" contacts")))
            walk.said.insert(item->Group);
        if (item->tag() == StatusMenuTag::ShowGroup && item->text() == QLatin1String("Show in Phone Book"))
            walk.phoneBookOffered = true;
        if (QMenu* submenu = item->menu()) {
            if (walk.panel == Panel::Gnome && depth >= 1)
                walk.nested << path + " > " + item->text();
            emit submenu->aboutToShow();
            Look(*submenu, depth + 1, path + " > " + item->text(), walk);
        }
    }
}

// groups groups of two cards each, "Group 000" on; card i dials 555-<i>.
QByteArray ManyGroups(int groups)
{
    QByteArray cards;
    for (int i = 0; i < 2 * groups; ++i) {
        cards += QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nUID:m%1\nN:Member%1;P;;;\nCATEGORIES:Group %2\n"
                                "TEL;TYPE=CELL:555-%1\nEND:VCARD\n")
                     .arg(i)
                     .arg(i / 2, 3, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    return cards;
}

constexpr StatusMenuRoom::ScreenHeights Tall{868, 900};  // 1440x900 below a panel of 32 px
constexpr StatusMenuRoom::ScreenHeights Small{568, 600}; // 1024x600, likewise

} // namespace

// Every route shows every submenu within the room its screen gives it, each card within a few
// levels (or, where a panel reads the whole menu at each change, its group offering the Phone
// Book), and what a panel reads is bounded where it reads the whole menu: GNOME's top menu's
// submenus together no more than 300 items, and none more than 200 ("More Groups" too), MATE's
// whole menu no more than 2,000. A group that fits what is left lists its contacts, "All" first,
// on a small screen too.
TEST(StatusMenuShapes, EverySubmenuFitsTheScreenAndEveryCardIsReached)
{
    const struct Case {
        Panel panel;
        const char* what;
        QByteArray cards;
        int count; // cards, numbered 0 on
        bool groups, alpha, noDock;
        StatusMenuRoom::ScreenHeights screen;
        bool allListed;    // "All" lists its contacts
        bool groupsListed; // every group but "All" lists its contacts
    } cases[] = {
        {Panel::Gnome, "10,000 cards", GeneratedBook(10000), 10000, true, true, false, Tall, false, false},
        {Panel::Gnome, "400 groups of 2", ManyGroups(400), 800, true, false, false, Tall, false, true},
        {Panel::Gnome, "small screen, no Dock icon", GeneratedBook(50), 50, true, false, true, Small, true, true},
        {Panel::Gnome, "150 cards by letter", GeneratedBook(150), 150, true, true, false, Tall, true, false},
        {Panel::Mate, "10,000 cards", GeneratedBook(10000), 10000, true, false, false, Tall, false, false},
        {Panel::Mate, "10,000 cards, no groups", GeneratedBook(10000), 10000, false, true, false, Tall, false, false},
        {Panel::Mate, "400 groups of 2", ManyGroups(400), 800, true, false, false, Tall, false, true},
        {Panel::Mate, "1,000 cards", GeneratedBook(1000), 1000, true, false, false, Tall, true, false},
        {Panel::Nesting, "10,000 cards", GeneratedBook(10000), 10000, true, false, false, Tall, true, true},
        {Panel::Nesting, "10,000 cards by letter, no groups", GeneratedBook(10000), 10000, false, true, false, Tall,
         true, true},
        {Panel::Nesting, "400 groups of 2, small screen", ManyGroups(400), 800, true, false, true, Small, true, true},
        {Panel::X11, "10,000 cards", GeneratedBook(10000), 10000, true, false, false, Tall, true, true},
        {Panel::X11, "10,000 cards by letter, small screen", GeneratedBook(10000), 10000, false, true, true, Small,
         true, true},
        {Panel::X11, "400 groups of 2", ManyGroups(400), 800, true, false, false, Tall, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << NameOf(c.panel) << ": " << c.what);
        StatusMenuRoom::ScreenHeights screen = c.screen;
        if (c.panel == Panel::X11) {
            // Qt lays its menu out on the screen there is.
            const QRect real = QGuiApplication::primaryScreen()->availableGeometry();
            screen.available = std::min(screen.available, real.height());
        }
        DesktopScope desktop(c.panel == Panel::Mate ? "MATE" : c.panel == Panel::Gnome ? "GNOME" : "KDE", screen);
        CurrentLocationScope scope;
        scope.location().MenuShowGroups = c.groups;
        scope.location().AlphaMenu = c.alpha;
        scope.location().DoNotShowInDock = c.noDock;
        StatusMenuWorld world(c.cards);
        world.item->panelShowsMenu = c.panel != Panel::X11;
        world.item->panelShowsNestedSubmenus = c.panel != Panel::Gnome;
        Globals::RefreshStatusMenu(c.noDock);

        Walk walk;
        walk.panel = c.panel;
        walk.screen = screen;
        Look(*world.Menu(), 0, {}, walk);
        EXPECT_EQ(walk.tooTall, QStringList());
        EXPECT_EQ(walk.nested, QStringList());
        EXPECT_EQ(walk.empty, QStringList());
        // The top menu, a group, runs of runs, a run, a card's numbers.
        EXPECT_LE(walk.deepest, 5);
        if (c.panel == Panel::Gnome)
            EXPECT_LE(walk.ahead, StatusMenuRoom::LargestMenu);
        if (c.panel == Panel::Mate)
            EXPECT_LE(walk.items, StatusMenuRoom::LargestWholeRead);
        EXPECT_EQ(!walk.said.contains(0), c.allListed);
        if (c.groupsListed)
            EXPECT_TRUE((walk.said - QSet<qint32>{0}).isEmpty()) << walk.said.size() << " groups say their count";
        const bool everyCardOffered = walk.said.contains(0) && walk.phoneBookOffered;
        int missing = 0;
        for (int i = 0; i < c.count; ++i) {
            if (!everyCardOffered && !walk.numbers.contains(QStringLiteral("555-%1").arg(i)))
                ++missing;
        }
        EXPECT_EQ(missing, 0) << "cards neither listed nor offered in the Phone Book";
    }
}

// A group none of whose cards has a number says so, greyed, on every route: an empty submenu is
// a bare placeholder in most panels, and in MATE's a "Show Items" that brings nothing.
TEST(StatusMenuShapes, AGroupWithNothingToDialSaysSo)
{
    const QByteArray cards = "BEGIN:VCARD\nVERSION:3.0\nUID:a\nN:Able;Ann;;;\nTEL;TYPE=CELL:555-0001\nEND:VCARD\n"
                             "BEGIN:VCARD\nVERSION:3.0\nUID:b\nN:Bare;Bob;;;\nCATEGORIES:Friends\nEND:VCARD\n";
    for (const Panel panel : {Panel::Gnome, Panel::Mate, Panel::Nesting, Panel::X11}) {
        SCOPED_TRACE(NameOf(panel));
        DesktopScope desktop(panel == Panel::Mate ? "MATE" : panel == Panel::Gnome ? "GNOME" : "KDE", Tall);
        CurrentLocationScope scope;
        StatusMenuWorld world(cards);
        world.item->panelShowsMenu = panel != Panel::X11;
        world.item->panelShowsNestedSubmenus = panel != Panel::Gnome;
        Globals::RefreshStatusMenu(false);
        QAction* friends = world.Find({"Friends"});
        ASSERT_NE(friends, nullptr);
        ASSERT_NE(friends->menu(), nullptr);
        const QList<QAction*> shown = StatusMenuWorld::Shown(*friends->menu());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first()->text(), "No Contacts");
        EXPECT_FALSE(shown.first()->isEnabled());
    }
}
