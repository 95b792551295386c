/*
 * Paints the grip in the middle of a splitter bar from greys prepared beforehand. SetBackground
 * fills the colours and both dimple tables, and setHandleType picks shape, size and number; its
 * automatic style reads backgroundDark, so SetBackground has to run before it. At a paint,
 * drawHandle spreads the grips around the bar's centre with Offsets and hands each position to
 * drawBar or drawDimple, which read the stored state without changing it.
 */
#include "toolkit/SplitterGrip.h"

#include "shell/ExceptionHandler.h"
#include "toolkit/Int32FromDouble.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace {

// Dark upper left, light lower right: the dimple looks pressed into the bar.
const char* const NormalDimple = "-1,49, 9,48,-1,"
                                 "48, 2,22,29,56,"
                                 "11,37,64,75,65,"
                                 "57,64,100,100,83,"
                                 "-1,75,96,84,-1";
const char* const DisabledDimple = "-1,62,42,62,-1,"
                                   "61,38,48,51,65,"
                                   "44,57,71,76,72,"
                                   "67,70,88,89,80,"
                                   "-1,77,87,81,-1";

// Reads the list row by row into slots 1 to 5; row and column 0 stay unused. The eighth entry (k =
// 8) has column 7 % 5 + 1 = 3 and row 7 / 5 + 1 = 2, so the 22 of NormalDimple lands in
// table[3][2] as 0.22 times factor. An entry of -1 stays negative after scaling, which drawDimple
// relies on to leave the corners out.
void FillTable(double (&table)[6][6], const char* percentages, double factor)
{
    const QStringList fields = QString::fromLatin1(percentages).split(QLatin1Char(','));
    for (int k = 1; k <= 25 && k <= fields.size(); ++k) {
        const int column = (k - 1) % 5 + 1;
        const int row = (k - 1) / 5 + 1;
        table[column][row] = fields.at(k - 1).trimmed().toDouble() / 100.0 * factor;
    }
}

void Pixel(QPainter& g, int x, int y, const QColor& colour)
{
    g.fillRect(QRect(x, y, 1, 1), colour);
}

} // namespace

// Clamping matters because callers go past 1.0: a table entry of 100 scaled by 1.1 gives 1.1,
// which becomes 255 here rather than an invalid colour.
QColor SplitterGrip::Grey(double brightness)
{
    const int value = qRound(std::clamp(brightness, 0.0, 1.0) * 255.0);
    return QColor(value, value, value);
}

// Leaves the handle options alone, so an automatic grip follows a changed background only when
// setHandleType is called again afterwards.
void SplitterGrip::SetBackground(bool dark)
{
    backgroundDark = dark;
    colorLight = Grey(dark ? 0.58 : 0.75);
    colorMedium = Grey(dark ? 0.50 : 0.62);
    colorDark = Grey(dark ? 0.42 : 0.55);
    colorLightDisabled = Grey(dark ? 0.63 : 0.87);
    colorMediumDisabled = Grey(dark ? 0.55 : 0.82);
    colorDarkDisabled = Grey(dark ? 0.50 : 0.70);
    const double factor = dark ? 1.0 : 1.1;
    FillTable(dimplePixelValue, NormalDimple, factor);
    FillTable(dimplePixelValueDisabled, DisabledDimple, factor);
}

void SplitterGrip::setHandleType(int type, int thickness, int length)
{
    switch (type) {
    case AutomaticHandle:
        handleDimple = backgroundDark;
        handleLarge = false;
        handleCount = 3;
        // A dark background gets dimples, one large one if the bar has room for it and three small
        // ones otherwise. A light background gets lines: two large ones from 13 by 121 pixels, two
        // small ones below a thickness of 10, and three small ones in between or on a thick but
        // short bar.
        if (handleDimple) {
            if (thickness >= 6 && length >= 21) {
                handleLarge = true;
                handleCount = 1;
            }
        } else if (thickness >= 13 && length >= 121) {
            handleLarge = true;
            handleCount = 2;
        } else if (thickness < 10) {
            handleCount = 2;
        }
        break;
    case SmallLines:
        handleDimple = false;
        handleLarge = false;
        handleCount = 3;
        break;
    case LargeLines:
        handleDimple = false;
        handleLarge = true;
        handleCount = 2;
        break;
    case SmallDimples:
        handleDimple = true;
        handleLarge = false;
        handleCount = 3;
        break;
    case LargeDimple:
        handleDimple = true;
        handleLarge = true;
        handleCount = 1;
        break;
    default:
        // A count of 0 makes Offsets return an empty list, so drawHandle draws no grip whatever
        // the other two options say.
        handleCount = 0;
        break;
    }
}

// Neighbours lie two steps apart, centred on 0. Step 3 with count 3 starts at 3 - 9 = -6 and gives
// -6, 0, 6; step 1 with count 2 gives -1, 1. The step must be positive, or the loop would not
// advance.
QList<int> SplitterGrip::Offsets(double step, int count)
{
    QList<int> offsets;
    for (int i = Int32FromDouble(step - count * step); i <= count * step;
         i = Int32FromDouble(i + 2 * step))
        offsets.append(i);
    return offsets;
}

