/*
 * Leaves the choice of registrar to X11HotKeyRegistrar::Create and passes its result on.
 */
#include "platform/HotKeyRegistrar.h"

#include "platform/X11HotKeyRegistrar.h"

std::unique_ptr<HotKeyRegistrar> HotKeyRegistrar::ForSession()
{
    return X11HotKeyRegistrar::Create();
}
