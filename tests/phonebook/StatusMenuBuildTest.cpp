#include "StatusMenuFixture.h"

#include "dialing/RecentCalls.h"
#include "phonebook/StatusMenuRoom.h"
#include "phonebook/StatusMenuTags.h"
#include "platform/numbers/PhoneText.h"
#include "support/CurrentLocationScope.h"
#include "support/GeneratedBook.h"
#include "support/QtPrinters.h"

#include <QLocale>
#include <QPointer>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// One line per item, two blanks deeper per submenu, each submenu opened as a tray host
// opens it: "-" for a separator, else the title
// and the tag; a phone item's tag reads "parent" when it is its contact item's handle, a
// location item's "loc N" with "*" when checked; " off" marks a disabled item.
void Dump(const QMenu& menu, const QString& indent, QStringList& lines,
          const MyCocoaMenuItemMBS* parent = nullptr)
{
    for (QAction* action : StatusMenuWorld::Shown(menu)) {
        if (action->isSeparator()) {
            lines << indent + "-";
            continue;
        }
        QString line = indent + action->text() + " ";
        if (auto* location = qobject_cast<MyLocCocoaMenuItemMBS*>(action)) {
            line += QStringLiteral("loc %1").arg(location->tag()) + (location->isChecked() ? "*" : "");
        } else {
            auto* item = qobject_cast<MyCocoaMenuItemMBS*>(action);
            line += parent && item->tag() == parent->Handle() ? QStringLiteral("parent")
                                                              : QString::number(item->tag());
        }
        if (!action->isEnabled())
            line += " off";
        lines << line;
        if (QMenu* submenu = action->menu()) {
            emit submenu->aboutToShow(); // as a tray host does before it shows a submenu
            Dump(*submenu, indent + "  ", lines, qobject_cast<MyCocoaMenuItemMBS*>(action));
        }
    }
}

QStringList Dump(const QMenu* menu)
{
    QStringList lines;
    if (menu)
        Dump(*menu, QString(), lines);
    return lines;
}

const QStringList RecentsEmpty = {"Recent Calls -100", "  -", "  Clear List -51 off"};

class StatusMenuBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::Locations.at(0)->LocationName = "Home";
        Globals::RecentNumbers.clear();
    }
    void TearDown() override { Globals::RecentNumbers.clear(); }

    Location& location() { return scope.location(); }

    CurrentLocationScope scope;
    StatusMenuWorld world;
};

