#include "platform/windows/ScreenAreas.h"

#include <algorithm>
#include <limits>

namespace {

// The whole title bar, and at least half the frame's height, on the area.
bool ShowsOn(const QRect& area, const QRect& frame, int titleHeight)
{
    const QRect title(frame.topLeft(), QSize(frame.width(), std::max(titleHeight, 1)));
    return area.contains(title) && qint64(area.intersected(frame).height()) * 2 >= frame.height();
}

// The frame no larger than the area, its top-left corner kept.
QRect Bounded(const QRect& frame, const QRect& area, const QSize& minimum)
{
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    return {frame.topLeft(), size};
}

qint64 Overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return qint64(common.width()) * common.height();
}

// The squared distance between two rectangles that do not meet; 0 where they do.
qint64 Gap(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

// The edge's place that keeps a length inside [start, start + room): as it is where it
// fits, else the nearest place inside, else the start.
int Inside(int at, int length, int start, int room)
{
    if (length >= room)
        return start;
    return int(std::clamp<qint64>(at, start, qint64(start) + room - length));
}

// The frame moved the least way that puts it wholly on the area, or where it is larger, at
// the area's top or left edge.
QRect MovedOnto(const QRect& frame, const QRect& area)
{
    return {QPoint(Inside(frame.left(), frame.width(), area.left(), area.width()),
                   Inside(frame.top(), frame.height(), area.top(), area.height())),
            frame.size()};
}

} // namespace

ScreenAreas::ScreenAreas(QList<QRect> areas) : m_areas(std::move(areas))
{
    m_areas.removeIf([](const QRect& area) { return area.isEmpty(); });
}

bool ScreenAreas::Shows(const QRect& frame, int titleHeight) const
{
    return std::any_of(m_areas.cbegin(), m_areas.cend(),
                       [&](const QRect& area) { return ShowsOn(area, frame, titleHeight); });
}

QRect ScreenAreas::Placed(const QRect& frame, int titleHeight, const QSize& minimum) const
{
    if (m_areas.isEmpty())
        return frame;
    // A frame made smaller for its screen is a frame for that screen: it stands wholly on it.
    for (const QRect& area : m_areas) {
        const QRect bounded = Bounded(frame, area, minimum);
        if (ShowsOn(area, bounded, titleHeight))
            return bounded == frame ? frame : MovedOnto(bounded, area);
    }
    const QRect& area = Nearest(frame);
    return MovedOnto(Bounded(frame, area, minimum), area);
}

const QRect& ScreenAreas::Nearest(const QRect& frame) const
{
    const QRect* nearest = &m_areas.first();
    qint64 mostOverlap = -1;
    qint64 leastGap = std::numeric_limits<qint64>::max();
    for (const QRect& area : m_areas) {
        const qint64 overlap = Overlap(frame, area);
        const qint64 gap = Gap(frame, area);
        if (overlap > mostOverlap || (overlap == 0 && mostOverlap == 0 && gap < leastGap)) {
            nearest = &area;
            mostOverlap = overlap;
            leastGap = gap;
        }
    }
    return *nearest;
}
