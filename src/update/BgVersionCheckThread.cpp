/*
 * Creates, configures and starts one check on the calling thread.
 */
#include "update/BgVersionCheckThread.h"

#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "update/BgVersionCheck.h"

void BgVersionCheckThread::Run()
{
    ExceptionHandler::Guarded("BgVersionCheckThread.Run", [this] {
        auto* check = new BgVersionCheck(Now);
        check->DescribeRunningProgram(QStringLiteral("Telvanta"));
        check->siteTimeout = siteTimeout;
        // Set first: without a network the check clears it before CheckForUpdate returns.
        AppGlobals::updateCheckInProgress = true;
        check->CheckForUpdate();
    });
}