void SplitterGrip::drawHandle(QPainter& g, const Surface& surface) const
{
    ExceptionHandler::Guarded("SmartSplitter.drawHandle", [&] {
        const int width = surface.size.width();
        const int height = surface.size.height();
        const int cx = width / 2;
        const int cy = height / 2;
        const int t = surface.top < 0 ? surface.top : 0;
        if (surface.outline) {
            // The inside needs no clearing: a paint starts from the window's background.
            g.setPen(colorMedium);
            g.setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, so both shrink by one to keep the right and bottom edges inside the bar.
            g.drawRect(QRect(0, t, width, height - t).adjusted(0, 0, -1, -1));
        }
        const double step = handleDimple ? (handleLarge ? 5.0 : 3.0) : (handleLarge ? 1.5 : 1.0);
        for (const int i : Offsets(step, handleCount)) {
            if (!handleDimple) {
                // Lines lie across the bar, side by side along it.
                if (surface.isVertical)
                    drawBar(g, surface, cx + i, cy);
                else
                    drawBar(g, surface, cx, cy + i);
            } else if (surface.isVertical) {
                // Dimples follow one another along the bar's length, whereas the offsets of lines
                // run across its thickness.
                drawDimple(g, surface, cx, cy - i);
            } else {
                drawDimple(g, surface, cx - i, cy);
            }
        }
    });
}

// A line reaches h pixels to both sides of its centre: 11 pixels for a small one, 19 for a large
// one.
void SplitterGrip::drawBar(QPainter& g, const Surface& surface, int x, int y) const
{
    ExceptionHandler::Guarded("SmartSplitter.drawBar", [&] {
        const int h = handleLarge ? 9 : 5;
        const QColor& light = surface.normal ? colorLight : colorLightDisabled;
        const QColor& medium = surface.normal ? colorMedium : colorMediumDisabled;
        const QColor& dark = surface.normal ? colorDark : colorDarkDisabled;
        // Lines as one-pixel rectangles, so both end points are always drawn.
        if (!surface.isVertical) {
            if (!handleLarge) {
                g.fillRect(QRect(x - h, y, 2 * h + 1, 1), dark);
                return;
            }
            g.fillRect(QRect(x - h, y, 2 * h + 1, 1), light);
            g.fillRect(QRect(x - h, y - 1, 2 * h + 1, 1), medium);
            // The end caps are painted last because they cover the outermost pixels of the light
            // line, closing the medium edge around it on three sides.
            g.fillRect(QRect(x - h, y - 1, 1, 2), medium);
            g.fillRect(QRect(x + h, y - 1, 1, 2), medium);
            return;
        }
        if (!handleLarge) {
            g.fillRect(QRect(x, y - h, 1, 2 * h + 1), dark);
            return;
        }
        g.fillRect(QRect(x, y - h, 1, 2 * h + 1), light);
        g.fillRect(QRect(x - 1, y - h, 1, 2 * h + 1), medium);
        g.fillRect(QRect(x - 1, y - h, 2, 1), medium);
        g.fillRect(QRect(x - 1, y + h, 2, 1), medium);
    });
}

// The small dimple computes its greys here from backgroundDark; the large one takes them from the
// table that SetBackground filled.
void SplitterGrip::drawDimple(QPainter& g, const Surface& surface, int x, int y) const
{
    ExceptionHandler::Guarded("SmartSplitter.drawDimple", [&] {
        // Single pixels set one by one: no smoothing can blur them.
        if (!handleLarge) {
            const double o = surface.normal ? 0.0 : 0.2;
            const double base = backgroundDark ? 0.68 : 0.8;
            // The whole square goes first and the later pixels overwrite its middle cross, so the
            // base grey survives only in the four corners. Inactive bars add 0.2 everywhere, which
            // lifts the centre from 0.3 to 0.5.
            g.fillRect(QRect(x - 1, y - 1, 3, 3), Grey(base + o));
            Pixel(g, x - 1, y, Grey(0.44 + o));
            Pixel(g, x, y - 1, Grey(0.44 + o));
            Pixel(g, x, y + 1, Grey(0.6 + o));
            Pixel(g, x + 1, y, Grey(0.6 + o));
            Pixel(g, x, y, Grey(0.3 + o));
            return;
        }
        const auto& table = surface.normal ? dimplePixelValue : dimplePixelValueDisabled;
        for (int r = 1; r <= 5; ++r) {
            for (int c = 1; c <= 5; ++c) {
                // Column and row 3 fall on x and y, so the five by five pattern is centred there.
                if (table[c][r] >= 0)
                    Pixel(g, x - 3 + c, y - 3 + r, Grey(table[c][r]));
            }
        }
    });
}
