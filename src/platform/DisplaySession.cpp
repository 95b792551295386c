#include "platform/DisplaySession.h"

#include <QByteArray>
#include <QtGlobal>

namespace DisplaySession {

namespace {

char PlatformOption[] = "-platform";
char X11Platform[] = "xcb";

} // namespace

bool IsWayland()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qgetenv("XDG_SESSION_TYPE").compare("wayland", Qt::CaseInsensitive) == 0;
}

bool HasGlobalHotKeys() { return !IsWayland(); }

PlatformArguments::PlatformArguments(int argc, char** argv) : count(argc), values(argv, argv + argc)
{
    // Qt reads an empty QT_QPA_PLATFORM as none.
    if (argc > 0 && IsWayland() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        values.insert(values.begin() + 1, {PlatformOption, X11Platform});
        count += 2;
    }
    // The C convention, which Qt keeps when it takes its own options out.
    values.push_back(nullptr);
}

} // namespace DisplaySession
