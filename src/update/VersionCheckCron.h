#pragma once

#include "platform/ModeTimer.h"

#include <QDateTime>
#include <functional>

// The update timer, AppGlobals.SWcheckTimer: each tick starts a background update check
// when the last completed one is more than a day old and no check is running.
class VersionCheckCron : public ModeTimer {
    Q_OBJECT
public:
    static constexpr int Period = 60000;
    static constexpr qint64 CheckInterval = 86400;

    VersionCheckCron();

    // The present time; tests put a clock of their own in place.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTimeUtc(); };

    // Strictly more than CheckInterval seconds since lastCheck, and no check running.
    static bool IsCheckDue(const QDateTime& now, const QDateTime& lastCheck, bool checkInProgress);

    // Fills the program's hook for the update timer.
    static void InstallServices();

    // One tick.
    void Action() override;
};
