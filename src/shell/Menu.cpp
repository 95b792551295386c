/*
 * Builds the whole menu tree in the constructor, then answers lookups, array growth, enabling
 * passes and commands on it. Lookups walk the tree by name on each call and keep no index, so
 * items inserted or closed later need no extra bookkeeping. Enabling passes and dispatch both ask
 * Targets for the current handlers, which puts the application's own last. That order gives the
 * focused control the first chance at a command, but the application's enabler the last word on an
 * item's state.
 */
#include "shell/Menu.h"

namespace {

// Name and shortcut are read as Latin-1, so other characters may stand only in text, which is
// already a QString. The returned pointer is a view: the menu owns the new item.
MenuItem* Add(MenuItem* menu, const char* name, const QString& text, const char* shortcut,
              bool autoEnable, MenuItemKind kind = MenuItemKind::MenuItem)
{
    return menu->Append(std::make_unique<MenuItem>(QString::fromLatin1(name), text,
                                                   QString::fromLatin1(shortcut), autoEnable, kind));
}

MenuItem* Separator(MenuItem* menu, const char* name, bool autoEnable,
                    MenuItemKind kind = MenuItemKind::MenuItem)
{
    return Add(menu, name, QStringLiteral("-"), "", autoEnable, kind);
}

// Visits an item before its children and siblings in their order, so found ends up in menu order.
// The parent it starts from is not tested itself.
void Collect(const MenuItem* parent, const QString& name, QList<MenuItem*>& found)
{
    for (MenuItem* item : parent->Items()) {
        if (item->Name() == name)
            found.append(item);
        Collect(item, name, found);
    }
}

void ResetToAutoEnable(const MenuItem* parent)
{
    for (MenuItem* item : parent->Items()) {
        // An item built with autoEnable false goes back to disabled at each pass, whatever an
        // enabler did at the pass before.
        item->SetEnabled(item->AutoEnable());
        ResetToAutoEnable(item);
    }
}

} // namespace

Menu::Menu()
    : MenuItem(QStringLiteral("Menu"), QString())
{
    // The order of these calls is the order of the titles on the bar.
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled7();
}

Menu& Menu::Shared()
{
    // Built on the first call and kept until the program exits.
    static Menu bar;
    return bar;
}

void Menu::Untitled1()
{
    MenuItem* file = Add(this, "UntitledMenu9", QStringLiteral("File"), "", false);
    Add(file, "FileCloseWindow", QStringLiteral("Close Window"), "Cmd+W", true);
    Separator(file, "UntitledMenu11", true);
    MenuItem* location = Add(file, "FileLocation", QStringLiteral("Location"), "", false);
    MenuItem* first = Add(location, "LocationMenu", QStringLiteral("Default"), "", true);
    // Index 0 makes this item the first member of the control array "LocationMenu". AddArrayMember
    // needs such a member to find the place for further ones; the next gets Index 1.
    first->SetIndex(0);
    Separator(file, "UntitledMenu10", true);
    Add(file, "FileQuit", QStringLiteral("Quit Telvanta"), "Cmd+Q", true, MenuItemKind::QuitMenuItem);
}

void Menu::Untitled2()
{
    MenuItem* edit = Add(this, "UntitledMenu5", QStringLiteral("Edit"), "", false);
    Add(edit, "EditUndo", QStringLiteral("Undo"), "Cmd+Z", true);
    Separator(edit, "UntitledMenu8", false);
    Add(edit, "EditCut", QStringLiteral("Cut"), "Cmd+X", true);
    Add(edit, "EditCopy", QStringLiteral("Copy"), "Cmd+C", true);
    Add(edit, "EditPaste", QStringLiteral("Paste"), "Cmd+V", true);
    Add(edit, "EditClear", QStringLiteral("Clear"), "", true);
    Add(edit, "EditSelectall", QStringLiteral("Select All"), "Cmd+A", true);
    Add(edit, "EditPreferences", QStringLiteral("Preferences…"), "Cmd+,", true,
        MenuItemKind::PrefsMenuItem);
    Separator(edit, "UntitledMenu7", true);
    // Built disabled: an enabler has to turn it on again at each pass.
    Add(edit, "EditFind", QStringLiteral("Find…"), "Cmd+F", false);
    Separator(edit, "UntitledMenu6", true);
    Add(edit, "EditClearRecentCalls", QStringLiteral("Clear Recent Calls"), "", true);
}

void Menu::Untitled3()
{
    MenuItem* action = Add(this, "ContactMenu", QStringLiteral("Action"), "", true);
    Add(action, "ContactDialNow", QStringLiteral("Dial Now"), "Cmd+D", false);
    Add(action, "ContactLargeType", QStringLiteral("Large Type"), "Cmd+L", false);
    Separator(action, "UntitledMenu4", true);
    Add(action, "ContactShowinAddressBook", QStringLiteral("Show in Address Book"), "Cmd+G", false);
    Add(action, "ContactEditinAddressBook", QStringLiteral("Edit in Address Book"), "Cmd+OPTION G",
        false);
    Add(action, "ContactScheduleDial", QStringLiteral("Schedule Dial with iCal…"), "Cmd+S", false);
    Add(action, "ContactSendSMSwithAIMiChat", QStringLiteral("Send SMS with AIM/iChat…"), "Cmd+I",
        false);
    Add(action, "ContactSaveBookmark", QStringLiteral("Save Bookmark…"), "Cmd+B", false);
}

