// Draws the pictures of the application bundle (resources/bundle/*.png).
// Built and run by draw-pictures.sh; its output is committed, so the build needs neither.
// Each picture is drawn from simple shapes so that it stays sharp at its own size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Set once in main before the first picture is drawn; Save reads it for each path, so none of the
// drawing functions has to be handed a directory.
QString outputDir;

const QColor Ink(0x2b, 0x2b, 0x2b);
const QColor Blue(0x2f, 0x6f, 0xd6);
const QColor DarkBlue(0x1d, 0x4c, 0x9e);
const QColor Green(0x2e, 0xa0, 0x48);
const QColor DarkGreen(0x1c, 0x6e, 0x2f);
const QColor Red(0xd9, 0x3a, 0x2f);
const QColor DarkRed(0x9c, 0x20, 0x18);
const QColor Orange(0xf0, 0x8c, 0x1e);
const QColor Paper(0xff, 0xff, 0xff);
const QColor PaperEdge(0x8a, 0x8f, 0x98);
const QColor Grey(0x7a, 0x80, 0x8a);

// A picture of width x height points, drawn at scale pixels per point; a scale above 1
// goes into "<name>@<scale>x.png", the form for screens that scale.
void Save(const char* name, int width, int height, const std::function<void(QPainter&)>& draw,
          const QColor& background = Qt::transparent, int scale = 1)
{
    // Twice the scale gives twice the pixels each way: the 20 x 22 status picture becomes 40 x 44.
    // The premultiplied format is the one QPainter blends well in; it is turned into plain ARGB
    // only for the file.
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed even when the background is
    // transparent.
    image.fill(background);
    {
        // The inner block ends the painter before the image is converted and saved, so that all
        // drawing has reached the pixels by then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // From here on draw works in points, whatever the scale: a pen of 1.4 covers 2.8 pixels at
        // scale 2, and one drawing function serves both sizes.
        painter.scale(scale, scale);
        draw(painter);
    }
    const QString suffix = scale > 1 ? QStringLiteral("@%1x").arg(scale) : QString();
    const QString path = QDir(outputDir).filePath(QString::fromLatin1(name) + suffix + ".png");
    // One picture that cannot be written ends the whole run with status 1; the ones saved before
    // it stay on disk.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// A point on a circle, angles in degrees clockwise from the x axis (y points down).
QPointF Polar(QPointF centre, qreal radius, qreal degrees)
{
    // Because y grows downwards, 90 degrees is below the centre and -90 above it: radius 1 at 90
    // degrees gives centre + (0, 1).
    const qreal a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * qCos(a), radius * qSin(a));
}