TEST_F(StatusMenuBuildTest, MenuFollowsTheLocationsOptions)
{
    struct Case {
        const char* what;
        std::function<void(Location&)> set;
        bool withApplicationItem;
        QStringList expected;
    };
    const QStringList commands = {"Phone Book -1", "Dial Clipboard -2", "-", "Hang up -3 off", "-"};
    const QList<Case> cases = {
        {"defaults: groups, each with its contacts in the snapshot's order",
         [](Location&) {}, false,
         commands + RecentsEmpty +
             QStringList{"-", "All -100", "  No Name 0", "  Acme Corp 0", "  Anna de Vries 0",
                         "  John Smith (Acme) -100", "    work parent", "    mobile parent",
                         "Work -100", "  Anna de Vries 0", "  John Smith (Acme) -100",
                         "    work parent", "    mobile parent"}},
        {"letters without groups, last name first, no company",
         [](Location& l) {
             l.MenuShowGroups = false;
             l.AlphaMenu = true;
             l.LastNameFirst = true;
             l.MenuShowCompany = false;
         },
         false,
         commands + RecentsEmpty +
             QStringList{"-", "No Name -100", "  No Name 0", "A -100", "  Acme Corp 0", "D -100",
                         "  de Vries Anna 0", "S -100", "  Smith John -100", "    work parent",
                         "    mobile parent"}},
        {"letters inside groups start again in each group",
         [](Location& l) { l.AlphaMenu = true; }, false,
         commands + RecentsEmpty +
             QStringList{"-", "All -100", "  No Name -100", "    No Name 0", "  A -100",
                         "    Acme Corp 0", "  D -100", "    Anna de Vries 0", "  S -100",
                         "    John Smith (Acme) -100", "      work parent", "      mobile parent",
                         "Work -100", "  D -100", "    Anna de Vries 0", "  S -100",
                         "    John Smith (Acme) -100", "      work parent", "      mobile parent"}},
        {"no commands, no recent calls, a Dock icon: Hang up comes first",
         [](Location& l) {
             l.MenuShowTelvanta = false;
             l.MenuShowDialClip = false;
             l.MenuShowRecent = false;
             l.MenuShowGroups = false;
         },
         false,
         {"Hang up -3 off", "-", "No Name 0", "Acme Corp 0", "Anna de Vries 0",
          "John Smith (Acme) -100", "  work parent", "  mobile parent"}},
        {"no commands, hiding the Dock icon from the next launch: a separator first",
         [](Location& l) {
             l.MenuShowTelvanta = false;
             l.MenuShowDialClip = false;
             l.MenuShowRecent = false;
             l.MenuShowGroups = false;
             l.DoNotShowInDock = true;
         },
         false,
         {"-", "Hang up -3 off", "-", "No Name 0", "Acme Corp 0", "Anna de Vries 0",
          "John Smith (Acme) -100", "  work parent", "  mobile parent"}},
        {"without a Dock icon: the application item with the locations",
         [](Location& l) {
             l.MenuShowRecent = false;
             l.MenuShowGroups = false;
             auto office = std::make_shared<Location>();
             office->LocationName = "Office";
             Preferences::Locations.append(office);
         },
         true,
         {"Telvanta -100", "  About Telvanta… -10", "  -", "  Preferences… -13", "  -",
          "  Location loc -1", "    Home loc 0*", "    Office loc 1", "  -",
          "  Telvanta Setup Assistant… -14", "  Install Address Book Plug-In… -15", "  -",
          "  Show Log… -16", "  -", "  Quit Telvanta -17", "-", "Phone Book -1",
          "Dial Clipboard -2", "-", "Hang up -3 off", "-", "No Name 0", "Acme Corp 0",
          "Anna de Vries 0", "John Smith (Acme) -100", "  work parent", "  mobile parent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::Locations = {std::make_shared<Location>()};
        Preferences::Locations.at(0)->LocationName = "Home";
        c.set(location());
        Globals::RefreshStatusMenu(c.withApplicationItem);
        EXPECT_EQ(Dump(world.Menu()), c.expected);
    }
}

// GNOME Shell gives a submenu inside a scrolled submenu no room: there a card's numbers stand
// as items of their own, titled as their recent calls are, and a letter heads its contacts in
// the group's submenu; straight in the top menu a card keeps its submenu of numbers, and a
// letter its submenu of contacts.
TEST_F(StatusMenuBuildTest, WhereThePanelShowsNoSubmenuInsideAnotherACardsNumbersInASubmenuStandApart)
{
    world.item->panelShowsMenu = true;
    world.item->panelShowsNestedSubmenus = false;
    const QStringList top = {"Phone Book -1", "Dial Clipboard -2", "-", "Hang up -3 off", "-"};
    const struct {
        const char* what;
        std::function<void(Location&)> set;
        QStringList contacts;
    } cases[] = {
        {"in groups", [](Location&) {},
         {"All -100", "  No Name 0", "  Acme Corp 0", "  Anna de Vries 0", "  John Smith (Acme) (work) 0",
          "  John Smith (Acme) (mobile) 0", "Work -100", "  Anna de Vries 0", "  John Smith (Acme) (work) 0",
          "  John Smith (Acme) (mobile) 0"}},
        {"in letters inside groups: a letter heads its contacts", [](Location& l) { l.AlphaMenu = true; },
         {"All -100", "  No Name -100 off", "  No Name 0", "  A -100 off", "  Acme Corp 0", "  D -100 off",
          "  Anna de Vries 0", "  S -100 off", "  John Smith (Acme) (work) 0", "  John Smith (Acme) (mobile) 0",
          "Work -100", "  D -100 off", "  Anna de Vries 0", "  S -100 off", "  John Smith (Acme) (work) 0",
          "  John Smith (Acme) (mobile) 0"}},
        {"in letters of the top menu",
         [](Location& l) {
             l.MenuShowGroups = false;
             l.AlphaMenu = true;
         },
         {"No Name -100", "  No Name 0", "A -100", "  Acme Corp 0", "D -100", "  Anna de Vries 0", "S -100",
          "  John Smith (Acme) (work) 0", "  John Smith (Acme) (mobile) 0"}},
        {"straight in the top menu", [](Location& l) { l.MenuShowGroups = false; },
         {"No Name 0", "Acme Corp 0", "Anna de Vries 0", "John Smith (Acme) -100", "  work parent",
          "  mobile parent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::Locations = {std::make_shared<Location>()};
        Preferences::Locations.at(0)->LocationName = "Home";
        location().MenuShowRecent = false;
        c.set(location());
        Globals::RefreshStatusMenu(false);
        EXPECT_EQ(Dump(world.Menu()), top + c.contacts);
    }

    Preferences::Locations = {std::make_shared<Location>()};
    Globals::RefreshStatusMenu(false);
    const MyCocoaMenuItemMBS* work = world.Item({"Work", "John Smith (Acme) (mobile)"});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->PhoneNumber, "555-0102");
    EXPECT_EQ(PhoneText::WithoutDirectionMarks(work->toolTip()), "555-0102");
    EXPECT_EQ(work->PhoneLabel, "mobile");
    EXPECT_EQ(work->CardName, "John Smith (Acme)");
    EXPECT_EQ(work->Group, 1);
    EXPECT_EQ(work->personID, "smith");
    EXPECT_TRUE(AppGlobals::ABMenuItems.contains(work));
}

TEST_F(StatusMenuBuildTest, SubmenusOpenedLaterShowWhatTheRebuildSaw)
{
    location().AlphaMenu = true;
    Globals::RefreshStatusMenu(false);
    const QStringList built = Dump(world.Menu());
    Globals::RefreshStatusMenu(false);
    // The book changes and the snapshot is replaced before the menu is opened; a setting
    // changes too. The next rebuild shows them, this menu still what it was built from.
    Globals::Groups.reset();
    Globals::NeedUpdate = true;
    location().AlphaMenu = false;
    EXPECT_EQ(Dump(world.Menu()), built);
    EXPECT_EQ(PhoneText::WithoutDirectionMarks(
                  world.Find({"All", "S", "John Smith (Acme)", "mobile"})->toolTip()),
              "555-0102");
}

TEST_F(StatusMenuBuildTest, EntriesCarryWhatTheirActionsRead)
{
    Globals::RefreshStatusMenu(false);
    struct Case {
        QStringList path;
        QString number;
        qint32 group;
        qint32 type;
        QString id;
    };
    const QList<Case> cases = {
        {{"All", "No Name"}, "555-0400", 0, 1, "nameless"},
        {{"All", "Acme Corp"}, "555-0200", 0, 2, "acme"},
        {{"All", "Anna de Vries"}, "555-0300", 0, 3, "me"},
        {{"Work", "Anna de Vries"}, "555-0300", 1, 3, "me"},
        {{"Work", "John Smith (Acme)", "work"}, "+1 (555) 010-0001", 1, 1, "smith"},
        {{"All", "John Smith (Acme)", "mobile"}, "555-0102", 0, 1, "smith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(" > ").toStdString());
        MyCocoaMenuItemMBS* item = world.Item(c.path);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->PhoneNumber, c.number);
        EXPECT_EQ(PhoneText::WithoutDirectionMarks(item->toolTip()), c.number);
        EXPECT_EQ(item->Group, c.group);
        EXPECT_EQ(item->Type, c.type);
        EXPECT_EQ(item->personID, c.id);
        EXPECT_TRUE(AppGlobals::ABMenuItems.contains(item));
    }
    EXPECT_EQ(world.Item({"All", "John Smith (Acme)"})->PhoneNumber, QString());
}

TEST_F(StatusMenuBuildTest, MenuNamesAndLetters)
{
    struct Case {
        bool company;
        QString first, last, org;
        bool lastNameFirst, showCompany;
        QString name, letter;
    };
    const QList<Case> cases = {
        {false, "John", "Smith", "Acme", false, true, "John Smith (Acme)", "S"},
        {false, "John", "Smith", "Acme", true, false, "Smith John", "S"},
        {false, "John", "", "", false, true, "John", "J"},
        {false, "", "", "Acme", false, true, "Acme", "A"},
        {true, "John", "Smith", "Acme", true, true, "Acme (Smith John)", "A"},
        {true, "John", "Smith", "Acme", false, false, "Acme", "A"},
        {true, "John", "Smith", "", false, true, "John Smith", "S"},
        {true, "", "", "", true, true, "No Name", " "},
        {false, "anna", "de Vries", "", false, true, "anna de Vries", "D"},
        {false, "Émile", "", "", false, true, "Émile", "É"},
        // The first character as a reader sees it: an emoji, a letter with a combining
        // accent, a family of joined emoji, a flag.
        {true, "", "", "🍕 Pizza Palace", false, true, "🍕 Pizza Palace", "🍕"},
        {false, "", "e\u0301lise", "", false, true, "e\u0301lise", "E\u0301"},
        {false, "", "👩‍👩‍👧 Home", "", false, true, "👩‍👩‍👧 Home", "👩‍👩‍👧"},
        {false, "Lund", "🇸🇪", "", false, true, "Lund 🇸🇪", "🇸🇪"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.first + "/" + c.last + "/" + c.org).toStdString());
        AddressBookContact contact;
        contact.firstName = c.first;
        contact.lastName = c.last;
        contact.companyName = c.org;
        if (c.company)
            contact.personFlags = 1;
        const auto naming = StatusMenuContacts::Name(contact, c.lastNameFirst, c.showCompany);
        EXPECT_EQ(naming.name, c.name);
        EXPECT_EQ(naming.letter, c.letter);
    }
}

// Letter submenus in the order of the snapshot's language: the letters it files together
// share one run, headed by the plain letter, and letters it sorts after Z come after Z.
TEST(StatusMenuLetters, RunsFollowTheLanguageOfTheSnapshot)
{
    QByteArray cards;
    for (const char* n : {"Adams;Al", "Ångström;Bo", ";Émile", "Eva;Cy", "Olsen;Di", "Ørsted;Ed", "Öztürk;Fa",
                          "Zed;Gu", "张;伟"})
        cards += "BEGIN:VCARD\nVERSION:3.0\nN:" + QByteArray(n) + ";;;\nTEL:1\nEND:VCARD\n";
    cards += "BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nORG:🍕 Pizza Palace\nX-ABShowAs:COMPANY\nTEL:2\nEND:VCARD\n";
    struct Case {
        const char* locale;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"en_US",
         {"🍕 -100", "  🍕 Pizza Palace 0", "A -100", "  Al Adams 0", "  Bo Ångström 0", "E -100", "  Émile 0",
          "  Cy Eva 0", "O -100", "  Di Olsen 0", "  Ed Ørsted 0", "  Fa Öztürk 0", "Z -100", "  Gu Zed 0",
          "张 -100", "  伟 张 0"}},
        {"sv_SE",
         {"🍕 -100", "  🍕 Pizza Palace 0", "A -100", "  Al Adams 0", "E -100", "  Émile 0", "  Cy Eva 0", "O -100",
          "  Di Olsen 0", "Z -100", "  Gu Zed 0", "Å -100", "  Bo Ångström 0", "Ö -100", "  Ed Ørsted 0",
          "  Fa Öztürk 0", "张 -100", "  伟 张 0"}},
    };
    CurrentLocationScope scope;
    Location& location = scope.location();
    location.MenuShowTelvanta = false;
    location.MenuShowDialClip = false;
    location.MenuShowRecent = false;
    location.MenuShowGroups = false;
    location.AlphaMenu = true;
    StatusMenuWorld world(cards);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QList<AddressBookGroupRef> groups = AddressBook::Current().Groups();
        Globals::Groups = std::make_shared<const PhoneBookSortedGroupArray>(groups, QLocale(c.locale));
        Globals::NeedUpdate = false;
        Globals::RefreshStatusMenu(false);
        const QStringList lines = Dump(world.Menu());
        ASSERT_EQ(lines.mid(0, 2), (QStringList{"Hang up -3 off", "-"}));
        EXPECT_EQ(lines.mid(2), c.expected);
    }
}

