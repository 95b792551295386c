#include "app/LocationSwitching.h"

#include "app/MainApp.h"
#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "dialing/LogModule.h"
#include "settings/DockIconSwitch.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"

namespace Globals {

void ActivateLocation(qint32 index)
{
    ExceptionHandler::Guarded("Globals.ActivateLocation", [index] {
        // Storing an index outside the list would make every later reader of the current
        // location fail, and the next start too once it was saved.
        if (index < 0 || index >= Preferences::Locations.size())
            return;
        const LocationRef oldLocation = Checked::At(Preferences::Locations, Preferences::cl);
        const LocationRef newLocation = Preferences::Locations.at(index);
        Preferences::cl = index;
        const Location& left = Checked::Deref(oldLocation);
        const Location& taken = Checked::Deref(newLocation);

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

        if (left.LogEvents) {
            LogModule::LogEvent(QStringLiteral("Switched location from ") + left.LocationName
                                + QStringLiteral(" to ")
                                + Preferences::CurrentLocation().LocationName);
        }
        Preferences::Changed();
    });
}

} // namespace Globals
