/*
 * Paints a ring of spokes and advances its head from a timer that runs between show and hide. Each
 * tick moves the head and asks for a repaint, and the paint works out a spoke's opacity from its
 * distance behind the head.
 */
#include "toolkit/ProgressWheel.h"

#include "toolkit/AccessibleFactory.h"

#include <QPainter>

namespace {

// One turn a second.
constexpr int StepMs = 1000 / ProgressWheel::Spokes;

} // namespace

ProgressWheel::ProgressWheel(QWidget* parent)
    : QWidget(parent)
{
    // The status text beside the wheel says in words what it shows.
    AccessibleFactory::Register(staticMetaObject, &AccessibleFactory::Decoration);
    // 1000 / 12 is 83 in whole numbers, so a full turn takes 996 ms.
    m_turn.setInterval(StepMs);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_head = (m_head + 1) % Spokes;
        update();
    });
}

void ProgressWheel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void ProgressWheel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor ink = palette().color(QPalette::WindowText);
    QPen pen(ink);
    pen.setWidthF(qMax(1.5, radius / 4));
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        // The head is darkest; the spokes behind it fade out.
        const int behind = (m_head - spoke + Spokes) % Spokes;
        QColor colour = ink;
        // With the head at 2, spoke 5 is (2 - 5 + 12) % 12 = 9 behind and gets 1.0 - 0.8 * 9 / 12
        // = 0.4. Even the last, 11 behind, keeps about 0.27.
        colour.setAlphaF(1.0 - 0.8 * behind / Spokes);
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * spoke / Spokes);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.85));
        painter.restore();
    }
}