TEST_F(StatusMenuBuildTest, RecentCallsSubmenuListsTheCallsOfTheLocation)
{
    location().MenuRecentNumber = 2;
    Globals::RecentNumbers = {{1, "John Smith", "work", "555-0101", "smith"},
                              {0, "555 0999", "main", "555 0999", ""},
                              {2, "Acme Corp", "main", "555-0200", "acme"}};
    location().MenuShowGroups = false;
    Globals::RefreshStatusMenu(false);
    QStringList recent = Dump(world.Menu()).mid(5, 5);
    EXPECT_EQ(recent, (QStringList{"Recent Calls -100", "  John Smith (work) -50",
                                   "  555 0999 (main) -50", "  -", "  Clear List -51"}));
    MyCocoaMenuItemMBS* typed = world.Item({"Recent Calls", "555 0999 (main)"});
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->PhoneNumber, "555 0999");
    EXPECT_EQ(typed->personID, "");
    EXPECT_FALSE(typed->icon().isNull());

    // A new call reaches the submenu of the menu that shows.
    Globals::AddRecent(1, "Anna de Vries", "home", "555-0300", "me");
    EXPECT_NE(world.Item({"Recent Calls", "Anna de Vries (home)"}), nullptr);
}

// Two calls that would read alike (a card's two numbers under one label) show their numbers, as
// the contact lists do; a call that reads as no other keeps its plain title.
TEST_F(StatusMenuBuildTest, RecentCallsThatWouldReadAlikeShowTheirNumbers)
{
    location().MenuRecentNumber = 5;
    Globals::RecentNumbers = {{1, "Sam Same", "mobile", "555-0101", "sam"},
                              {1, "Sam Same", "mobile", "555-0102", "sam"},
                              {1, "Sam Same", "work", "555-0103", "sam"},
                              {1, "Sam Same", "mobile", "555-0101", "sam"}};
    Globals::RefreshStatusMenu(false);
    QStringList titles;
    for (QAction* action : StatusMenuWorld::Shown(*world.Find({"Recent Calls"})->menu())) {
        if (!action->isSeparator())
            titles << PhoneText::WithoutDirectionMarks(action->text());
    }
    EXPECT_EQ(titles, (QStringList{"Sam Same (mobile 555-0101)", "Sam Same (mobile 555-0102)", "Sam Same (work)",
                                   "Sam Same (mobile 555-0101)", "Clear List"}));
}

