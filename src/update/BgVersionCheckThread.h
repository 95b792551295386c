#pragma once

#include <QDateTime>
#include <functional>

// Starts one background update check and keeps nothing of it: the check lives until its
// last request has been released.
class BgVersionCheckThread {
public:
    // The clock the check stamps its outcome with.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTimeUtc(); };
    // The check's time-out in ms; 0 for the client's own.
    qint32 siteTimeout = 0;

    void Run();
};
