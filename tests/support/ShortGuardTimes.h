#pragma once

#include "dialing/Dialer.h"

// The quiet around the escape sequence, shortened while it lives.
class ShortGuardTimes {
public:
    explicit ShortGuardTimes(int msecs = 100 * TELVANTA_TEST_TIME_SCALE) : saved(Dialer::GuardMs)
    {
        Dialer::GuardMs = msecs;
    }
    ~ShortGuardTimes() { Dialer::GuardMs = saved; }
    ShortGuardTimes(const ShortGuardTimes&) = delete;
    ShortGuardTimes& operator=(const ShortGuardTimes&) = delete;

private:
    int saved;
};