TEST_F(StatusMenuBuildTest, StatusItemShowsWithTheMenuAndGoesWithout)
{
    Globals::RefreshStatusMenu(false);
    EXPECT_TRUE(world.item->InMenuBar());
    EXPECT_TRUE(world.item->HighlightMode());
    EXPECT_FALSE(world.item->Image().isNull());
    EXPECT_FALSE(world.item->AlternateImage().isNull());

    // A rebuild keeps the images that the call animation may have put there.
    const QIcon frame(QPixmap(4, 4));
    world.item->SetImage(frame);
    Globals::RefreshStatusMenu(false);
    EXPECT_EQ(world.item->Image().cacheKey(), frame.cacheKey());
    EXPECT_EQ(world.item->showCount, 1);

    location().showMenu = false;
    Globals::RefreshStatusMenu(false);
    EXPECT_FALSE(world.item->InMenuBar());
    EXPECT_EQ(world.item->closeCount, 1);

    location().showMenu = true;
    Globals::RefreshStatusMenu(false);
    EXPECT_TRUE(world.item->InMenuBar());
    EXPECT_EQ(world.item->showCount, 2);
    EXPECT_NE(world.Find({"Hang up"}), nullptr);

    // Without status items on the desktop no menu is built, but the hot keys follow the
    // settings all the same.
    world.item->Close();
    world.item->available = false;
    location().MenuHangupHK = "K";
    Globals::RefreshStatusMenu(false);
    EXPECT_EQ(world.Menu(), nullptr);
    QList<QChar> grabbed;
    for (const auto& grab : world.registrar->grabbed)
        grabbed << grab.key;
    EXPECT_EQ(grabbed, (QList<QChar>{'D', 'K'}));
}