// A telephone handset: earpiece up left, mouthpiece down right, the hollow side facing up
// right. Fitted into `box`, turned by `rotation` degrees clockwise about its centre.
QPainterPath Handset(const QRectF& box, qreal rotation = 0)
{
    // The handle is a piece of a ring about this centre, which lies to the upper right of the
    // shape. From 95 degrees, near (0.85, 0.88), it runs to 175 degrees, near (0.12, 0.15), so it
    // bulges to the lower left. The units are arbitrary, as the result is scaled into the box at
    // the end.
    const QPointF c(0.92, 0.08);
    // Distances from the ring's centre: the handle lies between inner and outer, 0.165 thick,
    // while the two pads reach further in, to padInner, which makes the hollow.
    const qreal outer = 0.80, inner = 0.635, padInner = 0.40;
    QPainterPath handle;
    const int steps = 48;
    // The outer edge in 48 straight steps of 1.67 degrees each, short enough to look round at the
    // sizes drawn here. The first point must be a moveTo, or the outline would start at (0, 0).
    for (int i = 0; i <= steps; ++i) {
        const QPointF p = Polar(c, outer, 95 + 80.0 * i / steps);
        i == 0 ? handle.moveTo(p) : handle.lineTo(p);
    }
    // The inner edge is walked backwards, from 175 to 95 degrees, so that the outline does not
    // cross itself; closing it then joins the two edges at the 95 degree end.
    for (int i = steps; i >= 0; --i)
        handle.lineTo(Polar(c, inner, 95 + 80.0 * i / steps));
    handle.closeSubpath();

    QPainterPath shape = handle;
    // The earpiece and mouthpiece sit 6 degrees in from the ends of the handle: 95 + 6 = 101 and
    // 175 - 6 = 169.
    for (qreal angle : {101.0, 169.0}) {
        QPainterPath pad;
        // 0.80 - 0.40 + 0.02 = 0.42 long, and placed with its middle at radius 0.61, a pad covers
        // radii 0.40 to 0.82: it stands out 0.02 beyond the back of the handle.
        const qreal radial = outer - padInner + 0.02, tangential = 0.31;
        pad.addRoundedRect(QRectF(-radial / 2, -tangential / 2, radial, tangential), 0.07, 0.07);
        // The step written last acts first: the pad, built about the origin, is turned so that its
        // long side lies along the radius, and only then moved out to its place.
        QTransform place;
        place.translate(Polar(c, (outer + padInner) / 2 + 0.01, angle).x(),
                        Polar(c, (outer + padInner) / 2 + 0.01, angle).y());
        place.rotate(angle);
        // United into one outline rather than added as a further subpath: under the default
        // odd-even fill, the places where pad and handle overlap would otherwise come out as
        // holes.
        shape = shape.united(place.map(pad));
    }
    shape = shape.simplified();

    // Read from the bottom up: the middle goes to the origin, the shape turns there, and the
    // middle goes back. Without the two moves it would swing about (0, 0).
    QTransform turn;
    const QPointF middle = shape.boundingRect().center();
    turn.translate(middle.x(), middle.y());
    turn.rotate(rotation);
    turn.translate(-middle.x(), -middle.y());
    shape = turn.map(shape);

    // Measured after the turn, since turning changes width and height; the fit below must use the
    // size of the shape as it will be seen.
    const QRectF bounds = shape.boundingRect();
    // The smaller of the two ratios keeps the proportions: the handset fills the box in one
    // direction and is centred in the other.
    const qreal scale = qMin(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    return fit.map(shape);
}

// Sound waves: `count` arcs about `centre` opening towards `direction` degrees.
void Waves(QPainter& p, QPointF centre, qreal firstRadius, qreal gap, int count, qreal direction,
           const QColor& colour, qreal width, qreal span = 80)
{
    // Saved and restored so that the caller's pen and brush outlive the call.
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The angles change sign because direction counts clockwise. With direction -45 and span 80
    // each arc starts at 45 - 40 = 5 degrees and ends at 85 in drawArc's counting, which is up and
    // to the right.
    for (int i = 0; i < count; ++i) {
        const qreal r = firstRadius + gap * i;
        QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        // drawArc counts degrees counter-clockwise from 3 o'clock in 1/16ths.
        p.drawArc(circle, int((-direction - span / 2) * 16), int(span * 16));
    }
    p.restore();
}

// A head and shoulders, `size` high, standing with its top centre at `top`.
QPainterPath Person(QPointF top, qreal size)
{
    QPainterPath person;
    const qreal head = size * 0.42;
    person.addEllipse(QRectF(top.x() - head / 2, top.y(), head, head));
    // For a size of 20 the head is 8.4 across and the body 16 wide, with bodyTop 8.57 below the
    // top.
    const qreal bodyWidth = size * 0.80, bodyTop = top.y() + head * 1.02;
    QPainterPath body;
    body.moveTo(top.x() - bodyWidth / 2, top.y() + size);
    // Both control points lie at bodyTop straight above the ends, so the body is never wider than
    // bodyWidth, and the curve climbs only three quarters of the way to them. For size 20 the
    // shoulders peak 11.4 below the top, which leaves a neck gap under the head that ends at 8.4.
    body.cubicTo(top.x() - bodyWidth / 2, bodyTop, top.x() + bodyWidth / 2, bodyTop,
                 top.x() + bodyWidth / 2, top.y() + size);
    body.closeSubpath();
    person.addPath(body);
    return person.simplified();
}

void FillWithEdge(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& edge,
                  qreal edgeWidth)
{
    p.save();
    // A width of 0 has to become no pen at all: a QPen of width 0 is a hairline one pixel wide,
    // not an invisible one. A real edge lies half inside and half outside the path.
    p.setPen(edgeWidth > 0 ? QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                           : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

// The colours run from the top to the bottom of r, not of the shape that is filled; above and
// below r the end colours go on. Only the left edge and the height of r count.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, const QRectF& r, qreal fold)
{
    // The outline cuts the top right corner off along a slant; the fold drawn afterwards fills the
    // lower left half of that corner.
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    FillWithEdge(p, sheet, Paper, PaperEdge, 1);
    // Left open on purpose of the edge: the fill closes the triangle by itself, while the pen
    // draws just its two inner sides, as the slant already has its line from the sheet.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    FillWithEdge(p, corner, QColor(0xdd, 0xe1, 0xe6), PaperEdge, 1);
}

void TextLines(QPainter& p, qreal left, qreal right, qreal top, qreal step, int count,
               const QColor& colour, qreal width = 1.4)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        // The last line stops at 60 % like the end of a paragraph: from 9 to 23 it ends at 9 + 14
        // * 0.6 = 17.4. With a count of 1 the only line is the short one.
        const qreal end = (i == count - 1) ? left + (right - left) * 0.6 : right;
        p.drawLine(QPointF(left, top + i * step), QPointF(end, top + i * step));
    }
    p.restore();
}

// ---------------------------------------------------------------- status item

// Drawn once a point per pixel and once at twice that, for a tray on a screen that scales.
void StatusPhone(const char* name, int waves, bool highlighted)
{
    for (int scale : {1, 2}) {
        Save(
            name, 20, 22,
            [&](QPainter& p) {
                // The highlighted form differs in ink alone, so nothing shifts when one picture
                // takes the place of the other.
                const QColor ink = highlighted ? QColor(Qt::white) : Ink;
                // The handset keeps to the lower left, x 1 to 13.5 and y 7.5 to 20, which leaves
                // the upper right for the waves. They have radii 3.4, 6.2 and 9.0 about (10.5,
                // 10.5); the third just reaches the right edge of the 20 points, so a fourth at
                // 11.8 would not fit.
                p.fillPath(Handset(QRectF(1, 7.5, 12.5, 12.5)), ink);
                if (waves > 0)
                    Waves(p, QPointF(10.5, 10.5), 3.4, 2.8, waves, -45, ink, 1.4, 80);
            },
            Qt::transparent, scale);
    }
}

// ---------------------------------------------------------------- Dial button

void DialButton(const char* name, bool idle, int frame)
{
    // The lambda may capture by reference because Save runs it before it returns. An idle button
    // takes no notice of frame.
    Save(name, 48, 48, [&](QPainter& p) {
        const QRectF disc(2, 2, 44, 44);
        const QColor light = idle ? QColor(0x6b, 0xd6, 0x7f) : QColor(0xf4, 0x7a, 0x6c);
        const QColor base = idle ? Green : Red;
        const QColor dark = idle ? DarkGreen : DarkRed;
        // The centre of the gradient lies above and left of the disc's own centre at (24, 24), so
        // the light seems to fall from the upper left.
        QRadialGradient body(QPointF(20, 14), 36);
        body.setColorAt(0, light);
        body.setColorAt(0.55, base);
        body.setColorAt(1, dark);
        // The lambda called on the spot makes a path of the ellipse, since FillWithEdge takes
        // paths only.
        FillWithEdge(p, [&] { QPainterPath d; d.addEllipse(disc); return d; }(), body, dark, 1.2);
        if (!idle) {
            // A bright segment runs round the rim, a quarter turn per frame.
            p.setPen(QPen(QColor(255, 215, 200), 3.2, Qt::SolidLine, Qt::RoundCap));
            // Clockwise degrees with -90 at the top: frame 1 starts at -90, frame 2 at 0 on the
            // right, frame 3 at 90 at the bottom, frame 4 at 180 on the left, after which frame 1
            // follows on smoothly.
            const qreal start = -90 + 90 * (frame - 1);
            // Both values are negated for drawArc, so the segment runs 70 degrees clockwise from
            // its start. Drawn 2.5 inside the disc, its middle is at radius 19.5 and its 3.2 wide
            // stroke stays within the disc's 22.
            p.drawArc(disc.adjusted(2.5, 2.5, -2.5, -2.5), int(-start * 16), int(-70 * 16));
        }
        // Gloss on the upper half.
        QPainterPath gloss;
        gloss.addEllipse(QRectF(9, 4.5, 30, 18));
        // The white fades to nothing at y 23, just below the ellipse's end at 22.5, so the gloss
        // shows no lower rim. It is laid down before the handset, which therefore stays plain
        // white.
        QLinearGradient shine(QPointF(0, 4), QPointF(0, 23));
        shine.setColorAt(0, QColor(255, 255, 255, 150));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(gloss, shine);
        // While not idle the handset is turned by 135 degrees: it lies level with the hollow side
        // down, as if hung up, hence a box wider than it is high.
        const QPainterPath handset = idle ? Handset(QRectF(13, 13, 22, 22))
                                          : Handset(QRectF(11.5, 15, 25, 18), 135);
        // The shadow is the same path one point lower, and must be drawn before the white handset
        // that covers most of it.
        p.fillPath(handset.translated(0, 1), QColor(0, 0, 0, 70));
        p.fillPath(handset, Qt::white);
    });
}

// ---------------------------------------------------------------- toolbar icons

void GroupsPicture()
{
    Save("GroupsPic", 32, 32, [](QPainter& p) {
        // Drawn first, so that the larger figure in front overlaps this one.
        const QPainterPath back = Person(QPointF(21, 4), 20);
        FillWithEdge(p, back, Vertical(back.boundingRect(), QColor(0x9d, 0xb8, 0xe0), Grey),
                     QColor(0x55, 0x60, 0x70), 1);
        const QPainterPath front = Person(QPointF(12, 8), 23);
        FillWithEdge(p, front, Vertical(front.boundingRect(), QColor(0x6f, 0x9c, 0xe8), DarkBlue),
                     DarkBlue, 1);
        // The light on the front face.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(9.3, 9.8, 2.6, 2.6));
    });
}

void LocationsPicture()
{
    Save("LocationsPic", 32, 32, [](QPainter& p) {
        // A globe with its grid, and a pin on it.
        const QRectF globe(2, 5, 25, 25);
        QRadialGradient sea(QPointF(10, 11), 26);
        sea.setColorAt(0, QColor(0x9f, 0xd0, 0xff));
        sea.setColorAt(1, QColor(0x1f, 0x64, 0xc0));
        FillWithEdge(p, [&] { QPainterPath g; g.addEllipse(globe); return g; }(), sea, DarkBlue, 1);
        p.setPen(QPen(QColor(255, 255, 255, 190), 1));
        p.setBrush(Qt::NoBrush);
        // The same height but 6 less on either side, 13 wide instead of 25: seen as a meridian on
        // the round globe.
        p.drawEllipse(globe.adjusted(6, 0, -6, 0));
        p.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
        p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
        // At 7 from the top the globe is 22.4 wide; a line of 25 - 6 = 19 ends inside the rim on
        // both sides.
        p.drawLine(QPointF(globe.left() + 3, globe.top() + 7), QPointF(globe.right() - 3, globe.top() + 7));
        p.drawLine(QPointF(globe.left() + 3, globe.bottom() - 7), QPointF(globe.right() - 3, globe.bottom() - 7));

        QPainterPath pin;
        const QPointF tip(23, 19);
        pin.moveTo(tip);
        pin.cubicTo(QPointF(19, 12), QPointF(16, 9), QPointF(16, 7));
        // The curve before it ends at (16, 7), exactly where this arc begins, so no joining line
        // appears. The negative sweep takes it clockwise over the top to (30, 7).
        pin.arcTo(QRectF(16, 0, 14, 14), 180, -180);
        pin.cubicTo(QPointF(30, 9), QPointF(27, 12), tip);
        pin.closeSubpath();
        FillWithEdge(p, pin, Vertical(pin.boundingRect(), QColor(0xff, 0x7a, 0x6a), DarkRed),
                     DarkRed, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Centred on (23, 7), the centre of the pin's round head; the two have to be moved
        // together.
        p.drawEllipse(QRectF(20.5, 4.5, 5, 5));
    });
}

// The card shared by the "show" and "edit" pictures, which draw their tool over its lower right
// part afterwards. Its helpers restore the painter, so callers set their own pen and brush.
void Card(QPainter& p)
{
    const QRectF card(1.5, 6.5, 27, 20);
    QPainterPath shape;
    shape.addRoundedRect(card, 2.5, 2.5);
    FillWithEdge(p, shape, Vertical(card, Paper, QColor(0xe9, 0xee, 0xf5)), PaperEdge, 1);
    const QPainterPath person = Person(QPointF(9, 10), 12);
    FillWithEdge(p, person, Vertical(person.boundingRect(), QColor(0x7d, 0xa4, 0xe6), DarkBlue),
                 Qt::transparent, 0);
    TextLines(p, 17, 25, 12.5, 4, 3, Grey);
}

void ShowCardPicture()
{
    Save("ShowCardPic", 32, 32, [](QPainter& p) {
        Card(p);
        // A magnifier over the lower right corner.
        p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
        // The handle comes before the lens: it starts 6.4 from the lens's centre at (21, 20),
        // under the rim that is drawn over it.
        p.drawLine(QPointF(25, 25), QPointF(30, 30));
        QRadialGradient lens(QPointF(20, 19), 7);
        // An alpha of 230 lets a little of the card show through the glass.
        lens.setColorAt(0, QColor(255, 255, 255, 230));
        lens.setColorAt(1, QColor(0xc8, 0xdc, 0xf5, 230));
        p.setPen(QPen(Ink, 1.8));
        p.setBrush(lens);
        p.drawEllipse(QRectF(15, 14, 12, 12));
    });
}

void EditCardPicture()
{
    Save("EditCardPic", 32, 32, [](QPainter& p) {
        Card(p);
        // A pencil across the lower right corner.
        p.save();
        // The pencil is laid out along the x axis and then turned and moved as a whole. Its tip at
        // (-14, 0) lands near (12, 31) at the lower left, its eraser near (29, 14) at the upper
        // right.
        p.translate(22, 21);
        p.rotate(-45);
        QPainterPath pencil;
        // The parts meet end to end along x: the point from -14 to -9, the wood from -9 to 6, the
        // eraser from 6 to 9.5. Changing one length means moving its neighbour.
        pencil.addRect(QRectF(-9, -2.6, 15, 5.2));
        FillWithEdge(p, pencil, Vertical(QRectF(-9, -2.6, 15, 5.2), QColor(0xff, 0xd2, 0x4a), Orange),
                     QColor(0x8a, 0x55, 0x10), 1);
        QPainterPath eraser;
        eraser.addRect(QRectF(6, -2.6, 3.5, 5.2));
        FillWithEdge(p, eraser, QColor(0xf2, 0x9b, 0xa8), QColor(0x8a, 0x55, 0x10), 1);
        QPainterPath point;
        point.moveTo(-9, -2.6);
        point.lineTo(-14, 0);
        point.lineTo(-9, 2.6);
        point.closeSubpath();
        FillWithEdge(p, point, QColor(0xf1, 0xd9, 0xb5), QColor(0x8a, 0x55, 0x10), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawEllipse(QRectF(-14.3, -0.9, 2, 1.8));
        p.restore();
    });
}

void SchedulePicture()
{
    Save("SchedulePic", 32, 32, [](QPainter& p) {
        const QRectF page(3, 4, 26, 25);
        QPainterPath shape;
        shape.addRoundedRect(page, 3, 3);
        FillWithEdge(p, shape, Paper, PaperEdge, 1);
        QPainterPath band;
        band.addRoundedRect(QRectF(3, 4, 26, 8), 3, 3);
        band.addRect(QRectF(3, 8, 26, 4));
        p.fillPath(band.simplified(), Vertical(QRectF(3, 4, 26, 8), QColor(0xf2, 0x6b, 0x5e), DarkRed));
        // Rings of the binding.
        p.setPen(QPen(Grey, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 2), QPointF(10, 7));
        p.drawLine(QPointF(22, 2), QPointF(22, 7));
        // The grid of days, one of them marked.
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 5; ++column) {
                const QRectF day(6 + column * 4.6, 14.5 + row * 3.4, 2.6, 2.0);
                // The marked day lies at x 19.8 to 22.4 and y 21.3 to 23.3; the ring drawn after
                // the loop has fixed coordinates around it, so another choice here needs another
                // ring.
                p.setBrush(row == 2 && column == 3 ? Red : QColor(0x9a, 0xa0, 0xaa));
                p.drawRect(day);
            }
        }
        p.setPen(QPen(Red, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(18.2, 20.2, 5.8, 5.6));
    });
}

void SendSMSPicture()
{
    Save("SendSMSPic", 32, 32, [](QPainter& p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(2, 4, 28, 19), 8, 8);
        QPainterPath tail;
        tail.moveTo(8, 20);
        tail.lineTo(6, 29);
        tail.lineTo(15, 21);
        tail.closeSubpath();
        // United so that the edge runs round bubble and tail as one shape, with no line where the
        // tail starts inside the bubble.
        const QPainterPath shape = bubble.united(tail).simplified();
        FillWithEdge(p, shape, Vertical(shape.boundingRect(), QColor(0x7d, 0xe0, 0x8e), DarkGreen),
                     DarkGreen, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(8.5 + i * 6, 11.5, 3.6, 3.6));
    });
}

void LogPicture()
{
    Save("LogPic", 32, 32, [](QPainter& p) {
        // Corners on half points put the edge of width 1 on whole pixels: the left side covers x 5
        // to 6.
        Sheet(p, QRectF(5.5, 2.5, 21, 27), 6);
        TextLines(p, 9, 23, 12, 3.6, 5, Grey);
        p.setPen(QPen(Blue, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 7.5), QPointF(17, 7.5));
    });
}

void ClearPicture()
{
    Save("ClearPic", 32, 32, [](QPainter& p) {
        Sheet(p, QRectF(3.5, 2.5, 19, 25), 5);
        TextLines(p, 7, 19, 9, 3.6, 5, Grey);
        // A round badge with a cross.
        QRadialGradient badge(QPointF(21, 18), 10);
        badge.setColorAt(0, QColor(0xff, 0x86, 0x78));
        badge.setColorAt(1, DarkRed);
        // The white edge sets the badge off from the sheet and the lines beneath it.
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(badge);
        p.drawEllipse(QRectF(15.5, 15.5, 15, 15));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19.8, 19.8), QPointF(26.2, 26.2));
        p.drawLine(QPointF(26.2, 19.8), QPointF(19.8, 26.2));
    });
}

