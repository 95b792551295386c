/*
 * Checks a dial button by the pixels it shows and the Action signals it raises. Simple pictures in
 * known colours go in through SetIcons, the state, the enabling, the window's activity and the
 * mouse are varied, and the colour at the centre tells which picture was drawn and how it was
 * shaded. The fixture grabs the parent rather than the button, so places where nothing is drawn
 * show the parent's magenta. Later tests do without the fixture: they cover missing pictures, the
 * project's own pictures and memory use.
 */
#include "phonebook/DialButton.h"
#include "shell/ErrorException.h"
#include "shell/ProjectResources.h"
#include "support/HeapInUse.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int Size = 48;

// The idle picture is a disc: opaque inside a circle of radius 20 around the centre,
// transparent in the corners. The call frames are opaque squares of their own colour.
QPixmap Disc(QColor colour)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the corners have to be cleared before the disc is
    // drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The default pen would add a black outline to the disc.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPoint(Size / 2, Size / 2), 20, 20);
    // The painter has to let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap Square(QColor colour)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

const QColor Idle(0, 200, 0);
const QColor Frames[] = {QColor(200, 0, 0), QColor(0, 0, 200), QColor(200, 200, 0), QColor(0, 200, 200)};

// The colour expected while pressed: each channel times 134/255, rounded by the added 127. Idle's
// green gives (200 * 134 + 127) / 255 = 105, and 0 stays 0.
QColor Darker(QColor c)
{
    const auto d = [](int v) { return (v * 134 + 127) / 255; };
    return QColor(d(c.red()), d(c.green()), d(c.blue()));
}

// The same share of the colour with the rest made up of white, as 134 + 121 = 255. Idle (0, 200,
// 0) becomes (121, 226, 121), and white stays white.
QColor WashedOut(QColor c)
{
    const auto w = [](int v) { return (v * 134 + 255 * 121 + 127) / 255; };
    return QColor(w(c.red()), w(c.green()), w(c.blue()));
}

// The button on a parent whose background is magenta, so "nothing drawn" shows as magenta.
class DialButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(100, 100);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::magenta);
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        // The parent owns the button and deletes it, so the fixture keeps a plain pointer.
        button = new DialButton(&parent);
        button->setGeometry(10, 10, Size, Size);
        button->SetIcons(Disc(Idle), Square(Frames[0]), Square(Frames[1]), Square(Frames[2]),
                         Square(Frames[3]));
        parent.show();
        // A fatal failure here skips the test body, which would otherwise read pixels of a window
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Tests begin with an active button, since an inactive one shows its rest picture washed
        // out.
        button->Activate();
    }

    QColor Centre() { return Pixel(Size / 2, Size / 2); }
    QColor Corner() { return Pixel(1, 1); }
    // Takes the button's own coordinates and shifts them by its place in the parent: the centre
    // (24, 24) is read at (34, 34).
    QColor Pixel(int x, int y)
    {
        return parent.grab().toImage().pixelColor(button->x() + x, button->y() + y);
    }

    QWidget parent;
    DialButton* button = nullptr;
};

// Allows two steps in each channel, as drawing may round differently from the formulas above.
bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

// The streamed part runs only on failure, so an expression such as Centre() is then grabbed a
// second time for the message.
#define EXPECT_COLOUR(actual, expected) \
    EXPECT_PRED2(Near, actual, expected) << (actual).name().toStdString() << " vs " << (expected).name().toStdString()

} // namespace