// GNOME's panel goes at every screen lock and comes back at unlock, the same kind of tray: it finds
// the menu as it was, and a change made while it was away (a setting, the book) is in it.
TEST_F(StatusMenuBuildTest, ATrayBackFromAwayFindsTheMenuWithWhatChangedMeanwhile)
{
    world.item->panelShowsMenu = true;
    Globals::RefreshStatusMenu(false);
    ASSERT_NE(world.Find({"Recent Calls"}), nullptr);
    ASSERT_TRUE(world.item->availabilityChanged);
    QMenu* shown = world.Menu();

    world.item->available = false;
    world.item->availabilityChanged();
    world.item->available = true;
    world.item->availabilityChanged();
    EXPECT_EQ(world.Menu(), shown);
    EXPECT_NE(world.Find({"Recent Calls"}), nullptr);

    world.item->available = false;
    world.item->availabilityChanged();
    location().MenuShowRecent = false;
    Globals::RefreshStatusMenu(false);
    world.item->available = true;
    world.item->availabilityChanged();
    EXPECT_EQ(world.Menu(), shown);
    EXPECT_EQ(world.Find({"Recent Calls"}), nullptr) << "the change made while the tray was away";
}

TEST_F(StatusMenuBuildTest, HotKeysFollowTheSettings)
{
    constexpr auto Combo = HotKeys::OptionShiftCommand;
    struct Case {
        const char* what;
        std::function<void(Location&)> set;
        QList<QChar> keys;
        QString dialShortcut, hangUpShortcut;
    };
    const QList<Case> cases = {
        {"defaults", [](Location&) {}, {'D', 'H'}, "Ctrl+Alt+Shift+D", "Ctrl+Alt+Shift+H"},
        {"other letters", [](Location& l) {
             l.MenuDialClipHK = "k";
             l.MenuHangupHK = "Q";
         },
         {'k', 'Q'}, "Ctrl+Alt+K", "Ctrl+Alt+Shift+Q"},
        {"no Dial Clipboard item: no clipboard key",
         [](Location& l) { l.MenuShowDialClip = false; }, {'H'}, "", "Ctrl+Alt+Shift+H"},
        {"clipboard key off", [](Location& l) { l.MenuShowDialClipHK = false; }, {'H'}, "",
         "Ctrl+Alt+Shift+H"},
        {"hang-up key off", [](Location& l) { l.MenuShowHangupHK = false; }, {'D'},
         "Ctrl+Alt+Shift+D", ""},
        {"menu off", [](Location& l) { l.showMenu = false; }, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case follows a build with both keys registered, as a change of a setting does.
        Preferences::Locations = {std::make_shared<Location>()};
        Globals::RefreshStatusMenu(false);
        c.set(location());
        Globals::RefreshStatusMenu(false);
        QList<QChar> grabbed;
        for (const auto& grab : world.registrar->grabbed) {
            EXPECT_EQ(grab.modifiers, Combo);
            grabbed << grab.key;
        }
        EXPECT_EQ(grabbed, c.keys);
        if (!location().showMenu)
            continue;
        QAction* dial = world.Find({"Dial Clipboard"});
        EXPECT_EQ(dial ? dial->shortcut().toString() : QString(), c.dialShortcut);
        EXPECT_EQ(world.Find({"Hang up"})->shortcut().toString(), c.hangUpShortcut);
    }
}

TEST_F(StatusMenuBuildTest, LocationSubmenuFollowsTheList)
{
    for (const char* name : {"Office", "Travel"}) {
        auto other = std::make_shared<Location>();
        other->LocationName = name;
        Preferences::Locations.append(other);
    }
    Preferences::cl = 2;
    bool prefWDopen = false;
    const auto savedPrefWDopen = SubsystemServices::Current().PrefWDopen;
    SubsystemServices::Current().PrefWDopen = [&] { return prefWDopen; };
    Globals::RefreshStatusMenu(true);
    QStringList lines = Dump(world.Menu()).mid(5, 4);
    EXPECT_EQ(lines, (QStringList{"  Location loc -1", "    Home loc 0", "    Office loc 1",
                                  "    Travel loc 2*"}));

    prefWDopen = true;
    Globals::RefreshLocationsMenu();
    EXPECT_FALSE(Globals::LocStatusMenu->isEnabled());
    EXPECT_EQ(AppGlobals::ABLocationMenuItems.size(), 3);
    SubsystemServices::Current().PrefWDopen = savedPrefWDopen;
}

// The tray's panel knows an item by a number that lives as long as the item: a location's
// item stays through the rebuilds that follow a change of the list, so a click on it, read
// before, still reaches it; it then names the location's place in the list as it is now.
TEST_F(StatusMenuBuildTest, ALocationsItemStaysThroughRebuilds)
{
    auto office = std::make_shared<Location>();
    office->LocationName = "Office";
    Preferences::Locations.append(office);
    Globals::RefreshStatusMenu(true);
    QPointer<QAction> shown = world.Find({"Telvanta", "Location", "Office"});
    ASSERT_TRUE(shown);

    auto first = std::make_shared<Location>();
    first->LocationName = "Attic";
    Preferences::Locations.prepend(first);
    Preferences::cl = 1;
    Globals::RefreshStatusMenu(true);
    Globals::RefreshLocationsMenu();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(shown);
    EXPECT_EQ(world.Find({"Telvanta", "Location", "Office"}), shown.data());
    EXPECT_EQ(qobject_cast<MyLocCocoaMenuItemMBS*>(shown.data())->tag(), 2);
    const QStringList lines = Dump(world.Menu()).mid(5, 4);
    EXPECT_EQ(lines, (QStringList{"  Location loc -1", "    Attic loc 0", "    Home loc 1*",
                                  "    Office loc 2"}));
}

} // namespace

