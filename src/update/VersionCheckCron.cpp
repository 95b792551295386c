#include "update/VersionCheckCron.h"

#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"
#include "update/BgVersionCheckThread.h"

VersionCheckCron::VersionCheckCron() : ModeTimer(Period, Mode::Off) {}

bool VersionCheckCron::IsCheckDue(const QDateTime& now, const QDateTime& lastCheck,
                                  bool checkInProgress)
{
    return Preferences::TotalSeconds(now) - Preferences::TotalSeconds(lastCheck) > CheckInterval
        && !checkInProgress;
}

void VersionCheckCron::InstallServices()
{
    SubsystemServices::Current().NewVersionCheckCron = [] {
        return std::unique_ptr<ModeTimer>(new VersionCheckCron);
    };
}

void VersionCheckCron::Action()
{
    ExceptionHandler::Guarded("VersionCheckCron.Action", [this] {
        if (IsCheckDue(Now(), Preferences::LastSWUpdateCheck, AppGlobals::updateCheckInProgress))
            BgVersionCheckThread().Run();
    });
}