void MarkPicture()
{
    Save("MarkPic", 32, 32, [](QPainter& p) {
        p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 3), QPointF(7, 30));
        QPainterPath flag;
        flag.moveTo(8, 4);
        flag.cubicTo(QPointF(14, 1), QPointF(19, 7), QPointF(27, 4));
        flag.lineTo(27, 17);
        // The lower edge is the upper one moved down by 13 and drawn the other way, so the flag
        // keeps the same height all along its wave.
        flag.cubicTo(QPointF(19, 20), QPointF(14, 14), QPointF(8, 17));
        flag.closeSubpath();
        FillWithEdge(p, flag, Vertical(flag.boundingRect(), QColor(0xff, 0xb8, 0x4d), Orange),
                     QColor(0xa8, 0x5a, 0x06), 1);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 9), QPointF(23, 9));
        p.drawLine(QPointF(11, 12.5), QPointF(20, 12.5));
    });
}

void ReloadPicture()
{
    Save("ReloadPic", 32, 32, [](QPainter& p) {
        // A circular arrow: the arc runs from one o'clock round to three o'clock, where the
        // head points on upwards.
        const QPointF c(15, 17);
        const qreal r = 10;
        const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // The dark arc is 5.6 wide and the green one over it 3.6, which leaves a dark edge of 1 on
        // each side. Flat caps end both exactly at their angles.
        p.setPen(QPen(DarkGreen, 5.6, Qt::SolidLine, Qt::FlatCap));
        // 75 + 285 = 360: counted counter-clockwise, the arc stops at three o'clock, where the
        // head takes over.
        p.drawArc(circle, 75 * 16, 285 * 16);
        p.setPen(QPen(Green, 3.6, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(circle, 75 * 16, 285 * 16);
        // Half a point below the end of the arc, so that the base of the head, 12 wide, covers the
        // cut end of the line.
        const QPointF end(c.x() + r, c.y() + 0.5);
        QPainterPath head;
        head.moveTo(end + QPointF(-6, 0));
        head.lineTo(end + QPointF(0, -8));
        head.lineTo(end + QPointF(6, 0));
        head.closeSubpath();
        FillWithEdge(p, head, Green, DarkGreen, 1);
    });
}

// ---------------------------------------------------------------- row icons

void RowPerson(const char* name, const QColor& light, const QColor& dark, bool star)
{
    Save(name, 16, 16, [&](QPainter& p) {
        // With a star the figure moves 1.5 to the left to make room at the upper right; its body,
        // 11.2 wide, then spans x 0.9 to 12.1.
        const QPainterPath person = Person(QPointF(star ? 6.5 : 8, 1), 14);
        FillWithEdge(p, person, Vertical(person.boundingRect(), light, dark), dark, 0.8);
        if (star) {
            QPainterPath mark;
            for (int i = 0; i < 10; ++i) {
                // Ten points 36 degrees apart, in turn 3.0 and 1.3 from the centre, make the five
                // tips and the notches between them. The first, at -90 degrees, is the tip that
                // points straight up.
                const QPointF point = Polar(QPointF(12.8, 3.4), i % 2 ? 1.3 : 3.0, -90 + 36 * i);
                i == 0 ? mark.moveTo(point) : mark.lineTo(point);
            }
            mark.closeSubpath();
            FillWithEdge(p, mark, QColor(0xff, 0xd0, 0x2a), QColor(0xa8, 0x6a, 0x00), 0.6);
        }
    });
}

void CompanyPicture()
{
    Save("CompanyPic", 16, 16, [](QPainter& p) {
        const QRectF tower(3.5, 1.5, 9, 14);
        FillWithEdge(p, [&] { QPainterPath t; t.addRect(tower); return t; }(),
                     Vertical(tower, QColor(0xc5, 0xcf, 0xdc), QColor(0x7d, 0x89, 0x99)),
                     QColor(0x4a, 0x53, 0x60), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xf2, 0xb0));
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2; ++column)
                p.drawRect(QRectF(5 + column * 3.5, 3 + row * 2.8, 2, 1.6));
        p.setBrush(QColor(0x4a, 0x53, 0x60));
        // Drawn after the windows because the door overlaps the lowest one on the right by half a
        // point.
        p.drawRect(QRectF(7, 12.5, 2, 3));
    });
}

