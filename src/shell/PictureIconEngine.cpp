/*
 * Serves an icon from ready-made drawings by centring one of them, unscaled where it fits, on a
 * transparent canvas of the requested pixel size. Painting goes through the same pixmap method, so
 * both ways of drawing choose alike. The choice relies on the list running from small to large.
 */
#include "shell/PictureIconEngine.h"

#include <QPainter>

PictureIconEngine::PictureIconEngine(QList<QPixmap> drawings) : drawings(std::move(drawings)) {}

QIcon PictureIconEngine::Icon(const QList<QPixmap>& drawings)
{
    if (drawings.isEmpty())
        return QIcon();
    return QIcon(new PictureIconEngine(drawings));
}

QIconEngine* PictureIconEngine::clone() const { return new PictureIconEngine(drawings); }

QString PictureIconEngine::key() const { return QStringLiteral("PictureIconEngine"); }

QSize PictureIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) { return size; }

QPixmap PictureIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    if (drawings.isEmpty() || size.isEmpty())
        return QPixmap();
    const auto fits = [&size](const QPixmap& drawing) {
        return drawing.width() <= size.width() && drawing.height() <= size.height();
    };
    // The first drawing stands in when none fits; otherwise the last that fits wins. With drawings
    // of 22 and 44 pixels, a request for 32 takes the 22 and one for 48 takes the 44.
    QPixmap chosen = drawings.first();
    for (const QPixmap& drawing : drawings) {
        if (fits(drawing))
            chosen = drawing;
    }
    // At ratio 1 drawPixmap uses the same pixel units as the centring below.
    chosen.setDevicePixelRatio(1);
    if (!fits(chosen))
        chosen = chosen.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap canvas(size);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap((size.width() - chosen.width()) / 2, (size.height() - chosen.height()) / 2, chosen);
    return canvas;
}

void PictureIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // A 22-point rectangle at ratio 2 asks for 44 pixels, and the ratio set on the result brings
    // it back to 22 points.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap shown = pixmap(rect.size() * ratio, mode, state);
    shown.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), shown);
}

QList<QSize> PictureIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const QPixmap& drawing : drawings)
        sizes.append(drawing.size());
    return sizes;
}

bool PictureIconEngine::isNull() { return drawings.isEmpty(); }
