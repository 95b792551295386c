/*
 * Tests the grip drawn on a splitter bar: which style the bar's size and background lead to, where
 * its marks fall, and the greys they are drawn in. The drawing tests paint into an image and read
 * single pixels back. The automatic style depends on the background, so SetBackground comes before
 * setHandleType, and options set by hand come after both, as setHandleType would replace them.
 */
#include "toolkit/SplitterGrip.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Red and blue are full and green is none, while a grey has all three equal, so a pixel that
// differs from this was painted.
const QRgb Background = qRgb(255, 0, 255);

int GreyOf(double brightness)
{
    return qRound(std::min(brightness, 1.0) * 255);
}

// Draws the grip of a bar of this size onto a background that no grey can match.
QImage Draw(const SplitterGrip& grip, QSize size, bool isVertical, bool normal = true)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    QPainter g(&image);
    SplitterGrip::Surface surface;
    surface.size = size;
    surface.isVertical = isVertical;
    surface.normal = normal;
    grip.drawHandle(g, surface);
    return image;
}

// The rows (vertical) or columns where a pixel line of the bar is not background.
QList<int> Painted(const QImage& image, bool alongX, int at)
{
    QList<int> painted;
    // With alongX, at is a row and the result lists columns; otherwise at is a column and the
    // result lists rows.
    const int length = alongX ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = alongX ? image.pixel(i, at) : image.pixel(at, i);
        if (pixel != Background)
            painted.append(i);
    }
    return painted;
}

TEST(SmartSplitterGrip, AutomaticStyleFollowsTheBarsShapeAndBackground)
{
    struct Case {
        const char* what;
        bool dark;
        int thickness;
        int length;
        bool dimple;
        bool large;
        int count;
    };
    // Rows that differ in one value mark the limits. On a light window large lines need both
    // thickness and length: 13 by 121 gets two, 13 by 120 falls back to three small ones. On a
    // dark window the bar gets one large dimple, or three small ones when it is too thin or too
    // short.
    const Case cases[] = {
        {"thin bar on a light window", false, 8, 123, false, false, 2},
        {"10 thick on a light window", false, 10, 123, false, false, 3},
        {"13 thick and 121 long", false, 13, 121, false, true, 2},
        {"13 thick but 120 long", false, 13, 120, false, false, 3},
        {"dark window, big enough", true, 8, 200, true, true, 1},
        {"dark window, 5 thick", true, 5, 200, true, false, 3},
        {"dark window, 20 long", true, 8, 20, true, false, 3},
    };
    for (const Case& c : cases) {
        SplitterGrip grip;
        grip.SetBackground(c.dark);
        grip.setHandleType(SplitterGrip::AutomaticHandle, c.thickness, c.length);
        EXPECT_EQ(grip.handleDimple, c.dimple) << c.what;
        EXPECT_EQ(grip.handleLarge, c.large) << c.what;
        EXPECT_EQ(grip.handleCount, c.count) << c.what;
    }

    SplitterGrip grip;
    // Sets dimple and large first, so that there is something for the unknown style 7 to leave
    // alone.
    grip.setHandleType(SplitterGrip::LargeDimple, 8, 123);
    grip.setHandleType(7, 8, 123);
    EXPECT_EQ(grip.handleCount, 0) << "an unknown style draws no grip";
    EXPECT_TRUE(grip.handleDimple) << "and keeps the other options";
    EXPECT_TRUE(grip.handleLarge);
}

TEST(SmartSplitterGrip, GripOffsetsAreSymmetricAboutTheMiddle)
{
    struct Case {
        double step;
        int count;
        QList<int> offsets;
    };
    // Marks lie two steps apart around 0, and halves round up. Two marks at step 1.5 fall on −1.5
    // and 1.5 and become −1 and 2, which keeps them 3 apart but not quite mirrored.
    const Case cases[] = {
        {1.0, 1, {0}},     {1.0, 2, {-1, 1}},     {1.0, 3, {-2, 0, 2}},
        {1.5, 1, {0}},     {1.5, 2, {-1, 2}},     {1.5, 3, {-3, 0, 3}},
        {3.0, 2, {-3, 3}}, {3.0, 3, {-6, 0, 6}},  {5.0, 3, {-10, 0, 10}},
        {5.0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitterGrip::Offsets(c.step, c.count), c.offsets) << c.step << " " << c.count;
}

TEST(SmartSplitterGrip, PhoneBookBarDrawsOneLargeDimpleAtItsMiddle)
{
    SplitterGrip grip;
    grip.SetBackground(false);
    grip.setHandleType(SplitterGrip::AutomaticHandle, 8, 123);
    // The automatic style would give this bar two small lines; the three fields turn that into one
    // large dimple.
    grip.handleDimple = true;
    grip.handleCount = 1;
    grip.handleLarge = true;

    const QImage normal = Draw(grip, QSize(8, 123), true);
    // Centred at (4, 61), painted from (2, 59) to (6, 63), corners left alone.
    for (int y = 0; y < 123; ++y) {
        // Looks at the whole bar, so a stray pixel anywhere fails: 21 are expected, a square of 5
        // by 5 without its corners.
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x <= 6 && y >= 59 && y <= 63;
            const bool corner = (x == 2 || x == 6) && (y == 59 || y == 63);
            EXPECT_EQ(normal.pixel(x, y) != Background, inside && !corner) << x << "," << y;
        }
    }
    // The light-background shading is scaled by 1.1; 100 per cent becomes white.
    EXPECT_EQ(qRed(normal.pixel(3, 59)), GreyOf(0.49 * 1.1));
    EXPECT_EQ(qRed(normal.pixel(3, 60)), GreyOf(0.02 * 1.1));
    EXPECT_EQ(qRed(normal.pixel(4, 61)), GreyOf(0.64 * 1.1));
    // The background's red is 255 as well, so this relies on the loop above having shown that the
    // pixel is painted.
    EXPECT_EQ(qRed(normal.pixel(4, 62)), 255);

    const QImage dimmed = Draw(grip, QSize(8, 123), true, false);
    EXPECT_EQ(qRed(dimmed.pixel(4, 61)), GreyOf(0.71 * 1.1));
    EXPECT_EQ(dimmed.pixel(2, 59), Background);
}

