#include "phonebook/MyLocCocoaMenuItemMBS.h"

#include "app/LocationSwitching.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/MenuItemTitle.h"
#include "shell/SubsystemServices.h"

namespace {
constexpr qint32 LocationItemTag = -1;
}

MyLocCocoaMenuItemMBS::MyLocCocoaMenuItemMBS(const QString& title, qint32 tag, QObject* parent)
    : QAction(MenuItemTitle::Literal(MenuItemTitle::Shortened(title)), parent), m_title(title)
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

void MyLocCocoaMenuItemMBS::TakeValuesOf(const MyLocCocoaMenuItemMBS& newer)
{
    m_title = newer.m_title;
    identity = newer.identity;
}

qint32 MyLocCocoaMenuItemMBS::IndexNow() const
{
    const qint32 index = tag();
    if (identity.isEmpty())
        return index >= 0 && index < Preferences::Locations.size() ? index : -1;
    // Where an editor repeated the identity, the location at the item's own place wins.
    if (index >= 0 && index < Preferences::Locations.size()
        && Preferences::Locations.at(index)->identity == identity)
        return index;
    for (qint32 i = 0; i < Preferences::Locations.size(); ++i) {
        if (Preferences::Locations.at(i)->identity == identity)
            return i;
    }
    return -1;
}

void MyLocCocoaMenuItemMBS::Event_Action()
{
    ExceptionHandler::Guarded("MyLocCocoaMenuItemMBS.Action", [&] {
        const qint32 index = tag();
        if (index == LocationItemTag)
            return;
        const qint32 now = IndexNow();
        if (now < 0 && !identity.isEmpty()) {
            Globals::ErrorAlert(QStringLiteral("The location “%1” no longer exists.").arg(m_title),
                       QStringLiteral("The current location was not changed."));
            return;
        }
        if (now == Preferences::cl) {
            // The current location chosen again is a choice too: the settings file may
            // name another copy's choice meanwhile.
            Preferences::CurrentLocationChosen();
            Preferences::Changed();
            return;
        }
        // The submenu may be older than the list of locations: an index that names no
        // location any more is ignored.
        if (now < 0)
            return;
        Globals::ActivateLocation(now);
        SubsystemServices::Current().RefreshLocationsMenu();
        if (Preferences::mainWDOpen)
            SubsystemServices::Current().RefreshLocationsTBMenu();
    });
}
