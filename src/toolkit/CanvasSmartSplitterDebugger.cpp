/*
 * Draws debugging marks into the off-screen picture p and copies them to the overlay on paint.
 * clearP() comes first: it has createP() allocate the picture if debug is on, and resets the drawn
 * bounds. markSplitter() and markControl() then set foreColor and draw through the small helpers,
 * doing nothing while p is null. Marking does not schedule a repaint, and boxHeight is 0 until the
 * first show, so labels get their box only after that.
 */
#include "toolkit/CanvasSmartSplitterDebugger.h"

#include "platform/windows/PlainMessageBox.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/SmartSplitter.h"
#include "toolkit/WindowControls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace {

const QColor Red(200, 0, 0);
const QColor Green(0, 150, 0);
const QColor Blue(0, 0, 150);
// HSV (0, 0, 0.94): a near-white grey.
const QColor LabelText(240, 240, 240);
// How opaque a mark is: its grey in the mask, where white is transparent and black opaque.
const int LineOpacity = 255 - 68;
const int LabelBoxOpacity = 255 - 34;

QColor WithOpacity(QColor colour, int opacity)
{
    colour.setAlpha(opacity);
    return colour;
}

} // namespace

CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CanvasSmartSplitterDebugger::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Setup runs on the first show only; later size changes arrive through eventFilter().
    if (!opened) {
        opened = true;
        Event_Open();
    }
}

void CanvasSmartSplitterDebugger::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
}

bool CanvasSmartSplitterDebugger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CanvasSmartSplitterDebugger::Event_Open()
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.Open", [&] {
        // The overlay is placed directly in its window and keeps covering all of it.
        if (QWidget* window = parentWidget()) {
            setGeometry(window->rect());
            window->installEventFilter(this);
        }
        boxHeight = 11;
    });
}

void CanvasSmartSplitterDebugger::Event_Paint(QPainter& g)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.Paint", [&] {
        // Right after clearP() the bounds are inside out, for an overlay 800 wide 0 - 800 = -800,
        // so nothing is copied until drawRect() has widened them. Source and target are the same
        // rectangle, as picture and overlay share coordinates.
        const QRect drawn(minXdrawn, minYdrawn, maxXdrawn - minXdrawn, maxYdrawn - minYdrawn);
        if (debug && !p.isNull() && drawn.width() > 0 && drawn.height() > 0)
            g.drawImage(drawn, p, drawn);
        // After a resize the old marks show once more and are then cleared.
        if (width() != lastWidth || height() != lastHeight)
            clearP();
        // Both start at 0, so the first paint of a non-empty overlay also ends in clearP().
        lastWidth = width();
        lastHeight = height();
    });
}

bool CanvasSmartSplitterDebugger::createP()
{
    return ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.createP", [&] {
        // Without debug no memory is taken and the result is true, so clearP() stops there. A
        // picture once made stays, even after debug is switched off.
        if (debug && p.isNull()) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            // The screen's size rather than the overlay's lets one picture serve while the window
            // grows up to that size.
            const QSize size = screen ? screen->size() : this->size();
            // A null image: the memory could not be had.
            p = QImage(size, QImage::Format_ARGB32_Premultiplied);
            if (p.isNull()) {
                // p stays null, so each later clearP() in debug mode tries again; the flag keeps
                // the message from coming back each time.
                if (!alreadyWarned) {
                    alreadyWarned = true;
                    PlainMessageBox::Current().Show(QStringLiteral(
                        "CanvasSmartSplitterDebugger can not be initialized.   "
                        "Not enough available memory."));
                }
            } else {
                // Nine pixels high, as the marks were laid out for.
                font = QFont(QStringLiteral("Geneva"));
                font.setPixelSize(9);
                font.setBold(true);
            }
        }
        return p.isNull();
    });
}

void CanvasSmartSplitterDebugger::clearP()
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.clearP", [&] {
        if (createP())
            return;
        QPainter g(&p);
        // Source mode replaces pixels; painting transparent in the default mode would leave the
        // old marks in place.
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(QRect(0, 0, width(), height()), Qt::transparent);
        minXdrawn = width();
        minYdrawn = height();
        maxXdrawn = 0;
        maxYdrawn = 0;
    });
}

void CanvasSmartSplitterDebugger::markControl(QWidget* c)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.markControl", [&] {
        if (p.isNull())
            return;
        // drawBox() and the helpers it calls take their colour from foreColor, so it is set before
        // the call.
        foreColor = Red;
        drawBox(c);
    });
}

