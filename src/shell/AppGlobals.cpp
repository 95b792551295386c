/*
 * Holds the shared state of the run and works out the version numbers, each under a labelled guard
 * that turns a failure into an ErrorException.
 */
#include "shell/AppGlobals.h"

#include "platform/system/Bundle.h"
#include "shell/ExceptionHandler.h"

#include <QStringList>

namespace AppGlobals {

bool calledByQuit = false;
bool prematureQuit = false;
bool isFirstRun = false;
bool updateCheckInProgress = false;

std::unique_ptr<StatusItem> ABMenu;
std::unique_ptr<ModeTimer> SWcheckTimer;

QString SWupdateTitle;
QString SWupdateText;
QString SWupdateURL;

qint32 kAppVersion()
{
    return ExceptionHandler::Guarded("AppGlobals.kAppVersion", [] {
        const QStringList parts = Bundle::ShortVersion().split(QLatin1Char('.'));
        // value() gives an empty string past the end and toInt() gives 0 for it, so "2.3" yields
        // 230.
        return parts.value(0).toInt() * 100 + parts.value(1).toInt() * 10 + parts.value(2).toInt();
    });
}

qint32 kAppStageVersion()
{
    return ExceptionHandler::Guarded("AppGlobals.kAppStageVersion", [] { return 3; });
}

qint32 kAppNonReleaseVersion()
{
    return ExceptionHandler::Guarded("AppGlobals.kAppNonReleaseVersion", [] { return 0; });
}

} // namespace AppGlobals