TEST_F(DialButtonTest, EachStateShowsItsPictureInTheIdleShape)
{
    struct Case {
        qint32 state;
        QColor centre;
    };
    const Case cases[] = {{0, Idle}, {1, Frames[0]}, {2, Frames[1]}, {3, Frames[2]}, {4, Frames[3]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        button->State(c.state);
        EXPECT_EQ(button->State(), c.state);
        EXPECT_COLOUR(Centre(), c.centre);
        // The square frames take the disc's shape: the window shows in the corner.
        EXPECT_COLOUR(Corner(), QColor(Qt::magenta));
    }
}

TEST_F(DialButtonTest, StatesOutsideTheFramesShowOnlyTheBackground)
{
    // The states with a picture are 0 to 4, so these are the nearest on either side. The number is
    // kept as given, not clamped, though nothing is drawn for it.
    for (qint32 state : {5, -1}) {
        button->State(state);
        EXPECT_EQ(button->State(), state);
        EXPECT_COLOUR(Centre(), QColor(Qt::magenta));
    }
}

TEST_F(DialButtonTest, RestLooksWashedOutWhileDisabledOrInactiveButCallFramesDoNot)
{
    struct Case {
        const char* what;
        qint32 state;
        bool enabled, active;
        QColor centre;
    };
    // Each case sets the state, the enabling and the activity anew, so none depends on the one
    // before. Only state 0 is washed out.
    const Case cases[] = {
        {"at rest, active", 0, true, true, Idle},
        {"at rest, disabled", 0, false, true, WashedOut(Idle)},
        {"at rest, inactive window", 0, true, false, WashedOut(Idle)},
        {"call frame, disabled", 2, false, true, Frames[1]},
        {"call frame, inactive window", 3, true, false, Frames[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->State(c.state);
        button->setEnabled(c.enabled);
        c.active ? button->Activate() : button->Deactivate();
        EXPECT_EQ(button->isActive(), c.active);
        EXPECT_COLOUR(Centre(), c.centre);
    }
}

TEST_F(DialButtonTest, PressShowsTheDarkerPictureEvenOverTheWashedOutOne)
{
    button->Deactivate();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(24, 24));
    // The shade is taken from the plain picture: green 105. Darkening the washed-out one would
    // give 119 and a red of 64, well outside what Near allows.
    EXPECT_COLOUR(Centre(), Darker(Idle));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(24, 24));
    EXPECT_COLOUR(Centre(), WashedOut(Idle));

    // The button is still inactive here, so this also covers a press on a call frame in that
    // condition.
    button->State(1);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(24, 24));
    EXPECT_COLOUR(Centre(), Darker(Frames[0]));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(24, 24));
}

TEST_F(DialButtonTest, LeavingAndReturningWhilePressedFollowsThePointer)
{
    QSignalSpy actions(button, &DialButton::Action);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(24, 24));
    // At x = 53 the pointer is past the last column, 47. The button stays pressed but shows its
    // plain picture until the pointer returns.
    QTest::mouseMove(button, QPoint(Size + 5, 24));
    EXPECT_COLOUR(Centre(), Idle);
    QTest::mouseMove(button, QPoint(30, 30));
    EXPECT_COLOUR(Centre(), Darker(Idle));
    QTest::mouseMove(button, QPoint(24, Size + 3));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(24, Size + 3));
    EXPECT_COLOUR(Centre(), Idle);
    EXPECT_EQ(actions.count(), 0);
}

TEST_F(DialButtonTest, ReleaseRaisesActionOnlyOverTheButton)
{
    struct Case {
        QPoint release;
        int actions;
    };
    // The edges are exact: 47 is inside, 48 and -1 are outside. The points (0, 0) and (47, 47) lie
    // in the disc's transparent corners and still count, so the rectangle takes the click, not the
    // visible shape.
    const Case cases[] = {
        {{24, 24}, 1},           {{Size - 1, Size - 1}, 1}, {{0, 0}, 1},
        {{Size, 24}, 0},         {{24, Size}, 0},           {{-1, 24}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.release.x()).arg(c.release.y()).toStdString());
        // A new spy for each case starts its count from zero.
        QSignalSpy actions(button, &DialButton::Action);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(24, 24));
        QTest::mouseRelease(button, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(actions.count(), c.actions);
        EXPECT_COLOUR(Centre(), Idle);
    }
}

