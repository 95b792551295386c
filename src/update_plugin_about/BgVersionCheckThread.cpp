/*
 * Starts an update check with a new BgVersionCheck.
 */
#include "update_plugin_about/BgVersionCheckThread.h"

#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "update_plugin_about/BgVersionCheck.h"

void BgVersionCheckThread::Run()
{
    ExceptionHandler::Guarded("BgVersionCheckThread.Run", [] {
        auto* check = new BgVersionCheck;
        check->DescribeRunningProgram(QStringLiteral("Telvanta"));
        // Set before the check starts, so that whatever CheckForUpdate does at once already finds
        // it true.
        AppGlobals::updateCheckInProgress = true;
        check->CheckForUpdate();
    });
}
