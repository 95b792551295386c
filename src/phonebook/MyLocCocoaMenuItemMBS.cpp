#include "phonebook/MyLocCocoaMenuItemMBS.h"

#include "app/LocationSwitching.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/MenuItemTitle.h"
#include "shell/SubsystemServices.h"

namespace {
constexpr qint32 LocationItemTag = -1;
}

MyLocCocoaMenuItemMBS::MyLocCocoaMenuItemMBS(const QString& title, qint32 tag, QObject* parent)
    : QAction(MenuItemTitle::Literal(MenuItemTitle::Shortened(title)), parent)
{
    setData(tag);
    if (MenuItemTitle::IsShortened(title))
        setToolTip(MenuItemTitle::PlainToolTip(title));
    setCheckable(true);
    connect(this, &QAction::triggered, this, [this](bool checked) {
        // Qt flips a checkable item's mark as it is chosen; the mark stays where the last
        // build of the submenu put it, and tells the current location's item.
        setChecked(!checked);
        Event_Action();
    });
}

qint32 MyLocCocoaMenuItemMBS::tag() const { return data().toInt(); }

void MyLocCocoaMenuItemMBS::Event_Action()
{
    ExceptionHandler::Guarded("MyLocCocoaMenuItemMBS.Action", [&] {
        const qint32 index = tag();
        if (index == LocationItemTag)
            return;
        if (isChecked()) {
            // The current location chosen again is a choice too: the settings file may
            // name another copy's choice meanwhile.
            Preferences::CurrentLocationChosen();
            Preferences::Changed();
            return;
        }
        // The submenu may be older than the list of locations: an index that names no
        // location any more is ignored.
        if (index < 0 || index >= Preferences::Locations.size())
            return;
        Globals::ActivateLocation(index);
        SubsystemServices::Current().RefreshLocationsMenu();
        if (Preferences::mainWDOpen)
            SubsystemServices::Current().RefreshLocationsTBMenu();
    });
}
