#pragma once

#include <QElapsedTimer>
#include <QTimer>

// A write of the recent calls that waits while another copy of the program holds
// "Recent Calls.lock": the calls stay in memory and the write is tried again every quarter
// second, so nothing waits for the other copy. A copy holds the lock only for a moment
// unless it is stopped or hangs, so only a wait that lasts is told to the user.
class RecentCallsRetry : public QTimer {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 250;
    // How long the write may wait before the user is told; tests shorten it.
    static int TellAfterMs;

    // Starts at once; each timeout is an attempt.
    explicit RecentCallsRetry(QObject* parent);

    // True once, on the first call after the write has waited TellAfterMs.
    bool TimeToTell();
    // The user has been told that the write waits.
    bool Told() const { return m_told; }

private:
    QElapsedTimer m_waiting;
    bool m_told = false;
};
