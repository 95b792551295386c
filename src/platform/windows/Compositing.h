#pragma once

#include <memory>

// Whether the desktop blends see-through windows with what lies below them. On X11 that
// takes a compositing manager, which owns the screen's _NET_WM_CM_Sn selection; without
// one a see-through window shows black where it should show the desktop. Other display
// servers blend by themselves.
class Compositing {
public:
    virtual ~Compositing() = default;

    virtual bool Active() const;

    static Compositing& Current();
    // Tests put an answer of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<Compositing> compositing);
};
