#pragma once

#include "platform/windows/WindowPlacement.h"

// A platform that tells the program where its windows stand, or one that does not (native
// Wayland), while it lives.
class ScopedFixedWindowPlacement {
public:
    explicit ScopedFixedWindowPlacement(bool reported)
    {
        WindowPlacement::Install(std::make_unique<Fixed>(reported));
    }
    ~ScopedFixedWindowPlacement() { WindowPlacement::Install(nullptr); }
    ScopedFixedWindowPlacement(const ScopedFixedWindowPlacement&) = delete;
    ScopedFixedWindowPlacement& operator=(const ScopedFixedWindowPlacement&) = delete;

private:
    class Fixed : public WindowPlacement {
    public:
        explicit Fixed(bool reported) : reported(reported) {}
        bool Reported() const override { return reported; }

    private:
        bool reported;
    };
};
