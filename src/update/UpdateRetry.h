#pragma once

#include <QDateTime>

// How a failed background update check is retried: not at the next tick of the update
// timer but after a wait of an hour, doubled at each further failure in a row, at most a
// day. The wait is kept in the settings (Preferences.SWUpdateRetryTime and
// SWUpdateFailures), so a restart does not start it over; a completed check ends it.
class UpdateRetry {
public:
    static constexpr qint64 FirstWait = 3600;
    static constexpr qint64 LongestWait = 86400;

    // The wait in seconds after this many failed checks in a row.
    static qint64 WaitAfter(qint32 failures);

    // Whether retryTime keeps a check from starting at now. A retry time more than
    // LongestWait ahead of now was set by a clock that was ahead, or read from a damaged
    // file, and is not trusted.
    static bool IsWaiting(const QDateTime& now, const QDateTime& retryTime);

    // Counts a failed check at now and sets the time of the next try.
    static void Failed(const QDateTime& now);
    // A completed check: the next one comes a day later, without a wait for failures.
    static void Succeeded();
};
