/*
 * Copies the assistant's choices into the current location, then passes them on to the running
 * program and saves. Run calls WriteLocation first, because the later steps work from the stored
 * location: the menu and timer updates read it back through Preferences. The save comes last and
 * is made on a first launch too.
 */
#include "setup/SetupFinish.h"

#include "dialing/CallControl.h"
#include "dialing/InternalModem.h"
#include "settings/AreaCodes.h"
#include "settings/Location.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"

namespace SetupFinish {

void WriteLocation(const SetupChoices& choices, Location& location, const QString& portName)
{
    if (!choices.UsesModem()) {
        location.modemPort = 0;
        location.isMobile = false;
    } else {
        // Port 0 is the speaker's value, so list rows are stored from 2 up: row 0 becomes 2, row 3
        // becomes 5.
        location.modemPort = choices.PortRow + 2;
        location.modemPortName = portName;
        // For a mobile phone the tone, dial-tone and hangup settings keep their earlier values.
        // Anything but choice 0, NoChoice included, takes the standard modem branch.
        if (choices.IsMobilePhone()) {
            location.isMobile = true;
        } else {
            location.isMobile = false;
            location.NoCallTone = choices.Class == 1;
            // NoChoice is -1, so an unanswered pair stores false here and in NoCallTone.
            location.WaitDialTone = choices.BlindDial == 0;
            location.SoftHangup = Globals::isiMacG5modem(portName);
        }
    }

    location.Deprefix = choices.Deprefixes();
    // The row is stored unshifted, so rule 2 of the list, on row 4, is kept as 4. Without
    // deprefixing the index goes back to 0, the "Custom" row.
    location.SettingsIndex = choices.Deprefixes() ? choices.CountryRow : 0;

    location.IntlCode = choices.IntCode;
    location.IntlChangePrefix = choices.IntChange;
    location.LocalAddPrefix = choices.LocalAdd;
    location.LocalCodes = AreaCodes::FromText(choices.LocalCodes);

    location.showMenu = choices.ShowMenu;
    location.AlphaMenu = choices.AlphaMenu;
    location.menuActionDial = choices.MenuActionDial;
    location.menuActionShow = choices.MenuActionShow;
    location.menuActionClip = choices.MenuActionClip;

    location.AutoCheckSWUpdates = choices.Updates == 0;
}

void Run(const SetupChoices& choices)
{
    Location& location = Preferences::CurrentLocation();
    WriteLocation(choices, location, choices.PortRowText);
    CallSession::Current().PortChosen();

    // At the first launch the start-up does these itself once the assistant has closed.
    if (!AppGlobals::isFirstRun) {
        SubsystemServices& services = SubsystemServices::Current();
        const Location& current = Preferences::CurrentLocation();
        if (services.isMainWDOpen())
            services.SetPhoneBookHideOnSuspend(current.AutoHideMain);
        services.RefreshABmenu();
        // The timer may not exist, and then the choice rests in the location alone.
        if (AppGlobals::SWcheckTimer) {
            AppGlobals::SWcheckTimer->SetMode(current.AutoCheckSWUpdates ? ModeTimer::Mode::Repeat
                                                                         : ModeTimer::Mode::Off);
        }
    }
    Preferences::Save();
}

} // namespace SetupFinish
