#pragma once

#include "platform/process/ModeTimer.h"

#include <QDateTime>
#include <functional>

// The update timer, AppGlobals.SWcheckTimer: each tick starts a background update check
// when the last completed one is more than a day old (or lies in the future, where a clock
// that was ahead left it), no failed check is waiting for its retry (UpdateRetry), and no
// check is under way.
class VersionCheckCron : public ModeTimer {
    Q_OBJECT
public:
    static constexpr int Period = 60000;
    static constexpr qint64 CheckInterval = 86400;

    VersionCheckCron();

    // The present time; tests put a clock of their own in place. The checks it starts
    // stamp their outcome with it too.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTimeUtc(); };
    // The time-out of the checks it starts in ms; 0 for the client's own.
    qint32 siteTimeout = 0;

    // Strictly more than CheckInterval seconds since lastCheck, or lastCheck later than
    // now; now not before retryTime (or retryTime not trusted, see UpdateRetry); and no
    // check running.
    static bool IsCheckDue(const QDateTime& now, const QDateTime& lastCheck,
                           const QDateTime& retryTime, bool checkInProgress);

    // Fills the program's hook for the update timer.
    static void InstallServices();

    // One tick.
    void Action() override;
};