TEST(SmartSplitterGrip, LinesLieAcrossTheBar)
{
    SplitterGrip grip;
    grip.SetBackground(false);

    // The Phone Book bar with its automatic style: two small dark lines at x 3 and 5.
    grip.setHandleType(SplitterGrip::AutomaticHandle, 8, 123);
    QImage image = Draw(grip, QSize(8, 123), true);
    // The middle of 8 is 4, and two marks at step 1 lie at 4 − 1 and 4 + 1.
    EXPECT_EQ(Painted(image, true, 61), (QList<int>{3, 5}));
    QList<int> rows;
    for (int y = 56; y <= 66; ++y)
        rows.append(y);
    EXPECT_EQ(Painted(image, false, 3), rows);
    EXPECT_EQ(qRed(image.pixel(3, 61)), GreyOf(0.55));

    // Two large lines on a bar 14 wide: light at 6 and 9, medium at 5 and 8, 7 clear.
    grip.setHandleType(SplitterGrip::AutomaticHandle, 14, 200);
    image = Draw(grip, QSize(14, 200), true);
    // The middle is 7 and the offsets for step 1.5 are −1 and 2, which puts the light lines on 6
    // and 9, each with its medium line one pixel to the left.
    EXPECT_EQ(Painted(image, true, 100), (QList<int>{5, 6, 8, 9}));
    EXPECT_EQ(qRed(image.pixel(6, 100)), GreyOf(0.75));
    EXPECT_EQ(qRed(image.pixel(9, 100)), GreyOf(0.75));
    EXPECT_EQ(qRed(image.pixel(5, 100)), GreyOf(0.62));
    EXPECT_EQ(qRed(image.pixel(8, 100)), GreyOf(0.62));
    // The medium end pieces close the groove at both ends, 9 from the middle.
    EXPECT_EQ(qRed(image.pixel(6, 91)), GreyOf(0.62));
    EXPECT_EQ(qRed(image.pixel(6, 109)), GreyOf(0.62));
    EXPECT_EQ(image.pixel(6, 90), Background);

    // A horizontal bar's lines run along it, one above the other; dimmed greys when inactive.
    grip.setHandleType(SplitterGrip::SmallLines, 8, 200);
    image = Draw(grip, QSize(200, 8), false, false);
    // Read down a column this time, as the bar is 8 high: 4 − 2, 4 and 4 + 2.
    EXPECT_EQ(Painted(image, false, 100), (QList<int>{2, 4, 6}));
    EXPECT_EQ(qRed(image.pixel(100, 4)), GreyOf(0.70));
}

TEST(SmartSplitterGrip, SmallDimplesAreDrawnPixelByPixel)
{
    SplitterGrip grip;
    grip.SetBackground(false);
    grip.setHandleType(SplitterGrip::SmallDimples, 8, 200);
    const QImage image = Draw(grip, QSize(200, 8), false);
    // Three dimples along the bar at 94, 100 and 106, each 3 × 3.
    EXPECT_EQ(Painted(image, true, 4), (QList<int>{93, 94, 95, 99, 100, 101, 105, 106, 107}));
    // The dimple is darkest in its centre, darker above and to the left than below and to the
    // right, as if lit from the upper left.
    EXPECT_EQ(qRed(image.pixel(100, 4)), GreyOf(0.3));
    EXPECT_EQ(qRed(image.pixel(99, 4)), GreyOf(0.44));
    EXPECT_EQ(qRed(image.pixel(100, 3)), GreyOf(0.44));
    EXPECT_EQ(qRed(image.pixel(101, 4)), GreyOf(0.6));
    EXPECT_EQ(qRed(image.pixel(100, 5)), GreyOf(0.6));
    EXPECT_EQ(qRed(image.pixel(99, 3)), GreyOf(0.8));

    const QImage dimmed = Draw(grip, QSize(200, 8), false, false);
    EXPECT_EQ(qRed(dimmed.pixel(100, 4)), GreyOf(0.5)) << "lighter when dimmed";
}

TEST(SmartSplitterGrip, DarkBackgroundGreysAndUnscaledShading)
{
    SplitterGrip grip;
    grip.SetBackground(true);
    EXPECT_EQ(grip.colorLight, SplitterGrip::Grey(0.58));
    EXPECT_EQ(grip.colorDarkDisabled, SplitterGrip::Grey(0.50));
    EXPECT_DOUBLE_EQ(grip.dimplePixelValue[3][4], 1.0);
    // The entry is a corner of the dimple, and its value below zero goes with the corners that
    // stay unpainted.
    EXPECT_DOUBLE_EQ(grip.dimplePixelValue[1][1], -0.01);
    EXPECT_DOUBLE_EQ(grip.dimplePixelValueDisabled[5][3], 0.72);

    grip.SetBackground(false);
    EXPECT_EQ(grip.colorMediumDisabled, SplitterGrip::Grey(0.82));
    // The same grip switched over: scaling starts from the plain 1.0, not from a value scaled
    // before, and the table keeps 1.1 although it is drawn as white.
    EXPECT_DOUBLE_EQ(grip.dimplePixelValue[3][4], 1.1);
}

} // namespace
