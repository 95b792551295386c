/*
 * Runs the install function of each subsystem in turn, so that the hooks are filled before
 * anything calls through them. A further subsystem that is reached through a hook needs its own
 * call here; without one its hook keeps whatever it held.
 */
#include "app/SubsystemInstall.h"

#include "app/ErrorWD.h"
#include "app/MyEvents.h"
#include "app/PluginAboutServices.h"
#include "calendar/icalScheduleWD.h"
#include "log/LogWD.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "phonebook/StatusMenu.h"
#include "prefswindow/PreferencesSheets.h"
#include "prefswindow/PreferencesWD.h"
#include "setup/SetupWD.h"
#include "sms/SMSsendWD.h"
#include "update/VersionCheckCron.h"

void InstallSubsystems()
{
    ErrorWD::InstallServices();
    MyEvents::InstallServices();
    PhoneBookPlainWD::InstallServices();
    LogWD::InstallServices();
    SMSsendWD::InstallServices();
    StatusMenu::InstallServices();
    PreferencesWD::InstallServices();
    PluginAboutServices::InstallServices();
    VersionCheckCron::InstallServices();
    PreferencesSheets::Install();
    SetupWD::InstallServices();
    icalScheduleWD::InstallServices();
}
