#include "phonebook/StatusMenuBuilder.h"

#include "app/MyEvents.h"
#include "dialing/CallSession.h"
#include "dialing/RecentCalls.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/StatusMenuContacts.h"
#include "phonebook/StatusMenuItems.h"
#include "phonebook/StatusMenuRoom.h"
#include "phonebook/StatusMenuTags.h"
#include "phonebook/StatusMenuUpdate.h"
#include "platform/addressbook/AddressBook.h"
#include "settings/DockIconSwitch.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"
#include "shell/SubsystemServices.h"

#include <QKeySequence>
#include <QMenu>
#include <memory>

namespace Globals {

namespace {

const Location& Current() { return Preferences::CurrentLocation(); }

bool StatusItemAvailable() { return AppGlobals::ABMenu && AppGlobals::ABMenu->Available(); }

// The kind of tray the shown menu was built for, and whether a change was left unbuilt since
// because no tray showed the menu.
bool BuiltForPanel = false;
bool BuiltForNestedSubmenus = false;
bool ChangeLeftUnbuilt = false;

// A tray that comes back the same kind as the one the menu was built for shows it as it stands:
// built again, with the whole book in it, it would cost the event loop a while at every screen
// lock of GNOME's.
bool MenuFitsTray(const StatusItem& item)
{
    return item.Menu() && !ChangeLeftUnbuilt && BuiltForPanel == item.PanelShowsMenu()
           && BuiltForNestedSubmenus == item.PanelShowsNestedSubmenus();
}

// The Mac's key equivalent with command and option: Ctrl and Alt here. A capital letter
// asks for Shift as well, as it does there, so the item shows the hot key's combination.
QKeySequence KeyEquivalent(const QString& letter)
{
    if (letter.isEmpty())
        return {};
    const QChar key = letter.at(0);
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier;
    if (key.isUpper())
        modifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key.toUpper().unicode())));
}

// Registers the hot key of id on the first character of letter, or drops it.
void BringHotKeyInLine(int id, bool exists, const QString& letter)
{
    HotKeys& keys = ProgramHotKeys();
    const quint32 signature = HotKeys::Signature(MyEvents::HotKeySignature);
    keys.Unregister(signature, id);
    if (exists)
        keys.Register(letter.isEmpty() ? QChar() : letter.at(0), HotKeys::OptionShiftCommand,
                      signature, id);
}

// The clipboard key goes with the "Dial Clipboard" item, which it stands for.
void BringHotKeysInLine()
{
    BringHotKeyInLine(MyEvents::DialClipboardKey,
                      Current().MenuShowDialClip && Current().MenuShowDialClipHK,
                      Current().MenuDialClipHK);
    BringHotKeyInLine(MyEvents::HangUpKey, Current().MenuShowHangupHK, Current().MenuHangupHK);
}

MyCocoaMenuItemMBS* Command(QMenu& root, QMenu& into, const QString& title, qint32 tag)
{
    auto* item = new MyCocoaMenuItemMBS(title, tag, &root);
    into.addAction(item);
    return item;
}

// The locations, the current one checked, each switching to its location when chosen.
void AddLocationItems(QMenu& into, bool enabled)
{
    for (qint32 i = 0; i < Preferences::Locations.size(); ++i) {
        const Location& location = *Preferences::Locations.at(i);
        auto* item = new MyLocCocoaMenuItemMBS(location.LocationName, i, &into);
        item->identity = location.identity;
        item->setChecked(i == Preferences::cl);
        item->setEnabled(enabled);
        AppGlobals::ABLocationMenuItems.append(item);
        into.addAction(item);
    }
}

bool LocationsEnabled() { return !SubsystemServices::Current().PrefWDopen(); }

