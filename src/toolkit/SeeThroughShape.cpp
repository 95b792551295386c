/*
 * Gives a window a mask only while the desktop does not composite.
 */
#include "toolkit/SeeThroughShape.h"

#include "platform/windows/Compositing.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

void SeeThroughShape::Apply(QWidget& window, const QPainterPath& shape)
{
    // Cleared, not just left alone: an earlier call made without compositing may have set a mask.
    if (Compositing::Current().Active())
        window.clearMask();
    else
        window.setMask(QRegion(shape.toFillPolygon().toPolygon()));
}
