#include "update/VersionCheckCron.h"

#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"
#include "update/BgVersionCheckThread.h"
#include "update/UpdateRetry.h"

VersionCheckCron::VersionCheckCron() : ModeTimer(Period, Mode::Off) {}

bool VersionCheckCron::IsCheckDue(const QDateTime& now, const QDateTime& lastCheck,
                                  const QDateTime& retryTime, bool checkInProgress)
{
    if (checkInProgress || UpdateRetry::IsWaiting(now, retryTime))
        return false;
    // A last check later than now was stamped by a clock that was ahead: trusted, it would
    // hold off every check until the clock caught up with it.
    const double sinceLast = Preferences::TotalSeconds(now) - Preferences::TotalSeconds(lastCheck);
    return sinceLast > CheckInterval || sinceLast < 0;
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
        if (!IsCheckDue(Now(), Preferences::LastSWUpdateCheck, Preferences::SWUpdateRetryTime,
                        AppGlobals::updateCheckInProgress))
            return;
        BgVersionCheckThread thread;
        thread.Now = Now;
        thread.siteTimeout = siteTimeout;
        thread.Run();
    });
}
