#pragma once

#include "platform/windows/WindowPlacement.h"

#include <QList>
#include <QRect>
#include <gtest/gtest.h>

// Screens of chosen sizes, as far as the program's windows are placed on them, while it
// lives: their available areas, which a test may change as a monitor goes away.
class ScopedScreenAreas {
public:
    explicit ScopedScreenAreas(QList<QRect> areas)
    {
        auto fixed = std::make_unique<Fixed>(std::move(areas));
        m_fixed = fixed.get();
        WindowPlacement::Install(std::move(fixed));
    }
    ~ScopedScreenAreas() { WindowPlacement::Install(nullptr); }
    ScopedScreenAreas(const ScopedScreenAreas&) = delete;
    ScopedScreenAreas& operator=(const ScopedScreenAreas&) = delete;

    void Set(QList<QRect> areas) { m_fixed->areas = std::move(areas); }

private:
    class Fixed : public WindowPlacement {
    public:
        explicit Fixed(QList<QRect> areas) : areas(std::move(areas)) {}
        bool Reported() const override { return true; }
        QList<QRect> AvailableAreas() const override { return areas; }

        QList<QRect> areas;
    };

    Fixed* m_fixed;
};

// A window centred from scratch: wholly on the area where it fits, else its title bar at the
// area's top with the rest below; across, centred within a frame's few pixels.
inline void ExpectCentredWithItsTitleBarOn(const QRect& frame, const QRect& area)
{
    if (frame.height() > area.height())
        EXPECT_EQ(frame.top(), area.top()) << "the title bar at the top, the rest below";
    else
        EXPECT_TRUE(area.contains(frame)) << frame.top();
    EXPECT_NEAR(frame.center().x(), area.center().x(), 4);
}
