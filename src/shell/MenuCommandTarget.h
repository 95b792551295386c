#pragma once

class MenuHandlers;

// A window or control that handles items of the shared menu bar by their names. The
// menu bar finds it while it, or a control inside it, has the keyboard focus.
class MenuCommandTarget {
public:
    virtual ~MenuCommandTarget() = default;
    virtual const MenuHandlers& MenuCommands() const = 0;
};
