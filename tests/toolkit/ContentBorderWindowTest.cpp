/*
 * Checks that a ContentBorderWindow keeps the border thicknesses it is given, cuts its lower
 * corners off with a mask, lets a press in a border strip drag it and paints the strips unlike the
 * content. The tests write through the setters and read back the getters, the mask, the window
 * position or grabbed pixels. For mouse input they use RecordingWindow, which has a known size and
 * notes the clicks that reach it, with PressMoveRelease, which plays one whole drag and reports
 * how far the window went. Windows are shown and exposed before they are clicked or grabbed.
 */
#include "toolkit/ContentBorderWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// A window whose subclass handling records the clicks it is given.
class RecordingWindow : public ContentBorderWindow {
public:
    RecordingWindow()
    {
        // The strip rows in the tests below are reckoned from this height: with a bottom border of
        // 24, row 300 - 24 = 276 is the last one that does not drag.
        resize(400, 300);
        move(100, 100);
    }

    // In window coordinates, in the order the clicks came in.
    std::vector<QPoint> clicks;

protected:
    // Returns false, and the strips still drag: noting a click here does not take it from the
    // window.
    bool MouseDown(int X, int Y) override
    {
        clicks.emplace_back(X, Y);
        return false;
    }
};

// Presses the button at `at` of `target`, moves the mouse by `by` with the button held and
// releases it; returns how far the window moved meanwhile.
QPoint PressMoveRelease(QWidget* target, QWidget* window, QPoint at, QPoint by,
                        Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint before = window->pos();
    // Taken before the press, while the window still stands at its old place; reckoned after a
    // drag it would count the distance twice.
    const QPointF globalStart = target->mapToGlobal(QPointF(at));
    QTest::mousePress(target, button, Qt::NoModifier, at);
    // Built by hand because QTest::mouseMove takes no button. A move event names no button of its
    // own; the held one goes into the set of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + by), globalStart + QPointF(by), Qt::NoButton,
                     button, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, button, Qt::NoModifier, at + by);
    return window->pos() - before;
}

} // namespace

// Each case writes its values in order to a new window. A refused value leaves the one before it
// in force: bottom 24 and then -1 still reads 24, and the other border is untouched.
TEST(ContentBorderWindow, KeepsTheThicknessesLastAccepted)
{
    // Not a number compares false with everything, so a test for "below zero" alone would let it
    // in; infinity is not below zero either.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Write {
        // True writes the top border, false the bottom one.
        bool top;
        float value;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        float top;
        float bottom;
    };
    const Case cases[] = {
        {"nothing written", {}, 0.0F, 0.0F},
        {"bottom alone", {{false, 24.0F}}, 0.0F, 24.0F},
        {"bottom after top keeps the top", {{true, 10.0F}, {false, 21.0F}}, 10.0F, 21.0F},
        {"top after bottom keeps the bottom", {{false, 21.0F}, {true, 10.0F}}, 10.0F, 21.0F},
        {"back to zero", {{false, 24.0F}, {false, 0.0F}}, 0.0F, 0.0F},
        {"negative refused", {{false, 24.0F}, {false, -1.0F}}, 0.0F, 24.0F},
        {"not a number refused", {{true, 5.0F}, {true, nan}}, 5.0F, 0.0F},
        {"infinity refused", {{false, 24.0F}, {false, infinity}}, 0.0F, 24.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentBorderWindow window;
        for (const Write& write : c.writes) {
            if (write.top)
                window.SetTopBorder(write.value);
            else
                window.SetBottomBorder(write.value);
        }
        // Exact comparison is right here: whole numbers this small have an exact float value, and
        // they must come back as written.
        EXPECT_EQ(window.TopBorder(), c.top);
        EXPECT_EQ(window.BottomBorder(), c.bottom);
    }
}

TEST(ContentBorderWindow, RoundBottomReadsWhatWasWrittenAndFollowsTheSize)
{
    ContentBorderWindow window;
    window.resize(400, 300);
    EXPECT_FALSE(window.RoundBottom());
    window.SetRoundBottom(true);
    EXPECT_TRUE(window.RoundBottom());
    // The corners are cut off; the rest of the window stays.
    EXPECT_FALSE(window.mask().contains(QPoint(0, 299)));
    EXPECT_FALSE(window.mask().contains(QPoint(399, 299)));
    EXPECT_TRUE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(200, 299)));

    window.show();
    // Point (250, 399) lies below the old 300 rows, so a mask left from the old size fails there.
    // The corner (499, 399) fails if the mask grew into a plain rectangle.
    window.resize(500, 400);
    EXPECT_TRUE(window.RoundBottom());
    EXPECT_TRUE(window.mask().contains(QPoint(250, 399)));
    EXPECT_FALSE(window.mask().contains(QPoint(499, 399)));

    window.SetRoundBottom(false);
    EXPECT_FALSE(window.RoundBottom());
    // Switching it off twice must change nothing.
    window.SetRoundBottom(false);
    EXPECT_FALSE(window.RoundBottom());
}

