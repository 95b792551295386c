#include "platform/HotKeyRegistrar.h"

#include "platform/DisplaySession.h"
#include "platform/X11HotKeyRegistrar.h"

std::unique_ptr<HotKeyRegistrar> HotKeyRegistrar::ForSession()
{
    // Under Xwayland a grab is granted, but it sees the keys only while one of the
    // program's windows has the keyboard: the opposite of a global key.
    if (!DisplaySession::HasGlobalHotKeys())
        return nullptr;
    return X11HotKeyRegistrar::Create();
}