TEST_F(DialButtonTest, PressRaisesActionWhateverTheStateOrEnabling)
{
    QSignalSpy actions(button, &DialButton::Action);
    button->setEnabled(false);
    button->State(3);
    // Press called from code raises Action without looking at the enabling, and leaves the current
    // frame undarkened.
    button->Press();
    EXPECT_EQ(actions.count(), 1);
    EXPECT_COLOUR(Centre(), Frames[2]);
}

// Counts the paint events the button receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the button still paints while it is being counted.
        return false;
    }
};

TEST_F(DialButtonTest, RedrawsOnlyWhenTheStateChanges)
{
    // Paints left over from showing the window are handled first, or they would be counted as
    // redraws.
    QCoreApplication::processEvents();
    PaintCounter counter;
    button->installEventFilter(&counter);

    // The button is already at 0, so setting it again must not cause a paint.
    button->State(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    button->State(2);
    QCoreApplication::processEvents();
    // Only asks for some paint, since how many events one change leads to is up to Qt.
    EXPECT_GT(counter.paints, 0);
}

TEST(DialButton, IdleAloneLeavesTheCallFramesEmptyUntilALaterSetIcons)
{
    QWidget parent;
    parent.resize(60, 60);
    DialButton button(&parent);
    button.setGeometry(0, 0, Size, Size);
    button.SetIcons(Disc(Idle));
    button.State(1);
    const auto centre = [&] { return button.grab().toImage().pixelColor(24, 24); };
    // Claims only that the missing frame isn't shown, not what appears in its place.
    EXPECT_NE(centre().rgb(), Frames[0].rgb());

    // The state is still 1, so the frame given now appears without the state being set again.
    button.SetIcons(Disc(Idle), Square(Frames[0]));
    EXPECT_COLOUR(centre(), Frames[0]);
}

TEST(DialButton, SetIconsWithoutAnIdlePictureIsAMissingObject)
{
    DialButton button;
    try {
        button.SetIcons(QPixmap(), Square(Frames[0]));
        // Reached only if SetIcons returns normally.
        FAIL() << "no error raised";
    } catch (const ErrorException& error) {
        EXPECT_EQ(error.Message, "NIL object assignment");
        EXPECT_TRUE(error.History().contains("DialButton.SetIcons"));
    }
}

TEST(DialButton, TakesTheProjectPictures)
{
    QWidget parent;
    DialButton button(&parent);
    button.setGeometry(0, 0, Size, Size);
    button.SetIcons(ProjectResources::DialGreenPic(), ProjectResources::DialRed1Pic(),
                    ProjectResources::DialRed2Pic(), ProjectResources::DialRed3Pic(),
                    ProjectResources::DialRed4Pic());
    button.Activate();
    const QImage rest = button.grab().toImage();
    button.State(1);
    const QImage calling = button.grab().toImage();
    // Compares the two pictures only with each other, so the artwork can change without breaking
    // the test.
    EXPECT_NE(rest, calling);
}

TEST(DialButton, AButtonMadeWithItsPicturesAndReleasedKeepsNoMemory)
{
    const auto cycle = [] {
        QWidget parent;
        auto* button = new DialButton(&parent);
        button->SetIcons(ProjectResources::DialGreenPic(), ProjectResources::DialRed1Pic(),
                         ProjectResources::DialRed2Pic(), ProjectResources::DialRed3Pic(),
                         ProjectResources::DialRed4Pic());
        // Drawing once brings in whatever the button prepares only when it paints. The parent then
        // deletes the button at the end of the cycle.
        button->grab();
    };
    const std::ptrdiff_t growth = HeapGrowth(20, 1000, cycle);
    // The bound comes to 64 bytes a button, which leaves room for heap noise but not for a kept
    // picture.
    EXPECT_LT(growth, 1000 * 64) << growth << " bytes kept by 1000 buttons";
}
