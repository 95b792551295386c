/*
 * Checks the Menu model by itself, without widgets: the fixed table of items, the LocationMenu
 * control array, enabling passes, dispatch by name and change signals. The expected bar is written
 * out once and compared by position, while the other tests reach items by name. Handlers record
 * their calls in lists captured by reference. Dispatch asks the handlers from the target lookup
 * first and goes on to the application's when they return false, so the order in those lists
 * matters.
 */
#include "app/LocationMenu.h"
#include "shell/Menu.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Kind = MenuItemKind;

// One expected item. kind defaults to the ordinary one, so only rows with a special role spell it
// out; an empty shortcut means the item has none.
struct Row {
    const char* name;
    QString text;
    const char* shortcut;
    // Whether an enabling pass turns the item on by itself. When false, the item stays off unless
    // an enabler turns it on.
    bool autoEnable;
    Kind kind = Kind::MenuItem;
};

// title is the name the model finds the menu by, text is the caption the user sees. An empty rows
// list is a valid menu without items, as for Help.
struct MenuTable {
    const char* title;
    QString text;
    bool autoEnable;
    QList<Row> rows;
};

// The menu bar as the user must find it, menu by menu, item by item, in order.
const QList<MenuTable>& Expected()
{
    // Built on the first call and returned by reference, so the loops can call Expected() again
    // without building the table anew. The AppleMenuItem rows stand at the end of the Window menu
    // because that is where the model holds them, whatever a renderer does with them.
    static const QList<MenuTable> menus = {
        {"UntitledMenu9", "File", false,
         {{"FileCloseWindow", "Close Window", "Cmd+W", true},
          {"UntitledMenu11", "-", "", true},
          {"FileLocation", "Location", "", false},
          {"UntitledMenu10", "-", "", true},
          {"FileQuit", "Quit Telvanta", "Cmd+Q", true, Kind::QuitMenuItem}}},
        {"UntitledMenu5", "Edit", false,
         {{"EditUndo", "Undo", "Cmd+Z", true},
          {"UntitledMenu8", "-", "", false},
          {"EditCut", "Cut", "Cmd+X", true},
          {"EditCopy", "Copy", "Cmd+C", true},
          {"EditPaste", "Paste", "Cmd+V", true},
          {"EditClear", "Clear", "", true},
          {"EditSelectall", "Select All", "Cmd+A", true},
          {"EditPreferences", "Preferences…", "Cmd+,", true, Kind::PrefsMenuItem},
          {"UntitledMenu7", "-", "", true},
          {"EditFind", "Find…", "Cmd+F", false},
          {"UntitledMenu6", "-", "", true},
          {"EditClearRecentCalls", "Clear Recent Calls", "", true}}},
        {"ContactMenu", "Action", true,
         {{"ContactDialNow", "Dial Now", "Cmd+D", false},
          {"ContactLargeType", "Large Type", "Cmd+L", false},
          {"UntitledMenu4", "-", "", true},
          {"ContactShowinAddressBook", "Show in Address Book", "Cmd+G", false},
          {"ContactEditinAddressBook", "Edit in Address Book", "Cmd+OPTION G", false},
          {"ContactScheduleDial", "Schedule Dial with iCal…", "Cmd+S", false},
          {"ContactSendSMSwithAIMiChat", "Send SMS with AIM/iChat…", "Cmd+I", false},
          {"ContactSaveBookmark", "Save Bookmark…", "Cmd+B", false}}},
        {"ToolsMenu", "Tools", true,
         {{"ToolsInstallPlugIn", "Install Address Book Plug-In…", "", true},
          {"ToolsUninstallPlugIn", "Uninstall Address Book Plug-In", "", true},
          {"UntitledMenu3", "-", "", true},
          {"ToolsTelvantaSetupAssistant", "Telvanta Setup Assistant…", "", true}}},
        {"WindowMenu", "Window", true,
         {{"WindowMinimize", "Minimize Window", "Cmd+M", true},
          {"WindowZoom", "Zoom Window", "", true},
          {"UntitledMenu2", "-", "", true},
          {"WindowBringAlltofront", "Bring All to Front", "", true},
          {"UntitledMenu1", "-", "", true},
          {"WindowPhoneBook", "Phone Book", "Cmd+1", true},
          {"WindowCallLog", "Log Window", "Cmd+2", true},
          {"UntitledMenu0", "-", "", true},
          {"WindowAddressBook", "Address Book", "Cmd+3", true},
          {"AppleAboutTelvanta", "About Telvanta…", "", true, Kind::AppleMenuItem},
          {"UntitledMenu15", "-", "", false, Kind::AppleMenuItem},
          {"AppleVelnorHomePage", "Velnor Home Page…", "", true, Kind::AppleMenuItem},
          {"UntitledMenu14", "-", "", false, Kind::AppleMenuItem}}},
        {"HelpMenu", "Help", true, {}},
    };
    return menus;
}

