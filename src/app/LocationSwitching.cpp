#include "app/LocationSwitching.h"

#include "app/MainApp.h"
#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "dialing/LogModule.h"
#include "settings/DockIconSwitch.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"

#include <QCoreApplication>
#include <QTimer>

namespace Globals {

namespace {

// Brings in line what was derived from the location left, now that another is current (or
// the list of locations changed under it).
void FollowCurrentLocation(const LocationRef& oldLocation)
{
    const Location& left = Checked::Deref(oldLocation);
    const Location& taken = Preferences::CurrentLocation();

    Checked::Deref(AppGlobals::SWcheckTimer)
        .SetMode(taken.AutoCheckSWUpdates ? ModeTimer::Mode::Repeat : ModeTimer::Mode::Off);

    SubsystemServices& services = SubsystemServices::Current();
    if (services.isMainWDOpen()) {
        if (left.LastNameFirst != taken.LastNameFirst)
            services.UpdatePhoneBookView();
        if (left.AutoHideMain != taken.AutoHideMain)
            services.SetPhoneBookHideOnSuspend(taken.AutoHideMain);
        services.SetPhoneBookTitle(QStringLiteral("Phone Book - ") + taken.LocationName);
    }

    CallSession::Current().LocationSwitched();
    Preferences::SetLSUIElement(taken.DoNotShowInDock);
    services.RefreshABmenu();
    App().RebuildLocationMenu();
}

// The location the user was on is gone from the settings (another copy or the user's
// editor removed it): the next call dials by another location's rules, so the user is
// told which one is current now, and the call log keeps it whatever the locations log.
// The alert waits for the event loop, so nothing that follows the save waits for the user.
void TellLocationRemoved(const Location& left)
{
    const QString taken = Preferences::CurrentLocation().LocationName;
    LogModule::LogEvent(QStringLiteral("Switched location from ") + left.LocationName
                        + QStringLiteral(" to ") + taken + QStringLiteral(", as ")
                        + left.LocationName + QStringLiteral(" was removed"));
    QTimer::singleShot(0, QCoreApplication::instance(), [name = left.LocationName, taken] {
        ExceptionHandler::Guarded("Globals.TellLocationRemoved", [&] {
            Globals::CautionAlert(
                QStringLiteral("Your current location was removed."),
                QStringLiteral("The location \"%1\" was removed from the settings by another "
                               "copy of Telvanta or in the settings file. \"%2\" is the current "
                               "location now, and calls are dialled by its rules.")
                    .arg(name, taken));
        });
    });
}

void LogSwitch(const Location& left)
{
    if (left.LogEvents) {
        LogModule::LogEvent(QStringLiteral("Switched location from ") + left.LocationName
                            + QStringLiteral(" to ")
                            + Preferences::CurrentLocation().LocationName);
    }
}

} // namespace

void ActivateLocation(qint32 index)
{
    ExceptionHandler::Guarded("Globals.ActivateLocation", [index] {
        // Storing an index outside the list would make every later reader of the current
        // location fail, and the next start too once it was saved.
        if (index < 0 || index >= Preferences::Locations.size())
            return;
        const LocationRef oldLocation = Checked::At(Preferences::Locations, Preferences::cl);
        Preferences::cl = index;
        Preferences::CurrentLocationChosen();
        FollowCurrentLocation(oldLocation);
        LogSwitch(Checked::Deref(oldLocation));
        Preferences::Changed();
    });
}

void FollowChangedLocations(const LocationRef& left, const LocationRef& leftNow)
{
    ExceptionHandler::Guarded("Globals.FollowChangedLocations", [&left, &leftNow] {
        FollowCurrentLocation(left);
        SubsystemServices& services = SubsystemServices::Current();
        services.RefreshLocationsMenu();
        if (Preferences::mainWDOpen)
            services.RefreshLocationsTBMenu();
        if (!leftNow)
            TellLocationRemoved(Checked::Deref(left));
        else if (leftNow != Checked::At(Preferences::Locations, Preferences::cl))
            LogSwitch(Checked::Deref(left));
    });
}

} // namespace Globals
