/*
 * Remembers the latest close of each port, keyed by its location, and works out from one shared
 * clock what is left of the quiet and which answers are still owed.
 */
#include "dialing/PortCloseDelay.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace {

struct Close {
    qint64 closedAt = 0;
    int answersOwed = 0;
    qint64 answerDueUntil = 0;
};

QElapsedTimer& Clock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

QHash<QString, Close>& Closes()
{
    static QHash<QString, Close> closes;
    return closes;
}

} // namespace

int PortCloseDelay::QuietMs = 500;

void PortCloseDelay::Closed(const QString& systemLocation, int answersOwed, qint64 answerDueMs)
{
    const qint64 now = Clock().elapsed();
    // Replaces the port's earlier record, so debts of closes before this one are dropped.
    Closes().insert(systemLocation, {now, answersOwed, now + answerDueMs});
}

qint64 PortCloseDelay::QuietLeftMs(const QString& systemLocation)
{
    const auto found = Closes().constFind(systemLocation);
    if (found == Closes().constEnd())
        return 0;
    return std::max<qint64>(0, found->closedAt + QuietMs - Clock().elapsed());
}

int PortCloseDelay::AnswersOwed(const QString& systemLocation)
{
    const auto found = Closes().constFind(systemLocation);
    // With QuietMs 500 and a close at 1000, answers due within 300 end at 1300, before the quiet
    // does at 1500, and count as none; due within 2000, they count until 3000.
    if (found == Closes().constEnd()
        || found->answerDueUntil <= std::max(found->closedAt + QuietMs, Clock().elapsed()))
        return 0;
    return found->answersOwed;
}
