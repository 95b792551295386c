#pragma once

#include <memory>

// Whether the platform tells the program where its windows stand. A native Wayland client
// is never told: the compositor places its windows, and a window reads as standing with
// its frame at the corner of the screen, wherever it shows.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;

    virtual bool Reported() const;

    static WindowPlacement& Current();
    // Tests put an answer of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<WindowPlacement> placement);
};