// A group with more contacts than a submenu shows on the screen (a panel's menu and Qt's own
// neither scroll nor wrap one, and the desktop would stop while the panel makes its items) goes
// in runs by initial letter, each a submenu, on every route; up to that size it stays one
// submenu as the location's setting has it.
TEST(StatusMenuLargeBook, AGroupTallerThanTheScreenGoesInRunsByLetter)
{
    const QStringList lastNames{"Adams", "Baker", "Clark"};
    const auto book = [&](int count, int numbers) {
        QByteArray cards;
        for (int i = 0; i < count; ++i) {
            cards += QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nUID:c%1\nN:%2;P%1;;;\n").arg(i).arg(lastNames.at(i % 3)).toUtf8();
            for (int n = 0; n < numbers; ++n)
                cards += QStringLiteral("TEL;TYPE=%1:555-%2\n").arg(n ? "WORK" : "CELL").arg(i * 10 + n).toUtf8();
            cards += "END:VCARD\n";
        }
        return cards;
    };
    // 916 px available: 30 rows of a panel's 30 px besides the menu's frame.
    const struct {
        bool panelShowsMenu;
        int cards;
        qsizetype allHolds; // 0: runs
        int numbers = 1;
    } cases[] = {{true, 202, 0}, {false, 202, 0}, {true, 30, 30}, {true, 31, 0}, {true, 30, 30, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cards << " cards of " << c.numbers << " numbers, panel shows the menu: "
                                          << c.panelShowsMenu);
        CurrentLocationScope scope;
        StatusMenuRoom::UseScreen(StatusMenuRoom::ScreenHeights{916, 960});
        StatusMenuWorld world(book(c.cards, c.numbers));
        world.item->panelShowsMenu = c.panelShowsMenu;
        Globals::RefreshStatusMenu(false);
        StatusMenuRoom::UseScreen(std::nullopt);
        QAction* all = world.Find({"All"});
        ASSERT_NE(all, nullptr);
        const QList<QAction*> held = StatusMenuWorld::Shown(*all->menu());
        if (c.allHolds) {
            EXPECT_EQ(held.size(), c.allHolds);
            continue;
        }
        ASSERT_GT(held.size(), 1);
        EXPECT_LT(held.size(), 30);
        // Named by its letter, or by the first card's name where the runs are all one surname.
        const QString first = held.first()->text();
        EXPECT_TRUE(first.startsWith("A – ") || first.startsWith("P0 Adams – ")) << first.toStdString();
        for (const QAction* run : held)
            EXPECT_NE(run->menu(), nullptr) << run->text().toStdString();
    }
}

// While a panel restarts (Xfce's) or GNOME's screen is locked an X11 tray may stand in, and the
// menu is built for it and again for the panel that comes: what each build replaced belongs to
// a tray that is gone, and does not stay behind, hidden, for the panel to read.
TEST(StatusMenuLargeBook, WhatATrayThatWentReadIsNotKeptForTheTrayThatComes)
{
    CurrentLocationScope scope;
    StatusMenuWorld world(GeneratedBook(202));
    for (const bool panelShowsMenu : {true, false, true}) {
        SCOPED_TRACE(::testing::Message() << "the panel shows the menu: " << panelShowsMenu);
        world.item->panelShowsMenu = panelShowsMenu;
        if (world.item->availabilityChanged)
            world.item->availabilityChanged();
        else
            Globals::RefreshStatusMenu(false);
        QAction* all = world.Find({"All"});
        ASSERT_NE(all, nullptr);
        emit all->menu()->aboutToShow();
        const QList<QAction*> held = all->menu()->actions();
        EXPECT_EQ(held.size(), StatusMenuWorld::Shown(*all->menu()).size());
        EXPECT_LT(held.size(), 202);
    }
}