// Returns handlers that bind one name and record "window:" plus that name. calls is captured by
// reference and must outlive the result; name and result are copied. A result of true ends the
// dispatch, false lets it go on to the application.
MenuHandlers WindowWith(const QString& name, QStringList& calls, bool result = true)
{
    MenuHandlers handlers;
    handlers.Bind(name, [&calls, name, result] {
        calls << "window:" + name;
        return result;
    });
    return handlers;
}

} // namespace

TEST(Menu, BarHoldsTheSixMenusWithTheirItemsInOrder)
{
    Menu bar;
    // The counts are asserted, here and for each menu, because the loops then index the model by
    // the positions of the table.
    ASSERT_EQ(bar.Count(), Expected().size());
    for (qsizetype m = 0; m < Expected().size(); ++m) {
        const MenuTable& table = Expected().at(m);
        const MenuItem* title = bar.Item(m);
        SCOPED_TRACE(table.title);
        EXPECT_EQ(title->Name(), table.title);
        EXPECT_EQ(title->Text(), table.text);
        EXPECT_EQ(title->KeyboardShortcut(), "");
        EXPECT_EQ(title->AutoEnable(), table.autoEnable);
        ASSERT_EQ(title->Count(), table.rows.size());
        for (qsizetype i = 0; i < table.rows.size(); ++i) {
            const Row& row = table.rows.at(i);
            const MenuItem* item = title->Item(i);
            SCOPED_TRACE(row.name);
            EXPECT_EQ(item->Name(), row.name);
            EXPECT_EQ(item->Text(), row.text);
            // A separator has no flag of its own in the table: the caption "-" is what makes it
            // one.
            EXPECT_EQ(item->IsSeparator(), row.text == "-");
            EXPECT_EQ(item->KeyboardShortcut(), row.shortcut);
            EXPECT_EQ(item->AutoEnable(), row.autoEnable);
            EXPECT_EQ(item->Kind(), row.kind);
            // Items of the fixed table belong to no control array. The one array member sits a
            // level deeper, under Location, and this loop does not reach it.
            EXPECT_EQ(item->Index(), MenuItem::NoIndex);
        }
    }
}

TEST(Menu, LocationSubmenuStartsWithOneUncheckedDefaultItem)
{
    Menu bar;
    const MenuItem* location = bar.Child("UntitledMenu9")->Child("FileLocation");
    ASSERT_EQ(location->Count(), 1);
    const MenuItem* first = location->Item(0);
    EXPECT_EQ(first->Name(), "LocationMenu");
    EXPECT_EQ(first->Text(), "Default");
    EXPECT_EQ(first->Index(), 0);
    EXPECT_TRUE(first->AutoEnable());
    EXPECT_FALSE(first->Checked());
    EXPECT_EQ(first->KeyboardShortcut(), "");
    EXPECT_EQ(bar.ArrayMember("LocationMenu", 0), first);
    // A lookup by the array's bare name finds this member as well, the same object that
    // ArrayMember gives for index 0.
    EXPECT_EQ(bar.Find("LocationMenu"), first);
}

