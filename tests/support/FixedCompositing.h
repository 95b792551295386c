#pragma once

#include "platform/windows/Compositing.h"

// A desktop that blends see-through windows, or one that does not, while it lives.
class ScopedFixedCompositing {
public:
    explicit ScopedFixedCompositing(bool active)
    {
        Compositing::Install(std::make_unique<Fixed>(active));
    }
    ~ScopedFixedCompositing() { Compositing::Install(nullptr); }
    ScopedFixedCompositing(const ScopedFixedCompositing&) = delete;
    ScopedFixedCompositing& operator=(const ScopedFixedCompositing&) = delete;

private:
    class Fixed : public Compositing {
    public:
        explicit Fixed(bool active) : active(active) {}
        bool Active() const override { return active; }

    private:
        bool active;
    };
};
