#pragma once

#include "platform/sound/SystemBeep.h"

// A beep that makes no sound and counts how often it was asked for.
class CountingSystemBeep : public SystemBeep {
public:
    void Beep() override { ++count; }

    int count = 0;
};

// Puts a CountingSystemBeep in place for the life of the object, then the real one again.
class ScopedCountingSystemBeep {
public:
    ScopedCountingSystemBeep() : counter(new CountingSystemBeep)
    {
        SystemBeep::Install(std::unique_ptr<SystemBeep>(counter));
    }
    ~ScopedCountingSystemBeep() { SystemBeep::Install(nullptr); }
    ScopedCountingSystemBeep(const ScopedCountingSystemBeep&) = delete;
    ScopedCountingSystemBeep& operator=(const ScopedCountingSystemBeep&) = delete;

    int Count() const { return counter->count; }

private:
    CountingSystemBeep* counter;
};
