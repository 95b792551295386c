#include "platform/keys/HotKeyRegistrar.h"

#include "platform/desktop/DisplaySession.h"
#include "platform/keys/X11HotKeyRegistrar.h"

std::unique_ptr<HotKeyRegistrar> HotKeyRegistrar::ForSession()
{
    // Under Xwayland a grab is granted, but it sees the keys only while one of the
    // program's windows has the keyboard: the opposite of a global key.
    if (!DisplaySession::HasGlobalHotKeys())
        return nullptr;
    return X11HotKeyRegistrar::Create();
}