// Reads the address and the count without changing the instance, which the whole process shares.
TEST(Menu, SharedBarIsOneInstance)
{
    EXPECT_EQ(&Menu::Shared(), &Menu::Shared());
    EXPECT_EQ(Menu::Shared().Count(), 6);
}

TEST(Menu, NewLocationMembersTakeTheNextIndexAndGoLast)
{
    Menu bar;
    MenuItem* location = bar.Find("FileLocation");
    MenuItem* one = LocationMenu::Install(bar);
    MenuItem* two = LocationMenu::Install(bar);
    // Asserted because both pointers are dereferenced below, and adding a member can give null.
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->Index(), 1);
    EXPECT_EQ(two->Index(), 2);
    EXPECT_EQ(one->Text(), "Default");
    EXPECT_EQ(location->Items(), (QList<MenuItem*>{bar.ArrayMember("LocationMenu", 0), one, two}));

    // Closing a member leaves the others' indexes alone; a new one goes above the highest.
    one->Close();
    // Looking up the closed index gives null; the member with index 2 does not move down to fill
    // the gap.
    EXPECT_EQ(bar.ArrayMember("LocationMenu", 1), nullptr);
    EXPECT_EQ(bar.ArrayMember("LocationMenu", 2), two);
    MenuItem* three = LocationMenu::Install(bar);
    // The highest index in use is 2, so the next is 3 and the freed 1 is not given out again.
    EXPECT_EQ(three->Index(), 3);
    EXPECT_EQ(location->Items().last(), three);
    // Members 0, 2 and 3 remain.
    EXPECT_EQ(bar.ArrayMembers("LocationMenu").size(), 3);
}

TEST(Menu, ArrayMemberOfAnUnknownNameIsRefused)
{
    Menu bar;
    // A member can only join an array the bar already has. The new item is handed over by
    // unique_ptr, and null says that it was not taken in.
    EXPECT_EQ(bar.AddArrayMember(std::make_unique<MenuItem>("NoSuchArray", "x")), nullptr);
    EXPECT_EQ(bar.Find("NoSuchArray"), nullptr);
}

TEST(Menu, EnablingPassFollowsAutomaticEnablingAndTheEnablingSteps)
{
    Menu bar;
    MenuItem* find = bar.Find("EditFind");
    MenuItem* location = bar.Find("FileLocation");
    MenuItem* dial = bar.Find("ContactDialNow");
    MenuItem* quit = bar.Find("FileQuit");

    // Whatever happened before, a pass puts every item back to its automatic enabling.
    find->SetEnabled(true);
    // Both items are set against their automatic value, Find on and Quit off, so a pass that
    // merely left things alone would fail the checks below.
    quit->SetEnabled(false);
    bar.RunEnablingPass();
    EXPECT_FALSE(find->Enabled());
    EXPECT_FALSE(location->Enabled());
    EXPECT_FALSE(dial->Enabled());
    EXPECT_TRUE(quit->Enabled());
    EXPECT_TRUE(bar.ArrayMember("LocationMenu", 0)->Enabled());

    // The application's step and the frontmost window's step enable what they handle,
    // and only during the pass that runs them.
    bool preferencesOpen = false;
    bar.ApplicationHandlers().SetEnabler([&](Menu& m) {
        if (!preferencesOpen)
            m.Find("FileLocation")->SetEnabled(true);
    });
    MenuHandlers window;
    window.SetEnabler([](Menu& m) { m.Find("ContactDialNow")->SetEnabled(true); });
    // The lookup returns pointers, so window has to live for as long as the lookup is set and
    // passes run.
    bar.SetTargetLookup([&] { return QList<const MenuHandlers*>{&window}; });
    bar.RunEnablingPass();
    EXPECT_TRUE(location->Enabled());
    EXPECT_TRUE(dial->Enabled());
    // Neither step names Find, so it stays off: a step enables only the items it asks for.
    EXPECT_FALSE(find->Enabled());

    preferencesOpen = true;
    // An empty lookup removes the window's step, and preferencesOpen stops the application's. Both
    // items then fall back to their automatic value, which is off.
    bar.SetTargetLookup({});
    bar.RunEnablingPass();
    EXPECT_FALSE(location->Enabled());
    EXPECT_FALSE(dial->Enabled());
}

