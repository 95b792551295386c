#include "platform/windows/WindowPlacement.h"

#include "platform/windows/ScreenAreas.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

std::unique_ptr<WindowPlacement>& Installed()
{
    static std::unique_ptr<WindowPlacement> placement;
    return placement;
}

// A frame as wide and a title bar as tall as most window managers draw them, for a
// window not framed yet.
constexpr QMargins UsualFrame(4, 32, 4, 4);

// The frame the window manager draws around the window. A window not shown yet has none
// that Qt knows of: it gets another shown window's, since one window manager frames them
// alike, and where none is shown the usual frame.
QMargins FrameMargins(const QWidget& window)
{
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const QWindow* own = window.windowHandle(); own && own->isVisible() && !own->frameMargins().isNull())
        return own->frameMargins();
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    return UsualFrame;
}

} // namespace

// Qt answers the question only through its private platform API, where its Wayland plug-ins
// ("wayland", "wayland-egl" and the like) alone have no window management.
bool WindowPlacement::Reported() const
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QList<QRect> WindowPlacement::AvailableAreas() const
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

QRect WindowPlacement::OnScreen(const QWidget& window, const QRect& requested) const
{
    const QMargins margins = FrameMargins(window);
    const QRect frame(requested.topLeft(), requested.size().grownBy(margins));
    const QSize minimum = window.minimumSize().grownBy(margins);
    const QRect placed = ScreenAreas(AvailableAreas()).Placed(frame, margins.top(), minimum);
    return {placed.topLeft(), placed.size().shrunkBy(margins)};
}

void WindowPlacement::Place(QWidget& window, const QRect& requested) const
{
    const QRect placed = OnScreen(window, requested);
    window.move(placed.topLeft());
    window.resize(placed.size());
}

void WindowPlacement::Centre(QWidget& window) const
{
    const QList<QRect> areas = AvailableAreas();
    if (areas.isEmpty())
        return;
    QRect frame(QPoint(), window.size().grownBy(FrameMargins(window)));
    frame.moveCenter(areas.first().center());
    Place(window, {frame.topLeft(), window.size()});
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
