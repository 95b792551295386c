#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The screens' available areas (without panels and docks) and the one rule for a window
// placed from values that may no longer suit the screens: a stored place, a stored size,
// a place worked out for another screen. The rule works on frames, title bar included.
class ScreenAreas {
public:
    explicit ScreenAreas(QList<QRect> areas);

    // True when the frame keeps its whole title bar (its top `titleHeight` rows, at least
    // its top edge) on one area and at least half its height there too.
    bool Shows(const QRect& frame, int titleHeight) const;

    // The frame where it may open: as it is where it shows and is no larger than its area;
    // else no larger than the area that holds its title bar, or else the nearest area, and
    // wholly on that area. Never smaller than `minimum`: a frame that must stay taller or
    // wider than its area stands at the area's top or left edge. Without any area the
    // frame is returned as it is.
    QRect Placed(const QRect& frame, int titleHeight, const QSize& minimum) const;

private:
    // The area that holds most of the frame; where none holds any, the closest one.
    const QRect& Nearest(const QRect& frame) const;

    QList<QRect> m_areas;
};