namespace {

// What GNOME Shell shows of the status menu: every item the top menu holds a row, every
// submenu of it opened.
struct GnomeView {
    int topHeight = 0;       // in px, as GNOME Shell 43.9 lays the items out
    QStringList nested;      // submenus inside a submenu
    QStringList oversized;   // submenus with more items than the shell shows without stalling
    QStringList empty;       // submenus with no item that shows
    QSet<QString> numbers;   // the numbers items carry
    QHash<qint32, QString> said; // group: the count a submenu gives instead of its contacts
};

void Look(QMenu& menu, int depth, const QString& path, GnomeView& view)
{
    const QList<QAction*> shown = StatusMenuWorld::Shown(menu);
    if (depth == 0) {
        for (const QAction* action : shown)
            view.topHeight += action->isSeparator() ? 18 : 36;
    } else if (shown.isEmpty())
        view.empty << path;
    else if (shown.size() > StatusMenuRoom::LargestSubmenu)
        view.oversized << path;
    for (QAction* action : shown) {
        auto* item = qobject_cast<MyCocoaMenuItemMBS*>(action);
        if (!item)
            continue;
        if (!item->PhoneNumber.isEmpty())
            view.numbers.insert(item->PhoneNumber);
        if (item->tag() == StatusMenuTag::ShowGroup && depth == 1 && item->text().endsWith(" contacts"))
            view.said.insert(item->Group, item->text());
        if (QMenu* submenu = item->menu()) {
            if (depth >= 1)
                view.nested << path + " > " + item->text();
            emit submenu->aboutToShow();
            Look(*submenu, depth + 1, path + " > " + item->text(), view);
        }
    }
}

} // namespace

// GNOME Shell gives a submenu inside a submenu no room, does not scroll its top menu, and
// stalls on a large submenu. So there nothing stands two levels down, the top menu fits the
// screen (offscreen here, 800 px high as the shell's was: a top menu at most 742 px high, in
// which a submenu opened gets the height its items leave, kept at six items and more), no
// submenu holds more than the shell shows at once, none is empty, and every card's number can
// be chosen, or the submenu of its group says how many contacts it holds.
TEST(StatusMenuOnGnome, EveryShapeFitsTheShell)
{
    constexpr int TopItemsHeight = 742 - 6 * 36;
    const struct {
        int cards;
        bool groups, alpha;
        bool allSaid; // "All" gives its count, not its contacts
    } cases[] = {
        {50, true, false, false},   {50, true, true, false},    {50, false, false, false},
        {50, false, true, false},   {150, true, false, false},   {150, true, true, false},
        {150, false, false, false}, {150, false, true, false},   {1000, true, false, true},
        {1000, true, true, true},   {1000, false, false, true},  {1000, false, true, true},
        {10000, true, true, true},  {10000, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cards << " cards, groups " << c.groups << ", letters " << c.alpha);
        CurrentLocationScope scope;
        scope.location().MenuShowGroups = c.groups;
        scope.location().AlphaMenu = c.alpha;
        StatusMenuWorld world(GeneratedBook(c.cards));
        world.item->panelShowsMenu = true;
        world.item->panelShowsNestedSubmenus = false;
        Globals::RefreshStatusMenu(false);
        GnomeView view;
        Look(*world.Menu(), 0, {}, view);
        EXPECT_LE(view.topHeight, TopItemsHeight);
        EXPECT_EQ(view.nested, QStringList());
        EXPECT_EQ(view.oversized, QStringList());
        EXPECT_EQ(view.empty, QStringList());
        EXPECT_EQ(view.said.contains(0), c.allSaid);
        if (c.allSaid)
            EXPECT_EQ(view.said.value(0), QLocale().toString(c.cards) + " contacts");
        // Every card's numbers, where their group lists its contacts.
        for (int i = 0; i < c.cards; ++i) {
            // Said of "All" and, with groups, of the card's own group too.
            if (view.said.contains(0) && (!c.groups || view.said.contains(1 + i % 7)))
                continue;
            ASSERT_TRUE(view.numbers.contains(QStringLiteral("555-%1").arg(i))) << i;
            if (i % 5 == 0)
                ASSERT_TRUE(view.numbers.contains(QStringLiteral("556-%1").arg(i))) << i;
        }
    }
}