// The application's commands and the locations. Where the panel gives a submenu inside this
// one no room, the locations stand in it below a "Location" heading.
void FillApplicationSubmenu(QMenu& root, QMenu& submenu)
{
    auto command = [&](const QString& title, qint32 tag) {
        AppGlobals::TelvantaMenuItems.append(Command(root, submenu, title, tag));
    };
    command(QStringLiteral("About Telvanta…"), StatusMenuTag::About);
    submenu.addSeparator();
    command(QStringLiteral("Preferences…"), StatusMenuTag::Preferences);
    submenu.addSeparator();
    auto* location = new MyLocCocoaMenuItemMBS(QStringLiteral("Location"), -1, &root);
    location->setCheckable(false);
    submenu.addAction(location);
    LocStatusMenu = location;
    if (StatusMenuRoom::PanelShowsNestedSubmenus()) {
        RefreshLocationsMenu();
    } else {
        location->setEnabled(false);
        AppGlobals::ABLocationMenuItems.clear();
        AddLocationItems(submenu, LocationsEnabled());
    }
    submenu.addSeparator();
    command(QStringLiteral("Telvanta Setup Assistant…"), StatusMenuTag::SetupAssistant);
    command(QStringLiteral("Install Address Book Plug-In…"), StatusMenuTag::InstallPlugIn);
    submenu.addSeparator();
    command(QStringLiteral("Show Log…"), StatusMenuTag::ShowLog);
    submenu.addSeparator();
    command(QStringLiteral("Quit Telvanta"), StatusMenuTag::Quit);
}

void AddApplicationItem(QMenu& menu)
{
    auto* item = new MyCocoaMenuItemMBS(QStringLiteral("Telvanta"), StatusMenuTag::Header, &menu);
    AppGlobals::TelvantaMenu = item;
    auto* submenu = new QMenu(&menu);
    // A location's long name shows whole in its item's tool tip.
    submenu->setToolTipsVisible(true);
    FillApplicationSubmenu(menu, *submenu);
    item->setMenu(submenu);
    menu.addAction(item);
    menu.addSeparator();
}

void AddCommands(QMenu& menu)
{
    if (Current().MenuShowTelvanta)
        PhoneBookMenu = Command(menu, menu, QStringLiteral("Phone Book"), StatusMenuTag::PhoneBook);
    if (Current().MenuShowDialClip) {
        auto* item = new MyCocoaMenuItemMBS(QStringLiteral("Dial Clipboard"),
                                            StatusMenuTag::DialClipboard, &menu);
        if (Current().MenuShowDialClipHK)
            item->setShortcut(KeyEquivalent(Current().MenuDialClipHK));
        menu.addAction(item);
        DialFromClipMenu = item;
    }
    if (Current().MenuShowTelvanta || Current().MenuShowDialClip || Current().DoNotShowInDock)
        menu.addSeparator();

    auto* hangUp = new MyCocoaMenuItemMBS(QStringLiteral("Hang up"), StatusMenuTag::HangUp, &menu);
    if (Current().MenuShowHangupHK)
        hangUp->setShortcut(KeyEquivalent(Current().MenuHangupHK));
    // A rebuild during a modem call (an address-book change, a setting changed) keeps the
    // call's Hang up item usable.
    hangUp->setEnabled(CallSession::Current().ModemCallRuns());
    menu.addAction(hangUp);
    HangUpMenu = hangUp;

    if (Current().MenuShowRecent) {
        menu.addSeparator();
        auto* recent = new MyCocoaMenuItemMBS(QStringLiteral("Recent Calls"), StatusMenuTag::Header,
                                              &menu);
        recent->setIcon(ProjectResources::RecallMenuPic());
        RecentCallsMenu = recent;
        RefreshRecentsMenu();
        menu.addAction(recent);
    }
}

} // namespace

void RefreshABmenu()
{
    RefreshStatusMenu(Preferences::GetLSUIElement());
}

