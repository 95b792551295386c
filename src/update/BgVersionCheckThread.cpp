#include "update/BgVersionCheckThread.h"

#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "update/BgVersionCheck.h"

void BgVersionCheckThread::Run()
{
    ExceptionHandler::Guarded("BgVersionCheckThread.Run", [] {
        auto* check = new BgVersionCheck;
        check->DescribeRunningProgram(QStringLiteral("Telvanta"));
        AppGlobals::updateCheckInProgress = true;
        check->CheckForUpdate();
    });
}