void Menu::Untitled4()
{
    MenuItem* tools = Add(this, "ToolsMenu", QStringLiteral("Tools"), "", true);
    Add(tools, "ToolsInstallPlugIn", QStringLiteral("Install Address Book Plug-In…"), "", true);
    Add(tools, "ToolsUninstallPlugIn", QStringLiteral("Uninstall Address Book Plug-In"), "", true);
    Separator(tools, "UntitledMenu3", true);
    Add(tools, "ToolsTelvantaSetupAssistant", QStringLiteral("Telvanta Setup Assistant…"), "", true);
}

void Menu::Untitled5()
{
    MenuItem* window = Add(this, "WindowMenu", QStringLiteral("Window"), "", true);
    Add(window, "WindowMinimize", QStringLiteral("Minimize Window"), "Cmd+M", true);
    Add(window, "WindowZoom", QStringLiteral("Zoom Window"), "", true);
    Separator(window, "UntitledMenu2", true);
    Add(window, "WindowBringAlltofront", QStringLiteral("Bring All to Front"), "", true);
    Separator(window, "UntitledMenu1", true);
    Add(window, "WindowPhoneBook", QStringLiteral("Phone Book"), "Cmd+1", true);
    Add(window, "WindowCallLog", QStringLiteral("Log Window"), "Cmd+2", true);
    Separator(window, "UntitledMenu0", true);
    Add(window, "WindowAddressBook", QStringLiteral("Address Book"), "Cmd+3", true);

    // Items of the kind AppleMenuItem are children of Window only in this tree. The renderer shows
    // them at the top of Help in the order given here, and their separators carry the same kind so
    // that they move along.
    Add(window, "AppleAboutTelvanta", QStringLiteral("About Telvanta…"), "", true,
        MenuItemKind::AppleMenuItem);
    Separator(window, "UntitledMenu15", false, MenuItemKind::AppleMenuItem);
    Add(window, "AppleVelnorHomePage", QStringLiteral("Velnor Home Page…"), "", true,
        MenuItemKind::AppleMenuItem);
    Separator(window, "UntitledMenu14", false, MenuItemKind::AppleMenuItem);
}

// Has no children of its own here. The renderer looks this title up by its name, so a new name
// would leave the AppleMenuItem entries under Window.
void Menu::Untitled7() { Add(this, "HelpMenu", QStringLiteral("Help"), "", true); }

MenuItem* Menu::Find(const QString& name) const
{
    QList<MenuItem*> found;
    Collect(this, name, found);
    // value(0) gives nullptr for an empty list.
    return found.value(0);
}

QList<MenuItem*> Menu::ArrayMembers(const QString& name) const
{
    QList<MenuItem*> found;
    Collect(this, name, found);
    // An item may share the name without being a member: only those with an Index count.
    found.removeIf([](const MenuItem* item) { return item->Index() == NoIndex; });
    return found;
}

// Asking for NoIndex finds nothing, as ArrayMembers has already dropped such items. Should two
// members share an Index, the first in menu order is returned.
MenuItem* Menu::ArrayMember(const QString& name, qint32 index) const
{
    for (MenuItem* member : ArrayMembers(name)) {
        if (member->Index() == index)
            return member;
    }
    return nullptr;
}

MenuItem* Menu::AddArrayMember(std::unique_ptr<MenuItem> item)
{
    const QList<MenuItem*> members = ArrayMembers(item->Name());
    // Without a member there is no parent to insert into; the item is destroyed with the
    // unique_ptr on return.
    if (members.isEmpty())
        return nullptr;
    qint32 highest = NoIndex;
    for (const MenuItem* member : members)
        highest = qMax(highest, member->Index());
    // With members 0 and 3 the new one gets 4; gaps are not filled. The Index is set before the
    // insertion because Insert emits ItemAdded, and listeners should see the final value: SetIndex
    // announces nothing.
    item->SetIndex(highest + 1);
    // Last by menu position, which need not be the member with the highest Index. The new item
    // joins that member's parent.
    MenuItem* last = members.last();
    MenuItem* parent = last->Parent();
    return parent->Insert(parent->Items().indexOf(last) + 1, std::move(item));
}

void Menu::SetTargetLookup(TargetLookup lookup) { m_targetLookup = std::move(lookup); }

QList<const MenuHandlers*> Menu::Targets() const
{
    // The lookup runs anew on each call, so the list follows the focus. An empty std::function
    // would throw when called, hence the test.
    QList<const MenuHandlers*> targets = m_targetLookup ? m_targetLookup() : QList<const MenuHandlers*>();
    targets.append(&m_applicationHandlers);
    return targets;
}

void Menu::RunEnablingPass()
{
    // Starts below each title, so the titles keep their own state.
    for (MenuItem* title : Items())
        ResetToAutoEnable(title);
    // Enablers run after the reset, which would otherwise undo their work. Where two of them set
    // the same item, the later one wins, and the application's comes last.
    for (const MenuHandlers* handlers : Targets())
        handlers->Enable(*this);
}

// Does not look at the item's enabled state; that is left to the caller. The handlers are listed
// once, before the first one runs, so a focus change made by a handler does not alter who is asked
// next.
bool Menu::Dispatch(const QString& name, qint32 index)
{
    bool ran = false;
    for (const MenuHandlers* handlers : Targets()) {
        if (!handlers->Handles(name))
            continue;
        // Set even if the handler then lets the command pass. If a window's handler returns false
        // and the application binds the name too, both run and the result is true.
        ran = true;
        if (handlers->Invoke(name, index))
            break;
    }
    return ran;
}
