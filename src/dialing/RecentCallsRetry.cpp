/*
 * A repeating timer paces the attempts, while a separate clock, started along with it, decides
 * when TimeToTell answers true.
 */
#include "dialing/RecentCallsRetry.h"

int RecentCallsRetry::TellAfterMs = 10000;

RecentCallsRetry::RecentCallsRetry(QObject* parent) : QTimer(parent)
{
    setInterval(IntervalMs);
    m_waiting.start();
    start();
}

bool RecentCallsRetry::TimeToTell()
{
    if (m_told || m_waiting.elapsed() < TellAfterMs)
        return false;
    m_told = true;
    return true;
}