// At 0 by 0 there are no corners to cut, so the setting has to be remembered apart from the mask
// and applied when a size comes.
TEST(ContentBorderWindow, RoundBottomSetWithoutASizeHoldsOnceTheWindowHasOne)
{
    ContentBorderWindow window;
    window.resize(0, 0);
    window.SetRoundBottom(true);
    EXPECT_TRUE(window.RoundBottom());
    window.resize(400, 300);
    // Qt holds the resize event of a hidden widget back until it is shown, so the mask is read
    // after this.
    window.show();
    EXPECT_FALSE(window.mask().contains(QPoint(399, 299)));
    EXPECT_TRUE(window.mask().contains(QPoint(200, 299)));
}

// The cases sit on both sides of each edge. The top strip of 10 takes rows 0 to 9; the bottom
// strip of 24 takes 277 to 299. A zero thickness gives no strip, even on the outermost row.
TEST(ContentBorderWindow, AClickInABorderStripDragsTheWindow)
{
    struct Case {
        const char* name;
        float top;
        float bottom;
        int y;
        Qt::MouseButton button;
        bool drags;
    };
    const Case cases[] = {
        {"just above the bottom strip", 0.0F, 24.0F, 276, Qt::LeftButton, false},
        {"first row of the bottom strip", 0.0F, 24.0F, 277, Qt::LeftButton, true},
        {"last row of the window", 0.0F, 24.0F, 299, Qt::LeftButton, true},
        {"near the top without a top border", 0.0F, 24.0F, 0, Qt::LeftButton, false},
        {"in the top strip", 10.0F, 0.0F, 9, Qt::LeftButton, true},
        {"just below the top strip", 10.0F, 0.0F, 10, Qt::LeftButton, false},
        {"no borders at the bottom edge", 0.0F, 0.0F, 299, Qt::LeftButton, false},
        {"right button in the strip", 0.0F, 24.0F, 290, Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindow window;
        window.SetTopBorder(c.top);
        window.SetBottomBorder(c.bottom);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QPoint moved = PressMoveRelease(&window, &window, QPoint(200, c.y), QPoint(30, 15), c.button);
        EXPECT_EQ(moved, c.drags ? QPoint(30, 15) : QPoint(0, 0));
        // Dragged or not, the subclass hears of the click where it started.
        ASSERT_EQ(window.clicks.size(), 1U);
        // The point is the place of the press, not of the release 30 by 15 further on.
        EXPECT_EQ(window.clicks.front(), QPoint(200, c.y));
    }
}

TEST(ContentBorderWindow, OnlyClicksThatNoControlTakesReachTheStrip)
{
    RecordingWindow window;
    window.SetBottomBorder(24.0F);
    auto* label = new QLabel("3 contacts", &window);
    label->setGeometry(10, 280, 100, 18);
    auto* button = new QPushButton("+", &window);
    button->setGeometry(300, 280, 30, 18);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A QLabel with plain text ignores the press, so Qt hands it to the window, mapped to (15,
    // 285), which is inside the strip.
    EXPECT_EQ(PressMoveRelease(label, &window, QPoint(5, 5), QPoint(12, 7)), QPoint(12, 7));
    // The button accepts the press, so the window never gets it, though (305, 285) is in the strip
    // too.
    EXPECT_EQ(PressMoveRelease(button, &window, QPoint(5, 5), QPoint(12, 7)), QPoint(0, 0));
}

TEST(ContentBorderWindow, PaintsItsBordersApartFromTheContent)
{
    struct Case {
        const char* name;
        float top;
        float bottom;
        bool round;
        QPoint borderPixel;
    };
    const Case cases[] = {
        {"bottom border, rounded", 0.0F, 24.0F, true, QPoint(200, 290)},
        {"bottom border, square", 0.0F, 21.0F, false, QPoint(200, 290)},
        {"top border", 20.0F, 0.0F, false, QPoint(200, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentBorderWindow window;
        window.resize(400, 300);
        window.SetTopBorder(c.top);
        window.SetBottomBorder(c.bottom);
        window.SetRoundBottom(c.round);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QImage image = window.grab().toImage();
        // On a scaled screen the grabbed image would be larger than the window and the pixel
        // positions would miss their strips.
        ASSERT_EQ(image.size(), QSize(400, 300));
        EXPECT_NE(image.pixelColor(c.borderPixel), image.pixelColor(200, 150));

        // With both borders gone the same pixel must match the middle, which shows that the
        // difference came from the border and not from the place.
        window.SetTopBorder(0.0F);
        window.SetBottomBorder(0.0F);
        const QImage plain = window.grab().toImage();
        EXPECT_EQ(plain.pixelColor(c.borderPixel), plain.pixelColor(200, 150));
    }
}