void RefreshStatusMenu(bool withApplicationItem)
{
    ExceptionHandler::Guarded("Globals.RefreshABmenu", [&] {
        StatusItem* statusItem = AppGlobals::ABMenu.get();
        if (!Current().showMenu) {
            if (statusItem && statusItem->InMenuBar())
                statusItem->Close();
            const quint32 signature = HotKeys::Signature(MyEvents::HotKeySignature);
            ProgramHotKeys().Unregister(signature, MyEvents::DialClipboardKey);
            ProgramHotKeys().Unregister(signature, MyEvents::HangUpKey);
            return;
        }
        // The keys work where no tray shows the menu (a desktop without one).
        BringHotKeysInLine();
        // The tray is known a moment after start, and may come and go: the menu is built again
        // where the tray that comes is of another kind, or a change came while none showed it.
        // The panel or tray that read what an earlier rebuild replaced is gone, so none of it
        // can be clicked any more: kept, it would be read by the panel that comes.
        if (statusItem) {
            statusItem->WhenAvailabilityChanges([] {
                if (StatusItemAvailable() && !MenuFitsTray(*AppGlobals::ABMenu))
                    RefreshABmenu();
                StatusMenuUpdate::DropRetired();
            });
            // What a rebuild replaced stays, hidden, until the menu is about to show again, so a
            // click on an item a panel still shows is carried out; a panel that only asks about
            // the menu as it opens it must let it go as well, or it is kept (and read) for good.
            statusItem->WhenMenuAsked(&StatusMenuUpdate::DropRetired);
        }
        if (!StatusItemAvailable()) {
            ChangeLeftUnbuilt = statusItem && statusItem->Menu();
            return;
        }

        // The same images at every build: an entry kept by an update shows no change.
        static const StatusMenuContacts::Images images{
            ProjectResources::PersonMenuPic(), ProjectResources::CompanyMenuPic(), ProjectResources::GroupMenuPic(),
            ProjectResources::MeMenuPic()};
        if (!statusItem->Menu()) {
            statusItem->SetImage(ProjectResources::PhonePic());
            statusItem->SetAlternateImage(ProjectResources::PhoneAltPic());
            statusItem->SetHighlightMode(true);
            statusItem->Show();
        }
        ChangeLeftUnbuilt = false;
        BuiltForPanel = statusItem->PanelShowsMenu();
        BuiltForNestedSubmenus = statusItem->PanelShowsNestedSubmenus();

        AppGlobals::ABMenuItems.clear();
        AppGlobals::TelvantaMenuItems.clear();
        auto menu = std::make_unique<QMenu>();
        if (NeedUpdate)
            UpdateAddressBook();
        const AddressBookContactRef me = AddressBook::Current().Me();
        const QString meID = me ? me->uniqueId : QString();

        if (withApplicationItem)
            AddApplicationItem(*menu);
        AddCommands(*menu);
        StatusMenuContacts(*menu, images, meID).Add();
        // The menu shown is brought up to date in place, so that a click on an item the
        // tray's panel read before this build is still carried out.
        if (QMenu* shown = statusItem->Menu()) {
            KeepShownItems(StatusMenuUpdate::Merge(*shown, *menu));
            return;
        }
        QObject::connect(menu.get(), &QMenu::aboutToShow, &StatusMenuUpdate::DropRetired);
        statusItem->SetMenu(menu.release());
    });
}

void RefreshLocationsMenu()
{
    ExceptionHandler::Guarded("Globals.RefreshLocationsMenu", [] {
        if (!StatusItemAvailable() || !LocStatusMenu)
            return;
        // The items of the locations the panel has read stay, so a click on one still switches.
        if (!StatusMenuRoom::PanelShowsNestedSubmenus()) {
            QMenu* shown = AppGlobals::TelvantaMenu ? AppGlobals::TelvantaMenu->menu() : nullptr;
            if (!shown)
                return;
            AppGlobals::TelvantaMenuItems.clear();
            QMenu fresh;
            FillApplicationSubmenu(fresh, fresh);
            KeepShownItems(StatusMenuUpdate::Merge(*shown, fresh));
            return;
        }
        AppGlobals::ABLocationMenuItems.clear();
        auto submenu = std::make_unique<QMenu>(qobject_cast<QWidget*>(LocStatusMenu->parent()));
        // A location's long name shows whole in its item's tool tip.
        submenu->setToolTipsVisible(true);
        AddLocationItems(*submenu, true);
        if (QMenu* shown = LocStatusMenu->menu())
            KeepShownItems(StatusMenuUpdate::Merge(*shown, *submenu));
        else
            LocStatusMenu->setMenu(submenu.release());
        LocStatusMenu->setEnabled(LocationsEnabled());
    });
}

} // namespace Globals
