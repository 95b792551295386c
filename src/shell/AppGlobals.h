#pragma once

#include "platform/process/ModeTimer.h"
#include "platform/tray/StatusItem.h"

#include <QString>
#include <memory>

// The application's state for the whole run: the flags that steer start-up and quit, the
// status item, the update timer and what the latest update check found.
namespace AppGlobals {

// Set by the File menu's Quit and by a refused start: the Phone Book window then keeps
// its open state for the next launch.
extern bool calledByQuit;
// Set by a refused start: the quit then releases and saves nothing.
extern bool prematureQuit;
// No stored settings were found at start-up; cleared once the setup assistant has closed.
extern bool isFirstRun;
// An update check is running.
extern bool updateCheckInProgress;

// The status item; made at start-up, placed in the menu bar by the status menu.
extern std::unique_ptr<StatusItem> ABMenu;
// The update timer: 60000 ms, repeating while the current location checks for updates.
extern std::unique_ptr<ModeTimer> SWcheckTimer;

// The update that the latest check found.
extern QString SWupdateTitle;
extern QString SWupdateText;
extern QString SWupdateURL;

// The running version as major * 100 + minor * 10 + third number: 2.3.1 gives 231.
qint32 kAppVersion();
// The release stage of this build: 0 development, 1 alpha, 2 beta, 3 final release.
qint32 kAppStageVersion();
// The non-release (build) number of this build; 0 for a release.
qint32 kAppNonReleaseVersion();

} // namespace AppGlobals
