#pragma once

#include "support/ScopedEnvironment.h"

#include <QByteArray>
#include <ctime>
#include <memory>

// The process's local time zone (TZ) for the life of the object, then the one before.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone)
    {
        environment->Set("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        environment.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::unique_ptr<ScopedEnvironment> environment = std::make_unique<ScopedEnvironment>();
};
