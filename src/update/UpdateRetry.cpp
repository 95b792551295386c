#include "update/UpdateRetry.h"

#include "settings/Preferences.h"

#include <algorithm>

qint64 UpdateRetry::WaitAfter(qint32 failures)
{
    // Doubling stops at the longest wait; 2^5 hours already passes it.
    const int doublings = std::clamp(failures - 1, 0, 5);
    return std::min(FirstWait << doublings, LongestWait);
}

bool UpdateRetry::IsWaiting(const QDateTime& now, const QDateTime& retryTime)
{
    const double ahead = Preferences::TotalSeconds(retryTime) - Preferences::TotalSeconds(now);
    return ahead > 0 && ahead <= LongestWait;
}

void UpdateRetry::Failed(const QDateTime& now)
{
    // A count read from a damaged file does not overflow; past a few failures it no longer matters.
    Preferences::SWUpdateFailures = std::clamp(Preferences::SWUpdateFailures, 0, 1000) + 1;
    Preferences::SetTotalSeconds(Preferences::SWUpdateRetryTime,
                                 Preferences::TotalSeconds(now)
                                     + double(WaitAfter(Preferences::SWUpdateFailures)));
    Preferences::Changed();
}

void UpdateRetry::Succeeded()
{
    Preferences::SWUpdateFailures = 0;
    Preferences::SetTotalSeconds(Preferences::SWUpdateRetryTime, 0);
}