void GroupPicture()
{
    Save("GroupPic", 16, 16, [](QPainter& p) {
        const QPainterPath back = Person(QPointF(10.5, 1), 11);
        FillWithEdge(p, back, Vertical(back.boundingRect(), QColor(0xb4, 0xc4, 0xdc), Grey),
                     QColor(0x55, 0x60, 0x70), 0.8);
        const QPainterPath front = Person(QPointF(6, 3.5), 12);
        FillWithEdge(p, front, Vertical(front.boundingRect(), QColor(0x7d, 0xa4, 0xe6), DarkBlue),
                     DarkBlue, 0.8);
    });
}

void RecallPicture()
{
    Save("RecallPic", 16, 16, [](QPainter& p) {
        const QRectF face(1, 1, 14, 14);
        QRadialGradient glass(QPointF(6, 5), 12);
        glass.setColorAt(0, Qt::white);
        glass.setColorAt(1, QColor(0xd5, 0xe2, 0xf3));
        p.setPen(QPen(DarkBlue, 1.4));
        p.setBrush(glass);
        // Drawn in by 0.7, half the pen's width, so that the outer side of the rim falls on face
        // itself.
        p.drawEllipse(face.adjusted(0.7, 0.7, -0.7, -0.7));
        p.setPen(QPen(Ink, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawEllipse(QRectF(7.1, 7.1, 1.8, 1.8));
    });
}

void TypedPicture()
{
    Save("TypedPic", 16, 16, [](QPainter& p) {
        // A keypad of twelve keys.
        const QRectF pad(1.5, 0.5, 13, 15);
        QPainterPath shape;
        shape.addRoundedRect(pad, 2, 2);
        FillWithEdge(p, shape, Vertical(pad, QColor(0x6e, 0x76, 0x82), QColor(0x3a, 0x40, 0x48)),
                     QColor(0x2a, 0x2e, 0x34), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawRoundedRect(QRectF(3.3 + column * 3.5, 2.2 + row * 3.4, 2.4, 2.2), 0.6, 0.6);
    });
}

// ---------------------------------------------------------------- pictures with a white
// background: white is made transparent when the program loads them.

void Speaker(QPainter& p)
{
    // Shared by the loud and the quiet picture. It ends at x 16, so the right half stays free for
    // the waves.
    QPainterPath speaker;
    speaker.moveTo(3, 12);
    speaker.lineTo(9, 12);
    speaker.lineTo(16, 5);
    speaker.lineTo(16, 27);
    speaker.lineTo(9, 20);
    speaker.lineTo(3, 20);
    speaker.closeSubpath();
    FillWithEdge(p, speaker, Vertical(speaker.boundingRect(), QColor(0x6a, 0x70, 0x7a), Ink), Ink,
                 1.2);
}

void SpeakerLoudPicture()
{
    // The white background is painted in, not left out, so the smoothed edges blend into white.
    // The three arcs have radii 5, 9.5 and 14 about (15, 16); the last reaches x 29, or 30 with
    // its stroke.
    Save(
        "speaker_loud", 32, 32,
        [](QPainter& p) {
            Speaker(p);
            Waves(p, QPointF(15, 16), 5, 4.5, 3, 0, Ink, 2, 90);
        },
        Qt::white);
}

void SpeakerQuietPicture()
{
    // The same first arc as in the loud picture, only narrower and alone, so the speaker does not
    // move between the two.
    Save(
        "speakerQuiet", 32, 32,
        [](QPainter& p) {
            Speaker(p);
            Waves(p, QPointF(15, 16), 5, 4.5, 1, 0, Ink, 2, 70);
        },
        Qt::white);
}

void PluginPicture()
{
    Save(
        "plugin", 164, 60,
        [](QPainter& p) {
            // An address book ...
            const QRectF book(14, 6, 38, 48);
            QPainterPath cover;
            cover.addRoundedRect(book, 4, 4);
            FillWithEdge(p, cover, Vertical(book, QColor(0xc0, 0x6a, 0x3a), QColor(0x7a, 0x36, 0x16)),
                         QColor(0x5a, 0x26, 0x0e), 1.2);
            // Black at low alpha darkens whatever cover colour is beneath it, a strip like the
            // hinge of the binding.
            p.fillRect(QRectF(book.left() + 4, book.top(), 3, book.height()), QColor(0, 0, 0, 60));
            const QPainterPath person = Person(QPointF(35, 15), 24);
            p.fillPath(person, QColor(0xf6, 0xe6, 0xd8));
            // ... gives its numbers to the dialler.
            QPainterPath arrow;
            // The arrow is symmetrical about y 30, the middle of the 60 high picture, as are the
            // book and the disc.
            arrow.moveTo(66, 25);
            arrow.lineTo(88, 25);
            arrow.lineTo(88, 18);
            arrow.lineTo(102, 30);
            arrow.lineTo(88, 42);
            arrow.lineTo(88, 35);
            arrow.lineTo(66, 35);
            arrow.closeSubpath();
            FillWithEdge(p, arrow, Vertical(arrow.boundingRect(), QColor(0x8f, 0xb8, 0xf0), DarkBlue),
                         DarkBlue, 1);
            const QRectF disc(112, 6, 48, 48);
            QRadialGradient body(QPointF(128, 18), 40);
            body.setColorAt(0, QColor(0x6b, 0xd6, 0x7f));
            body.setColorAt(0.55, Green);
            body.setColorAt(1, DarkGreen);
            p.setPen(QPen(DarkGreen, 1.2));
            p.setBrush(body);
            p.drawEllipse(disc);
            p.fillPath(Handset(QRectF(123, 17, 26, 26)), QColor(0xf4, 0xfb, 0xf5));
        },
        Qt::white);
}

void SetupBackgroundPicture()
{
    Save(
        "SetupBG", 308, 308,
        [](QPainter& p) {
            // A large pale disc with a handset ringing: the backdrop of the assistant's pages.
            QRadialGradient disc(QPointF(120, 120), 190);
            disc.setColorAt(0, QColor(0xe4, 0xef, 0xfd));
            disc.setColorAt(1, QColor(0xa9, 0xc6, 0xee));
            p.setPen(Qt::NoPen);
            p.setBrush(disc);
            p.drawEllipse(QRectF(24, 24, 260, 260));
            // One path serves both for the shadow, moved by (3, 4), and for the handset over it.
            const QPainterPath handset = Handset(QRectF(70, 96, 142, 142));
            p.fillPath(handset.translated(3, 4), QColor(0x5b, 0x7d, 0xb0));
            p.fillPath(handset, Vertical(handset.boundingRect(), QColor(0x4a, 0x86, 0xe0), DarkBlue));
            Waves(p, QPointF(150, 150), 54, 26, 3, -45, QColor(0x3a, 0x6c, 0xc0), 10, 70);
        },
        Qt::white);
}

// ---------------------------------------------------------------- calendar and the icon

void CalendarBackPicture()
{
    Save("CalendarBack", 130, 113, [](QPainter& p) {
        const QRectF panel(0.5, 0.5, 129, 112);
        QPainterPath shape;
        shape.addRoundedRect(panel, 5, 5);
        FillWithEdge(p, shape, Paper, QColor(0xa0, 0xa6, 0xb0), 1);
        // The weekday band above the grid of 6 weeks of 7 days (cells of 17 x 14 at 5, 20).
        QPainterPath band;
        band.addRoundedRect(QRectF(1, 1, 128, 18), 4.5, 4.5);
        band.addRect(QRectF(1, 10, 128, 9));
        // A rectangle without width will do here, as Vertical takes just the left edge, top and
        // bottom.
        p.fillPath(band.simplified(), Vertical(QRectF(0, 1, 0, 18), QColor(0xf3, 0xf5, 0xf8),
                                               QColor(0xdc, 0xe1, 0xe8)));
        // Switched off only after the rounded shapes are done: the lines below lie on whole
        // coordinates, where smoothing would spread each over two rows of pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0xc4, 0xca, 0xd3));
        p.drawLine(1, 19, 128, 19);
        p.setPen(QColor(0xea, 0xed, 0xf1));
        // Lines between the weeks only, on the last pixel row of each: row 1 gives 20 + 14 - 1 =
        // 33. The lines between the days follow the same rule, the first at 5 + 17 - 1 = 21.
        for (int row = 1; row < 6; ++row)
            p.drawLine(5, 20 + 14 * row - 1, 123, 20 + 14 * row - 1);
        for (int column = 1; column < 7; ++column)
            p.drawLine(5 + 17 * column - 1, 20, 5 + 17 * column - 1, 103);
    });
}

void ApplicationIcon()
{
    Save("Telvanta", 128, 128, [](QPainter& p) {
        const QRectF tile(6, 6, 116, 116);
        QPainterPath shape;
        shape.addRoundedRect(tile, 26, 26);
        // The shadow reaches down to y 125, still within the 128 of the picture.
        p.fillPath(shape.translated(0, 3), QColor(0, 0, 0, 50));
        QLinearGradient body(tile.topLeft(), tile.bottomRight());
        body.setColorAt(0, QColor(0x4f, 0xc3, 0xa1));
        body.setColorAt(1, QColor(0x16, 0x6a, 0x8c));
        FillWithEdge(p, shape, body, QColor(0x10, 0x50, 0x6a), 1.5);
        QPainterPath gloss;
        gloss.addRoundedRect(QRectF(12, 10, 104, 50), 22, 22);
        QLinearGradient shine(QPointF(0, 10), QPointF(0, 60));
        shine.setColorAt(0, QColor(255, 255, 255, 90));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(gloss, shine);
        const QPainterPath handset = Handset(QRectF(22, 34, 72, 72));
        p.fillPath(handset.translated(2, 3), QColor(0, 0, 0, 60));
        p.fillPath(handset, Qt::white);
        Waves(p, QPointF(66, 62), 20, 11, 3, -45, Qt::white, 7, 76);
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when it is made;
    // "offscreen" lets the tool run where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication has taken the options it knows out of argc, so those do not
    // count as arguments here.
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawPictures OUTPUT-DIRECTORY\n");
        return 2;
    }
    outputDir = QString::fromLocal8Bit(argv[1]);
    // Makes missing parent directories too. If the directory cannot be made, the first Save fails
    // and ends the run with status 1.
    QDir().mkpath(outputDir);

    // Each call writes two files, so these eight give sixteen: no waves up to three, each in dark
    // and in white ink.
    StatusPhone("PhonePic", 0, false);
    StatusPhone("PhoneAltPic", 0, true);
    StatusPhone("Phone1Pic", 1, false);
    StatusPhone("Phone1AltPic", 1, true);
    StatusPhone("Phone2Pic", 2, false);
    StatusPhone("Phone2AltPic", 2, true);
    StatusPhone("Phone3Pic", 3, false);
    StatusPhone("Phone3AltPic", 3, true);

    // The frame of the idle button is not used; the four red ones take 1 to 4, a full turn of the
    // bright segment.
    DialButton("DialGreenPic", true, 0);
    DialButton("DialRed1Pic", false, 1);
    DialButton("DialRed2Pic", false, 2);
    DialButton("DialRed3Pic", false, 3);
    DialButton("DialRed4Pic", false, 4);

    GroupsPicture();
    LocationsPicture();
    ShowCardPicture();
    EditCardPicture();
    SchedulePicture();
    SendSMSPicture();
    LogPicture();
    ClearPicture();
    MarkPicture();
    ReloadPicture();

    RowPerson("PersonPic", QColor(0x7d, 0xa4, 0xe6), DarkBlue, false);
    RowPerson("MePic", QColor(0x7d, 0xd6, 0x8e), DarkGreen, true);
    CompanyPicture();
    GroupPicture();
    RecallPicture();
    TypedPicture();

    SpeakerLoudPicture();
    SpeakerQuietPicture();
    PluginPicture();
    SetupBackgroundPicture();
    CalendarBackPicture();
    ApplicationIcon();
    // Reached only when each picture was written, since Save exits at the first failure.
    return 0;
}
