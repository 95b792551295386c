#include "update_plugin_about/BgVersionCheckThread.h"

#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "update_plugin_about/BgVersionCheck.h"

void BgVersionCheckThread::Run()
{
    ExceptionHandler::Guarded("BgVersionCheckThread.Run", [] {
        auto* check = new BgVersionCheck;
        check->productLocalization = QStringLiteral("english");
        check->productName = QStringLiteral("Telvanta");
        check->productTag = QStringLiteral("Telvanta");
        check->productVersion = AppGlobals::kAppVersion();
        check->productStage = AppGlobals::kAppStageVersion();
        check->productNonRelease = AppGlobals::kAppNonReleaseVersion();
        AppGlobals::updateCheckInProgress = true;
        check->CheckForUpdate();
    });
}
