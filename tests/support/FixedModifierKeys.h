#pragma once

#include "platform/keys/ModifierKeys.h"

// Modifier keys held in a state the test chooses.
class FixedModifierKeys : public ModifierKeys {
public:
    explicit FixedModifierKeys(const bool& optionDown) : optionDown(optionDown) {}
    bool OptionKeyDown() const override { return optionDown; }

private:
    const bool& optionDown;
};

// Puts keys in place for the life of the object whose Option key follows optionDown,
// then the real keyboard again.
class ScopedOptionKey {
public:
    ScopedOptionKey() { ModifierKeys::Install(std::make_unique<FixedModifierKeys>(optionDown)); }
    ~ScopedOptionKey() { ModifierKeys::Install(nullptr); }
    ScopedOptionKey(const ScopedOptionKey&) = delete;
    ScopedOptionKey& operator=(const ScopedOptionKey&) = delete;

    bool optionDown = false;
};
