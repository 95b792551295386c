/*
 * Paints shaded bands along the top and bottom of a window and lets a left press in either band
 * move it. Both thicknesses live in one record that painting and hit testing share, and a new
 * value enters it through SetContentBorderThickness alone, which checks it and asks for a repaint.
 * A press goes through Event_MouseDown, which may start a drag and then asks the overridable
 * MouseDown. The rounded bottom is a window mask, cut anew at each resize.
 */
#include "toolkit/ContentBorderWindow.h"

#include "shell/ExceptionHandler.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <cmath>

namespace {

constexpr qreal CornerRadius = 6.0;

// The window's shape with its two bottom corners rounded.
QRegion RoundedBottomShape(const QSize& size)
{
    QPainterPath shape;
    // The rectangle starts one radius above the window, so its rounded top corners are cut off by
    // the intersection below. For a window 50 high it runs from -6 to 50: the upper curves fall in
    // -6 to 0, outside the window, and the lower ones in 44 to 50.
    shape.addRoundedRect(QRectF(0, -CornerRadius, size.width(), size.height() + CornerRadius),
                         CornerRadius, CornerRadius);
    return QRegion(shape.toFillPolygon().toPolygon()) & QRegion(0, 0, size.width(), size.height());
}

// NaN and infinity fail the first test. Zero passes and means no border.
bool Drawable(float thickness) { return std::isfinite(thickness) && thickness >= 0.0F; }

} // namespace

ContentBorderWindow::ContentBorderWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

float ContentBorderWindow::TopBorder() const
{
    return ExceptionHandler::Guarded("ContentBorderWindow.TopBorder.Get",
                                     [&] { return ContentBorders.top; });
}

float ContentBorderWindow::BottomBorder() const
{
    return ExceptionHandler::Guarded("ContentBorderWindow.BottomBorder.Get",
                                     [&] { return ContentBorders.bottom; });
}

void ContentBorderWindow::SetTopBorder(float value)
{
    ExceptionHandler::Guarded("ContentBorderWindow.TopBorder.Set", [&] {
        // Works on a copy, so a refused thickness leaves the stored record untouched. The refusal
        // is not reported to the caller.
        ContentBorderThickness record = ContentBorders;
        record.top = value;
        SetContentBorderThickness(record);
    });
}

void ContentBorderWindow::SetBottomBorder(float value)
{
    ExceptionHandler::Guarded("ContentBorderWindow.BottomBorder.Set", [&] {
        ContentBorderThickness record = ContentBorders;
        record.bottom = value;
        SetContentBorderThickness(record);
    });
}

bool ContentBorderWindow::RoundBottom() const
{
    return ExceptionHandler::Guarded("ContentBorderWindow.RoundBottom.Get",
                                     [&] { return m_roundBottom; });
}

void ContentBorderWindow::SetRoundBottom(bool value)
{
    ExceptionHandler::Guarded("ContentBorderWindow.RoundBottom.Set", [&] {
        m_roundBottom = value;
        if (value)
            setMask(RoundedBottomShape(size()));
        else
            clearMask();
    });
}

bool ContentBorderWindow::SetContentBorderThickness(const ContentBorderThickness& record)
{
    // Both values are checked before anything is stored, so the record is never half changed.
    if (!Drawable(record.top) || !Drawable(record.bottom))
        return false;
    ContentBorders = record;
    update();
    return true;
}

bool ContentBorderWindow::InBorderStrip(int Y) const
{
    const double y = Y;
    // With both thicknesses 0 no row of the window matches, so a window without borders is not
    // dragged by its background.
    return y < ContentBorders.top || (height() - static_cast<double>(ContentBorders.bottom)) < y;
}

bool ContentBorderWindow::MouseDown(int, int) { return false; }

void ContentBorderWindow::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(Event_MouseDown(event));
}

bool ContentBorderWindow::Event_MouseDown(QMouseEvent* event)
{
    return ExceptionHandler::Guarded("ContentBorderWindow.MouseDown", [&] {
        const QPoint click = event->position().toPoint();
        // Other buttons never drag, but their presses still reach MouseDown.
        const bool dragging = event->button() == Qt::LeftButton && InBorderStrip(click.y());
        if (dragging)
            DragWindow(event->globalPosition());
        // A drag needs the press accepted, or the moves that follow go elsewhere.
        return MouseDown(click.x(), click.y()) || dragging;
    });
}

void ContentBorderWindow::DragWindow(const QPointF& globalStart)
{
    // The desktop moves the window where it can (on Wayland nothing else can); elsewhere
    // the window follows the mouse itself.
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove())
        return;
    // Both points are in screen coordinates. A press at (510, 320) in a window at (500, 300)
    // stores (10, 20); when the mouse reaches (530, 330), the window moves to (520, 310).
    m_dragOffset = globalStart - QPointF(pos());
}

void ContentBorderWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The offset is empty when the desktop does the moving or the press was outside the borders.
    // The button test keeps a leftover offset from moving the window once the left button is up.
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move((event->globalPosition() - *m_dragOffset).toPoint());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ContentBorderWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

void ContentBorderWindow::resizeEvent(QResizeEvent* event)
{
    // A mask is a fixed region, so without a new one a window that grew would stay clipped to its
    // old shape.
    if (m_roundBottom)
        setMask(RoundedBottomShape(size()));
    QWidget::resizeEvent(event);
}

void ContentBorderWindow::changeEvent(QEvent* event)
{
    // The borders are drawn lighter while the window is not the active one.
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}

void ContentBorderWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A border of thickness 0 is skipped whole, or its parting line would still be drawn.
    if (ContentBorders.top > 0.0F)
        PaintBorder(painter, QRectF(0, 0, width(), ContentBorders.top), false);
    if (ContentBorders.bottom > 0.0F)
        PaintBorder(painter, QRectF(0, height() - ContentBorders.bottom, width(), ContentBorders.bottom),
                    true);
}

void ContentBorderWindow::PaintBorder(QPainter& painter, const QRectF& band, bool edgeAtTop) const
{
    const QColor base = palette().color(QPalette::Window);
    const bool active = isActiveWindow();
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    // A factor above 100 darkens, so each band deepens downwards, and an inactive window gets a
    // paler and flatter shade.
    shade.setColorAt(0.0, base.darker(active ? 106 : 102));
    shade.setColorAt(1.0, base.darker(active ? 130 : 112));
    painter.fillRect(band, shade);
    // A line parts the border from the content.
    painter.setPen(palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::Mid));
    // The line lies on the side facing the content: the last row of the top band, the first row of
    // the bottom one. For a top border of 20 that is y 19.
    const qreal y = edgeAtTop ? band.top() : band.bottom() - 1.0;
    painter.drawLine(QLineF(band.left(), y, band.right(), y));
}