void CanvasSmartSplitterDebugger::markSplitter(SmartSplitter* s, int lowerLimit, int upperLimit,
                                               bool vertical)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.markSplitter", [&] {
        if (p.isNull())
            return;
        const QRect bar = RectOf(s);
        const int L = bar.x();
        const int T = bar.y();
        const int W = bar.width();
        const int H = bar.height();
        const int minOffset = s->limits.MinLimitOffset;
        const int maxOffset = s->limits.MaxLimitOffset;
        const int lo = lowerLimit;
        const int hi = upperLimit;
        const int bh = boxHeight;
        const QString minOffsetLabel = QStringLiteral("minLOffset=") + QString::number(minOffset);
        const QString maxOffsetLabel = QStringLiteral("maxLOffset=") + QString::number(maxOffset);
        const QString minLabel = QStringLiteral("minLimit=") + QString::number(lo);
        const QString maxLabel = QStringLiteral("maxLimit=") + QString::number(hi);

        foreColor = Green;
        drawBox(s);
        foreColor = Blue;
        if (vertical) {
            // With limits 50 and 400 and offsets 10 and 20 the two lines stand at 60 and 380.
            const int x1 = lo + minOffset;
            drawLine(x1, T, x1, T + H - 2);
            // This label ends at the bar's middle and runs right, the other starts there and runs
            // left, so they do not overlap even when the lines are close: T 0, H 100 and box
            // height 11 put them at 39 and 50.
            drawBoxedString(minOffsetLabel, x1, int(std::trunc(T + H / 2.0 - bh)), 0);
            const int x2 = hi - maxOffset;
            drawLine(x2, T, x2, T + H - 2);
            drawBoxedString(maxOffsetLabel, x2, int(std::trunc(T + H / 2.0)), 2);
            foreColor = Green;
            drawRect(lo, T, hi - lo, H);
            drawLine(lo + 20, T, hi - 22, T + H - 2);
            drawBoxedString(minLabel, lo, T, 0);
            drawBoxedString(maxLabel, hi, T + H - bh, 2);
        } else {
            const int y1 = lo + minOffset;
            drawLine(L, y1, L + W - 2, y1);
            drawBoxedString(minOffsetLabel, int(std::trunc(L + W / 2.0)), y1, 1);
            const int y2 = hi - maxOffset;
            drawLine(L, y2, L + W - 2, y2);
            // The box ends at y2 + 2, level with the lower edge of the line, so the label lies on
            // the range's side of it.
            drawBoxedString(maxOffsetLabel, int(std::trunc(L + W / 2.0)), y2 - bh + 2, 1);
            foreColor = Green;
            drawRect(L, lo, W, hi - lo);
            drawLine(L + 20, lo, L + W - 22, hi - 2);
            drawBoxedString(minLabel, L, lo, 0);
            drawBoxedString(maxLabel, L + W, hi - bh, 2);
        }
    });
}

void CanvasSmartSplitterDebugger::drawBoxedString(const QString& text, int x, int y, int align)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.drawBoxedString", [&] {
        // Leaves one pixel of margin on each side of the text. With a width of 60 and x 200 the
        // box starts at 200, 170 or 140 for align 0, 1 and 2.
        const int w = int(QFontMetricsF(font).horizontalAdvance(text) + 2);
        int left = x;
        if (align == 1)
            left = x - w / 2;
        else if (align == 2)
            left = x - w;
        // An image takes one active painter at a time, so each helper opens its own and closes it
        // before another helper draws.
        QPainter g(&p);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(QRect(left, y, w, boxHeight), WithOpacity(foreColor, LabelBoxOpacity));
        // The text takes the box's transparency.
        g.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        g.setFont(font);
        g.setPen(LabelText);
        g.drawText(QPoint(left + 1, y + 9), text);
    });
}

void CanvasSmartSplitterDebugger::drawX(QWidget* c)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.drawX", [&] {
        const QRect r = RectOf(c);
        const int L = r.x();
        const int T = r.y();
        const int W = r.width();
        const int H = r.height();
        // The ends are pulled in by 2 because the pen reaches two pixels past the coordinates
        // given: from 0 with a width of 100 the end is 98, and pixels 98 and 99 are filled.
        drawLine(L, T, L + W - 2, T + H - 2);
        drawLine(L, T + H - 2, L + W - 2, T);
    });
}

void CanvasSmartSplitterDebugger::drawBox(QWidget* c)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.drawBox", [&] {
        const QRect r = RectOf(c);
        drawRect(r.x(), r.y(), r.width(), r.height());
        if (!WindowControls::Visible(c))
            drawX(c);
    });
}

void CanvasSmartSplitterDebugger::drawLine(int x1, int y1, int x2, int y2)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.drawLine", [&] {
        // A pen two pixels square that hangs below and to the right of the line's path.
        QPainter g(&p);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.setPen(QPen(WithOpacity(foreColor, LineOpacity), 2, Qt::SolidLine, Qt::SquareCap));
        g.drawLine(QPointF(x1 + 1, y1 + 1), QPointF(x2 + 1, y2 + 1));
    });
}

void CanvasSmartSplitterDebugger::drawRect(int x, int y, int w, int h)
{
    ExceptionHandler::Guarded("CanvasSmartSplitterDebugger.drawRect", [&] {
        // The frame lies inside the rectangle, two pixels thick.
        if (w > 0 && h > 0) {
            QPainter g(&p);
            g.setCompositionMode(QPainter::CompositionMode_Source);
            const QColor colour = WithOpacity(foreColor, LineOpacity);
            const int tx = std::min(2, w);
            const int ty = std::min(2, h);
            g.fillRect(QRect(x, y, w, ty), colour);
            g.fillRect(QRect(x, y + h - ty, w, ty), colour);
            g.fillRect(QRect(x, y, tx, h), colour);
            g.fillRect(QRect(x + w - tx, y, tx, h), colour);
        }
        // Only frames widen the bounds that Event_Paint() copies; a line or label shows just as
        // far as these reach.
        minXdrawn = std::min(minXdrawn, x);
        minYdrawn = std::min(minYdrawn, y);
        maxXdrawn = std::max(maxXdrawn, x + w);
        maxYdrawn = std::max(maxYdrawn, y + h);
    });
}

QRect CanvasSmartSplitterDebugger::RectOf(const QWidget* c) const
{
    // A control at (120, 80) under an overlay at (10, 20) gives (110, 60); both rectangles must be
    // in the same coordinate system.
    return WindowControls::Geometry(c).translated(-WindowControls::Geometry(this).topLeft());
}
