#pragma once

#include "update/VersionCheckClass.h"

// The daily check in the background. "Up to date" and a found update stamp
// Preferences.LastSWUpdateCheck; a found update also shows the update-found window.
// Failures are silent and leave the stamp, so the next tick tries again. Nothing holds
// the check: it releases itself once no request of it can report any more.
class BgVersionCheck : public VersionCheckClass {
    Q_OBJECT
public:
    BgVersionCheck();

    void Event_Error(qint32 code);
    void Event_UpdateAvailable();

private:
    void ReleaseWhenDone();
};