// ran is what Dispatch returns: whether some handler ran, not what that handler returned.
TEST(Menu, DispatchFindsHandlersByNameWindowFirst)
{
    struct Case {
        const char* what;
        QString item;
        bool windowHandles;
        bool windowResult;
        bool ran;
        QStringList calls;
    };
    // In the third row the window's handler returns false and the application binds nothing for
    // the item, yet Dispatch still reports true because a handler ran. In the rows without a
    // window handler, windowResult has no effect.
    const QList<Case> cases = {
        {"application handler", "WindowPhoneBook", false, true, true, {"app:WindowPhoneBook"}},
        {"window handler", "FileCloseWindow", true, true, true, {"window:FileCloseWindow"}},
        {"window lets it pass on", "FileCloseWindow", true, false, true, {"window:FileCloseWindow"}},
        {"nobody binds it", "WindowZoom", false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu bar;
        QStringList calls;
        bar.ApplicationHandlers().Bind("WindowPhoneBook", [&] {
            calls << "app:WindowPhoneBook";
            return false;
        });
        const MenuHandlers window = c.windowHandles ? WindowWith(c.item, calls, c.windowResult) : MenuHandlers();
        bar.SetTargetLookup([&] { return QList<const MenuHandlers*>{&window}; });
        EXPECT_EQ(bar.Dispatch(c.item), c.ran);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(Menu, WindowThatLetsACommandPassHandsItToTheApplication)
{
    Menu bar;
    QStringList calls;
    bar.ApplicationHandlers().Bind("FileQuit", [&] {
        calls << "app:FileQuit";
        return false;
    });
    const MenuHandlers window = WindowWith("FileQuit", calls, false);
    bar.SetTargetLookup([&] { return QList<const MenuHandlers*>{&window}; });
    EXPECT_TRUE(bar.Dispatch("FileQuit"));
    // Both handlers ran, the window's first. Had it returned true, the application's entry would
    // be missing.
    EXPECT_EQ(calls, (QStringList{"window:FileQuit", "app:FileQuit"}));
}

TEST(Menu, ControlArrayHandlerReceivesTheMembersIndex)
{
    Menu bar;
    QList<qint32> chosen;
    bar.ApplicationHandlers().BindArray("LocationMenu", [&](qint32 index) {
        chosen << index;
        return false;
    });
    // Adds the member with index 1, so the two dispatches below can be told apart by index.
    LocationMenu::Install(bar);
    EXPECT_TRUE(bar.Dispatch("LocationMenu", 1));
    EXPECT_TRUE(bar.Dispatch("LocationMenu", 0));
    EXPECT_EQ(chosen, (QList<qint32>{1, 0}));
}

TEST(Menu, ChangesAreAnnouncedOnlyWhenSomethingChanged)
{
    Menu bar;
    MenuItem* item = bar.ArrayMember("LocationMenu", 0);
    QSignalSpy changed(item, &MenuItem::Changed);
    // The three setters repeat the values the item already has: caption "Default", unchecked,
    // enabled. None of them may emit Changed, so listeners are not made to redraw for nothing.
    item->SetText("Default");
    item->SetChecked(false);
    item->SetEnabled(true);
    EXPECT_EQ(changed.count(), 0);
    item->SetText("Home");
    item->SetChecked(true);
    item->SetEnabled(false);
    // One signal for each setter that changed something, not one for the group.
    EXPECT_EQ(changed.count(), 3);

    MenuItem* location = bar.Find("FileLocation");
    // Members are announced by the item that contains them, so both spies watch FileLocation and
    // not the member.
    QSignalSpy added(location, &MenuItem::ItemAdded);
    QSignalSpy removed(location, &MenuItem::ItemRemoved);
    // Added and closed at once: one signal each way, and the count is back at 1.
    LocationMenu::Install(bar)->Close();
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(location->Count(), 1);
}
