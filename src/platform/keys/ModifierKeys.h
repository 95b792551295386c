#pragma once

#include <memory>

// The state of the keyboard's modifier keys as the key and mouse events delivered to the
// program left it: a menu opened with a click or a key reads the keys held at that moment.
// The Option key of the program's shortcuts is Alt here.
// Tests put keys of their own in place.
class ModifierKeys {
public:
    virtual ~ModifierKeys() = default;

    virtual bool OptionKeyDown() const;

    static const ModifierKeys& Current();
    // Tests put keys of their own in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<ModifierKeys> keys);
};
