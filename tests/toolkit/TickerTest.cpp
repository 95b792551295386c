/*
 * Paints the widget over a white background into an image of 3 by 5 pixels and compares each of
 * the fifteen: grey 124 where x is 0, white everywhere else.
 */
#include "toolkit/Ticker.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(Ticker, DrawsOneGreyLineDownTheLeftColumnAndNothingElse)
{
    Ticker mark;
    QPalette palette = mark.palette();
    palette.setColor(QPalette::Window, Qt::white);
    mark.setPalette(palette);
    mark.resize(3, 5);

    const QImage image = mark.grab().toImage();
    ASSERT_EQ(image.size(), QSize(3, 5));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(image.pixelColor(x, y), x == 0 ? QColor(124, 124, 124) : QColor(Qt::white));
        }
    }
}
