#include "phonebook/StatusMenu.h"

#include "phonebook/StatusMenuBuilder.h"
#include "phonebook/StatusMenuItems.h"
#include "phonebook/StatusMenuTags.h"
#include "phonebook/StatusMenuUpdate.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"

#include <QMenu>
#include <memory>

bool StatusMenu::Available() const
{
    return AppGlobals::ABMenu && AppGlobals::ABMenu->Available() && AppGlobals::ABMenu->InMenuBar();
}

void StatusMenu::SetImages(const QIcon& image, const QIcon& alternateImage)
{
    if (!AppGlobals::ABMenu)
        return;
    AppGlobals::ABMenu->SetImage(image);
    AppGlobals::ABMenu->SetAlternateImage(alternateImage);
}

bool StatusMenu::HangUpMenuExists() const { return !Globals::HangUpMenu.isNull(); }

bool StatusMenu::HangUpMenuEnabled() const
{
    return Globals::HangUpMenu && Globals::HangUpMenu->isEnabled();
}

void StatusMenu::SetHangUpMenuEnabled(bool enabled)
{
    if (Globals::HangUpMenu)
        Globals::HangUpMenu->setEnabled(enabled);
}

bool StatusMenu::RecentCallsMenuExists() const { return !Globals::RecentCallsMenu.isNull(); }

void StatusMenu::SetRecentCallsSubmenu(const QList<RecentCallMenuItem>& items,
                                       bool clearListEnabled)
{
    MyCocoaMenuItemMBS* recent = Globals::RecentCallsMenu;
    if (!recent)
        return;
    AppGlobals::ABRecentsCallsMenuItems.clear();
    auto submenu = std::make_unique<QMenu>(qobject_cast<QWidget*>(recent->parent()));
    // A call's long name shows whole in its item's tool tip.
    submenu->setToolTipsVisible(true);
    for (const RecentCallMenuItem& entry : items) {
        auto* item = new MyCocoaMenuItemMBS(entry.title, entry.tag, submenu.get());
        if (!entry.image.isNull())
            item->setIcon(entry.image);
        item->setEnabled(entry.enabled);
        item->PhoneNumber = entry.PhoneNumber;
        item->personID = entry.personID;
        AppGlobals::ABRecentsCallsMenuItems.append(item);
        submenu->addAction(item);
    }
    submenu->addSeparator();
    auto* clear = new MyCocoaMenuItemMBS(QStringLiteral("Clear List"), StatusMenuTag::ClearList,
                                         submenu.get());
    clear->setEnabled(clearListEnabled);
    submenu->addAction(clear);
    Globals::ClearMenuEntry = clear;
    // The calls the panel has read keep their items, so a click on one is still carried
    // out; an item whose call left the list (perhaps the one being chosen: Clear List
    // empties the list from its own action) is hidden, not yet gone.
    if (QMenu* shown = recent->menu())
        Globals::KeepShownItems(StatusMenuUpdate::Merge(*shown, *submenu));
    else
        recent->setMenu(submenu.release());
}

void StatusMenu::InstallServices()
{
    static StatusMenu statusMenu;
    StatusMenuView::SetCurrent(&statusMenu);
    SubsystemServices& services = SubsystemServices::Current();
    services.RefreshABmenu = &Globals::RefreshABmenu;
    services.RefreshLocationsMenu = &Globals::RefreshLocationsMenu;
}
