#pragma once

#include "update/VersionCheckClass.h"

#include <QDateTime>
#include <functional>

// The daily check in the background. "Up to date" and a found update stamp
// Preferences.LastSWUpdateCheck and end any wait for a retry; a found update also shows
// the update-found window. Failures are silent and leave the stamp; each failed check
// (counted once, also when its timed-out request reports again later) makes the next one
// wait (UpdateRetry). Without a network no request is made, and nothing is counted: the
// next tick tries again. The check is under way (AppGlobals.updateCheckInProgress) until
// no request of it can report any more, a timed-out one's wait for a late answer
// included; then it releases itself. Nothing else holds it.
class BgVersionCheck : public VersionCheckClass {
    Q_OBJECT
public:
    // now: the clock that stamps the outcome.
    explicit BgVersionCheck(std::function<QDateTime()> now);

    void Event_Error(qint32 code);
    void Event_UpdateAvailable();

private:
    void StampLastCheck();
    void ReleaseWhenDone();
    // No report can come any more: the check is no longer under way.
    void Finish();

    std::function<QDateTime()> Now;
    bool failureCounted = false;
    bool finished = false;
};
