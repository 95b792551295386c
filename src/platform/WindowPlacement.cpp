#include "platform/WindowPlacement.h"

#include <QGuiApplication>

namespace {

std::unique_ptr<WindowPlacement>& Installed()
{
    static std::unique_ptr<WindowPlacement> placement;
    return placement;
}

} // namespace

// Qt answers the question only through its private platform API, where its Wayland plug-ins
// ("wayland", "wayland-egl" and the like) alone have no window management.
bool WindowPlacement::Reported() const
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

WindowPlacement& WindowPlacement::Current()
{
    static WindowPlacement real;
    return Installed() ? *Installed() : real;
}

void WindowPlacement::Install(std::unique_ptr<WindowPlacement> placement)
{
    Installed() = std::move(placement);
}
