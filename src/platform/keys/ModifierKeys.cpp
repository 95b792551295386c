#include "platform/keys/ModifierKeys.h"

#include <QGuiApplication>

namespace {
std::unique_ptr<ModifierKeys>& Installed()
{
    static std::unique_ptr<ModifierKeys> keys;
    return keys;
}
} // namespace

bool ModifierKeys::OptionKeyDown() const
{
    // Asking the display for the keys' state now would wait on a round trip to it.
    return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

const ModifierKeys& ModifierKeys::Current()
{
    static const ModifierKeys real;
    return Installed() ? *Installed() : real;
}

void ModifierKeys::Install(std::unique_ptr<ModifierKeys> keys) { Installed() = std::move(keys); }
