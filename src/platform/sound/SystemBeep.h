#pragma once

#include <memory>

// The desktop's alert sound, played where the program refuses what the user did. Tests
// put a counter in its place.
class SystemBeep {
public:
    virtual ~SystemBeep() = default;
    virtual void Beep();

    static SystemBeep& Current();
    // Tests put a beep of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<SystemBeep> beep);
};