// A card's two numbers under one label tell themselves apart by the number, in a submenu of the
// card's numbers and where they stand as items of their own.
TEST(StatusMenuOnGnome, TwoNumbersUnderOneLabelShowTheirNumbers)
{
    const QByteArray cards = "BEGIN:VCARD\nVERSION:3.0\nUID:sam\nN:Same;Sam;;;\nTEL;TYPE=CELL:555-0101\n"
                             "TEL;TYPE=CELL:555-0102\nTEL;TYPE=WORK:555-0103\nEND:VCARD\n";
    for (const bool nests : {true, false}) {
        SCOPED_TRACE(nests ? "a panel that nests submenus" : "GNOME's");
        CurrentLocationScope scope;
        scope.location().MenuShowRecent = false;
        StatusMenuWorld world(cards);
        world.item->panelShowsMenu = true;
        world.item->panelShowsNestedSubmenus = nests;
        Globals::RefreshStatusMenu(false);
        QStringList shown;
        for (QAction* action : StatusMenuWorld::Shown(*world.Find(nests ? QStringList{"All", "Sam Same"} : QStringList{"All"})->menu()))
            shown << PhoneText::WithoutDirectionMarks(action->text());
        if (nests)
            EXPECT_EQ(shown, (QStringList{"mobile 555-0101", "mobile 555-0102", "work"}));
        else
            EXPECT_EQ(shown, (QStringList{"Sam Same (mobile 555-0101)", "Sam Same (mobile 555-0102)", "Sam Same (work)"}));
    }
}

// Without a Dock icon on GNOME the locations stand in the application's submenu under a
// "Location" heading; a rebuild of them keeps the items the panel read, the current one
// checked, and while Preferences is open they cannot be chosen.
TEST(StatusMenuOnGnome, TheLocationsStandInTheApplicationsSubmenu)
{
    CurrentLocationScope scope;
    Preferences::Locations.at(0)->LocationName = "Home";
    auto office = std::make_shared<Location>();
    office->LocationName = "Office";
    Preferences::Locations.append(office);
    StatusMenuWorld world;
    world.item->panelShowsMenu = true;
    world.item->panelShowsNestedSubmenus = false;
    bool prefWDopen = false;
    const auto savedPrefWDopen = SubsystemServices::Current().PrefWDopen;
    SubsystemServices::Current().PrefWDopen = [&] { return prefWDopen; };
    Globals::RefreshStatusMenu(true);
    EXPECT_EQ(Dump(world.Menu()).mid(0, 10),
              (QStringList{"Telvanta -100", "  About Telvanta… -10", "  -", "  Preferences… -13", "  -",
                           "  Location loc -1 off", "  Home loc 0*", "  Office loc 1", "  -",
                           "  Telvanta Setup Assistant… -14"}));
    QPointer<QAction> shown = world.Find({"Telvanta", "Office"});
    ASSERT_TRUE(shown);

    Preferences::cl = 1;
    prefWDopen = true;
    Globals::RefreshLocationsMenu();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(shown);
    EXPECT_EQ(world.Find({"Telvanta", "Office"}), shown.data());
    EXPECT_EQ(Dump(world.Menu()).mid(5, 3),
              (QStringList{"  Location loc -1 off", "  Home loc 0 off", "  Office loc 1* off"}));
    EXPECT_EQ(AppGlobals::ABLocationMenuItems.size(), 2);
    SubsystemServices::Current().PrefWDopen = savedPrefWDopen;
}

// With groups off on GNOME the contacts that do not all fit the top menu go into runs it holds:
// with the AlphaMenu setting the letters are joined into the smallest such runs, named by their
// first and last letters; a letter with more contacts than a submenu holds is parted, each part
// named by the beginnings of its first and last names, as long as tells them apart, or by the
// names they show where those are one surname.
TEST(StatusMenuOnGnome, WithGroupsOffTheContactsGoInRunsTheTopMenuHolds)
{
    QByteArray many;
    for (const char* name : {"Sabine", "Salo", "Sandberg", "Scott", "Smith", "Stone", "Sund"}) {
        for (int i = 0; i < 35; ++i)
            many += QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nN:%1;P%2;;;\nTEL:555-%2\nEND:VCARD\n").arg(name).arg(i).toUtf8();
    }
    QByteArray oneName;
    for (int i = 0; i < 245; ++i)
        oneName += QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nN:Jensen;G%1;;;\nTEL:555-%1\nEND:VCARD\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
    const struct {
        const char* what;
        QByteArray cards;
        bool alpha;
        QStringList runs;
    } cases[] = {
        {"150 cards, letters", GeneratedBook(150), true,
         {"A – C", "D – G", "H – J", "K – N", "O – R", "S – U", "V – Y", "Z"}},
        {"150 cards, no letters: as few runs as hold them", GeneratedBook(150), false, {"A – Z"}},
        {"1,000 cards: more than the panel is sent ahead", GeneratedBook(1000), false, {"All"}},
        {"245 cards of one letter, 200 in the first part", many, true, {"Sa – St", "St – Su"}},
        {"245 cards of one surname, each part by its first and last names", oneName, true,
         {"G000 Jensen – G199 Jensen", "G200 Jensen – G244 Jensen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentLocationScope scope;
        scope.location().MenuShowGroups = false;
        scope.location().AlphaMenu = c.alpha;
        StatusMenuWorld world(c.cards);
        world.item->panelShowsMenu = true;
        world.item->panelShowsNestedSubmenus = false;
        Globals::RefreshStatusMenu(false);
        QStringList runs;
        for (QAction* action : StatusMenuWorld::Shown(*world.Menu()).mid(7))
            runs << action->text();
        EXPECT_EQ(runs, c.runs);
    }
}
