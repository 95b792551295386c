#pragma once

#include <memory>

// The state of the keyboard's modifier keys at the moment of the question, not as the
// last input event left it. The Option key of the program's shortcuts is Alt here.
// Tests put keys of their own in place.
class ModifierKeys {
public:
    virtual ~ModifierKeys() = default;

    virtual bool OptionKeyDown() const;

    static const ModifierKeys& Current();
    // Tests put keys of their own in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<ModifierKeys> keys);
};
