#pragma once

#include <QIconEngine>
#include <QList>
#include <QPixmap>

// A picture drawn at several scales (its drawings, one pixel per point, two, ...), as an
// icon for a size that someone else chooses, such as the tray's. Each pixmap
// has exactly the size asked for: the largest drawing that fits stands unscaled in its
// middle, so a tray on a screen that scales by two shows the drawing made for that scale,
// pixel for pixel. Only where no drawing fits is the smallest one scaled down. Every mode
// and state shows the same drawings.
class PictureIconEngine : public QIconEngine {
public:
    // The drawings from the smallest scale up.
    explicit PictureIconEngine(QList<QPixmap> drawings);

    // The drawings for a picture, as an icon; a null icon when there is none.
    static QIcon Icon(const QList<QPixmap>& drawings);

    QIconEngine* clone() const override;
    QString key() const override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

private:
    QList<QPixmap> drawings;
};
