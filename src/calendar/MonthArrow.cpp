#include "calendar/MonthArrow.h"

#include <QPainter>
#include <QPolygonF>

MonthArrow::MonthArrow(Direction direction, QWidget* parent)
    : QWidget(parent), m_direction(direction)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MonthArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // It stands on the window's background, beside the month's name: drawn like that text,
    // it shows on any palette, and greys out with it.
    painter.setBrush(palette().color(QPalette::WindowText));
    const qreal w = width();
    const qreal h = height();
    const QPolygonF triangle =
        m_direction == Direction::Back
            ? QPolygonF({QPointF(w, 0), QPointF(w, h), QPointF(0, h / 2)})
            : QPolygonF({QPointF(0, 0), QPointF(0, h), QPointF(w, h / 2)});
    painter.drawPolygon(triangle);
}
