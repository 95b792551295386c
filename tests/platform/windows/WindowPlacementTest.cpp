/*
 * Checks that windows end up where the user can reach them, whatever the screens do. The table
 * tests ScreenAreas::Placed as plain arithmetic on rectangles, with no window. The later tests put
 * real widgets on screens faked by ScopedScreenAreas, and either ask WindowPlacement for a place
 * or emit Qt's screen signals for ScreenChangeWatch to act on. There the faked areas must be
 * changed before the signal goes out, as the signal only says that something changed.
 */
#include "platform/windows/ScreenAreas.h"
#include "platform/windows/ScreenChangeWatch.h"
#include "platform/windows/WindowPlacement.h"
#include "support/FixedScreenAreas.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// A rectangle in failure messages as its place and size.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}

namespace {

// Height of the title bar handed to Placed and Shows.
constexpr int Title = 30;
const QRect Laptop(0, 0, 1280, 900);
// Starts at x 1280, where the laptop's area ends, so a frame can lie across both.
const QRect RightMonitor(1280, 0, 1920, 1080);

// One row of the table: the screens' areas, the frame asked for, the size it may not go below, and
// the frame expected back. An empty minimum sets no lower limit.
struct PlaceCase {
    const char* name;
    QList<QRect> areas;
    QRect frame;
    QSize minimum;
    QRect placed;
};

// Named in test lists by its case, not as a dump of its bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class ScreenAreasPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ScreenAreasPlace, KeepsTheTitleBarAndAGoodPartOfTheFrameOnOneScreen)
{
    const PlaceCase& c = GetParam();
    const ScreenAreas areas(c.areas);
    const QRect placed = areas.Placed(c.frame, Title, c.minimum);
    EXPECT_EQ(placed, c.placed);
    // Without screens nothing can show the frame, so the check would fail for the NoScreen row,
    // whose frame comes back unchanged.
    if (!c.areas.isEmpty())
        EXPECT_TRUE(areas.Shows(placed, Title)) << "a placed frame is never moved again";
}

// Sideways a frame is pushed fully in: 1280 - 600 gives x 680. Downwards half may hang out: at y
// 700, 200 of 400 rows show and it stays; at 701 only 199 do, and it moves to 900 - 400 = 500. A
// frame larger than the area is cut to it, but not below its minimum: 660 rows on a 600 row screen
// keep their size, start at 0 and run over the bottom. Across two screens the larger share wins:
// from x 1000, 280 columns lie on the laptop and 320 on the monitor, so x becomes 1280.
INSTANTIATE_TEST_SUITE_P(
    Places, ScreenAreasPlace,
    ::testing::Values(
        PlaceCase{"OnTheScreen", {Laptop}, {10, 110, 600, 400}, {}, {10, 110, 600, 400}},
        PlaceCase{"AboveTheTop", {Laptop}, {40, -500, 600, 400}, {}, {40, 0, 600, 400}},
        PlaceCase{"TitleBarCutByTheTop", {Laptop}, {40, -1, 600, 400}, {}, {40, 0, 600, 400}},
        PlaceCase{"FarAboveAndLeft", {Laptop}, {-3000, -2000, 600, 400}, {}, {0, 0, 600, 400}},
        PlaceCase{"PartlyLeft", {Laptop}, {-100, 200, 600, 400}, {}, {0, 200, 600, 400}},
        PlaceCase{"PartlyRight", {Laptop}, {1200, 100, 600, 400}, {}, {680, 100, 600, 400}},
        PlaceCase{"FarRightAndBelow", {Laptop}, {9000, 9000, 600, 400}, {}, {680, 500, 600, 400}},
        PlaceCase{"TitleBarBelowTheBottom", {Laptop}, {100, 880, 600, 400}, {}, {100, 500, 600, 400}},
        PlaceCase{"HalfShowsBelow", {Laptop}, {100, 700, 600, 400}, {}, {100, 700, 600, 400}},
        PlaceCase{"LessThanHalfShows", {Laptop}, {100, 701, 600, 400}, {}, {100, 500, 600, 400}},
        PlaceCase{"HugeSize", {Laptop}, {10, 110, 100000, 100000}, {}, {0, 0, 1280, 900}},
        PlaceCase{"TallerThanTheScreen", {Laptop}, {10, 110, 600, 100000}, {}, {10, 0, 600, 900}},
        PlaceCase{"HugeSizeAboveTheTop", {Laptop}, {-32000, -32000, 100000, 100000}, {}, {0, 0, 1280, 900}},
        PlaceCase{"WiderThanTheScreen", {Laptop}, {10, 110, 2000, 300}, {}, {0, 110, 1280, 300}},
        PlaceCase{"UnderATopPanel", {{0, 24, 800, 576}}, {40, 0, 600, 300}, {}, {40, 24, 600, 300}},
        PlaceCase{"FixedFrameTallerThanTheScreen", {{0, 0, 800, 600}}, {110, -26, 580, 660}, {580, 660},
                  {110, 0, 580, 660}},
        PlaceCase{"FixedFrameTallerThanAScaledScreen", {{0, 0, 910, 512}}, {165, -95, 580, 660}, {580, 660},
                  {165, 0, 580, 660}},
        PlaceCase{"OnTheSecondScreen", {Laptop, RightMonitor}, {1500, 100, 600, 400}, {}, {1500, 100, 600, 400}},
        PlaceCase{"LargerThanTheFirstScreenOnTheSecond", {Laptop, RightMonitor}, {1300, 10, 1800, 1000}, {},
                  {1300, 10, 1800, 1000}},
        PlaceCase{"AcrossTwoScreens", {Laptop, RightMonitor}, {1000, 100, 600, 400}, {}, {1280, 100, 600, 400}},
        PlaceCase{"BeyondTheSecondScreen", {Laptop, RightMonitor}, {5000, 2000, 600, 400}, {},
                  {2600, 680, 600, 400}},
        PlaceCase{"NearestToTheFirstScreen", {Laptop, RightMonitor}, {-3000, -2000, 600, 400}, {},
                  {0, 0, 600, 400}},
        PlaceCase{"SecondScreenRemoved", {Laptop}, {1500, 100, 600, 400}, {}, {680, 100, 600, 400}},
        PlaceCase{"NoScreen", {}, {-3000, -2000, 600, 400}, {}, {-3000, -2000, 600, 400}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The screens as the test sets them; a shown window's frame is the offscreen platform's.
class WindowPlacementTest : public ::testing::Test {
protected:
    void TearDown() override { window.reset(); }

    // The place gives the frame's corner but the size without the frame, as QWidget's move and
    // resize take them. Each call destroys the window of the call before, so an earlier reference
    // must not be used again.
    QWidget& Shown(const QRect& place)
    {
        window = std::make_unique<QWidget>();
        window->setMinimumSize(200, 100);
        window->move(place.topLeft());
        window->resize(place.size());
        window->show();
        // Lets the events of showing the window run, so that its geometry is settled before a test
        // reads it.
        QCoreApplication::processEvents();
        return *window;
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(WindowPlacementTest, AWindowNotShownYetIsPlacedWithAFrameAroundItAndNoLargerThanItsScreen)
{
    ScopedScreenAreas screens({Laptop});
    // Never shown, so the window system has given it no frame to measure; room for one has to be
    // allowed for.
    QWidget unshown;
    unshown.setMinimumSize(200, 100);
    const WindowPlacement& placement = WindowPlacement::Current();

    // The point is the frame's corner and the size is the window's without the frame. Only the
    // corner is out of range here, so 600 x 300 comes back untouched.
    const QRect placed = placement.OnScreen(unshown, {QPoint(40, -500), QSize(600, 300)});
    EXPECT_EQ(placed.topLeft(), QPoint(40, 0)) << "the frame's top at the screen's top";
    EXPECT_EQ(placed.size(), QSize(600, 300));

    const QRect huge = placement.OnScreen(unshown, {QPoint(10, 110), QSize(100000, 100000)});
    EXPECT_GE(huge.left(), 0);
    EXPECT_GE(huge.top(), 0);
    EXPECT_LT(huge.width(), Laptop.width()) << "room is left for the frame";
    // A result of 879 or less passes, so at least 21 of the 900 rows are left over.
    EXPECT_LT(huge.height(), Laptop.height() - 20) << "room is left for the title bar";

    // 10 x 10 is below the minimum set above and is raised to 200 x 100.
    EXPECT_EQ(placement.OnScreen(unshown, {QPoint(10, 110), QSize(10, 10)}).size(), QSize(200, 100))
        << "never smaller than the window allows";
}

TEST_F(WindowPlacementTest, WindowsLeftOffEveryScreenComeBackWhenScreensGoOrShrink)
{
    const struct {
        const char* what;
        QList<QRect> after;
        bool removed; // a monitor unplugged, else an area that changed
        // Where the whole frame must lie afterwards; a null rectangle means the window must not
        // have moved.
        QRect frameWithin;
    } cases[] = {
        {"the right monitor unplugged", {Laptop}, true, Laptop},
        {"the right monitor's area lowered", {Laptop, {1280, 0, 1920, 200}}, false, {1280, 0, 1920, 200}},
        {"the window still shows", {Laptop, {1280, 0, 1600, 1080}}, false, {}},
    };
    // Called for its effect alone: the watch has to be there before the signals below are emitted.
    ScreenChangeWatch::Current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the case before has changed the areas.
        ScopedScreenAreas screens({Laptop, RightMonitor});
        const QRect before(1500, 300, 600, 400);
        QWidget& shown = Shown(before);
        // Makes sure that showing the window did not move it already, or the checks below would
        // prove nothing.
        ASSERT_EQ(QRect(shown.pos(), shown.size()), before);

        // The window covers x 1500 to 2100 and y 300 to 700. Without the monitor it lies wholly
        // right of the laptop. With the monitor's area cut to 200 rows it lies wholly below, and
        // has to shrink as well, which its minimum height of 100 allows. An area 1600 wide ends at
        // x 2880 and still holds it.
        screens.Set(c.after);
        // Only an argument for the signals. No real screen goes or changes; the areas come from
        // the fake.
        QScreen* screen = QGuiApplication::primaryScreen();
        if (c.removed)
            emit qApp->screenRemoved(screen);
        else
            emit screen->availableGeometryChanged(screen->availableGeometry());
        // Gives work that was put off until after the signal its turn before the window is
        // checked.
        QCoreApplication::processEvents();

        if (c.frameWithin.isNull()) {
            EXPECT_EQ(QRect(shown.pos(), shown.size()), before) << "a window on a screen stays where it is";
        } else {
            EXPECT_TRUE(c.frameWithin.contains(shown.frameGeometry())) << ::testing::PrintToString(shown.frameGeometry());
        }
    }
}

// The screens change while the window is hidden, and its place is checked only after it is shown
// again. At x 1500 it would otherwise reappear to the right of the laptop's 1280 columns, on no
// screen.
TEST_F(WindowPlacementTest, AWindowHiddenWhileAMonitorGoesComesBackOnAScreenWhenShownAgain)
{
    ScreenChangeWatch::Current();
    ScopedScreenAreas screens({Laptop, RightMonitor});
    const QRect before(1500, 300, 600, 400);
    QWidget& shown = Shown(before);
    // Must come before the areas change; a visible window would repeat the test above.
    shown.hide();

    screens.Set({Laptop});
    emit qApp->screenRemoved(QGuiApplication::primaryScreen());
    QCoreApplication::processEvents();
    shown.show();
    QCoreApplication::processEvents();
    // The whole frame has to be on the laptop, not just enough of it to grasp.
    EXPECT_TRUE(Laptop.contains(shown.frameGeometry())) << ::testing::PrintToString(shown.frameGeometry());
}

} // namespace
