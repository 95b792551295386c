#include "support/QtPrinters.h"
#include "support/RecordingMessageBox.h"
#include "toolkit/CanvasSmartSplitterDebugger.h"
#include "toolkit/ControlLocks.h"
#include "toolkit/SmartSplitter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QList<int> Distances(const QSignalSpy& spy)
{
    QList<int> distances;
    for (const QList<QVariant>& arguments : spy)
        distances.append(arguments.at(0).toInt());
    return distances;
}

// A window 300 × 150 laid out like the Phone Book window's lists: a group list left of a
// vertical bar at 140, a contact list right of it, and the bar's limits as that window
// gives them.
class SplitterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        messages = &RecordingMessageBox::Install();
        window.resize(300, 150);
        left = new QListWidget(&window);
        left->setObjectName("left");
        left->setGeometry(0, 0, 140, 150);
        bar = new SmartSplitter(&window);
        bar->setObjectName("bar");
        bar->setGeometry(140, 0, 8, 150);
        right = new QListWidget(&window);
        right->setObjectName("right");
        right->setGeometry(148, 0, 152, 150);
        bar->limits.MinLimit = 1;
        bar->limits.MinLimitOffset = 80;
        bar->limits.MaxLimit = 200;
        bar->limits.MaxLimitOffset = 1;
        bar->limits.StopAtMaxOffset = true;
    }

    void TearDown() override { RecordingMessageBox::Uninstall(); }

    // The bar opens once the window has been shown.
    void Show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }

    // The mouse goes down on the bar at a point of its own and moves with the bar.
    void Press(QPoint inBar)
    {
        grab = inBar;
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, inBar);
    }

    // The mouse moves to a window x, in the bar's coordinates wherever the bar stands now.
    void DragTo(int windowX)
    {
        QTest::mouseMove(bar, bar->mapFrom(&window, QPoint(windowX, bar->y() + grab.y())));
    }

    void Release(int windowX)
    {
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier,
                            bar->mapFrom(&window, QPoint(windowX, bar->y() + grab.y())));
    }

    RecordingMessageBox* messages = nullptr;
    QWidget window;
    QListWidget* left = nullptr;
    SmartSplitter* bar = nullptr;
    QListWidget* right = nullptr;
    QPoint grab;
};

TEST_F(SplitterWindow, DraggingTheBarResizesBothListsWithinItsLimits)
{
    Show();
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(bar->limits.MinLimitOffset, 80) << "a given offset is not raised by attaching";
    QSignalSpy moved(bar, &SmartSplitter::Moved);
    QSignalSpy dragged(bar, &SmartSplitter::MouseDrag);
    QSignalSpy down(bar, &SmartSplitter::MouseDown);
    QSignalSpy up(bar, &SmartSplitter::MouseUp);

    Press(QPoint(4, 60));
    EXPECT_EQ(down.count(), 1);

    struct Step {
        int mouseX;
        int barLeft;
        bool leftVisible;
    };
    // The grab point lies 4 pixels inside the bar.
    const Step steps[] = {
        {174, 170, true},  // free
        {174, 170, true},  // the mouse rests: no move
        {34, 1, false},    // target 30 snaps the pane shut; the group list is too small
        {64, 81, true},    // target 60 stops at the low zone's edge
        {304, 199, true},  // stops before MaxLimit
    };
    for (const Step& step : steps) {
        DragTo(step.mouseX);
        EXPECT_EQ(bar->position(), step.barLeft) << step.mouseX;
        EXPECT_EQ(bar->geometry(), QRect(step.barLeft, 0, 8, 150)) << step.mouseX;
        EXPECT_EQ(left->geometry(), QRect(0, 0, step.barLeft, 150)) << step.mouseX;
        EXPECT_EQ(right->geometry(), QRect(step.barLeft + 8, 0, 292 - step.barLeft, 150))
            << step.mouseX;
        EXPECT_EQ(left->isVisible(), step.leftVisible) << step.mouseX;
        EXPECT_TRUE(right->isVisible()) << step.mouseX;
    }
    EXPECT_EQ(Distances(moved), (QList<int>{30, -169, 80, 118}));
    EXPECT_EQ(dragged.count(), 5);

    Release(304);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(moved.count(), 4) << "a live drag raises Moved only for its steps";

    // A later mouse-move without a press does nothing.
    QTest::mouseMove(bar, QPoint(4, 60));
    EXPECT_EQ(bar->position(), 199);
}

TEST_F(SplitterWindow, WithoutLiveDragTheListsJumpOnceAtTheMouseUp)
{
    bar->DisableLiveDrag = true;
    Show();
    QSignalSpy moved(bar, &SmartSplitter::Moved);

    Press(QPoint(4, 60));
    DragTo(174);
    DragTo(184);
    EXPECT_EQ(bar->position(), 180);
    EXPECT_EQ(left->width(), 140) << "the lists stay during the drag";
    EXPECT_EQ(right->x(), 148);
    EXPECT_TRUE(moved.isEmpty());

    Release(184);
    EXPECT_EQ(left->width(), 180);
    EXPECT_EQ(right->geometry(), QRect(188, 0, 112, 150));
    EXPECT_EQ(Distances(moved), (QList<int>{40}));

    // A click without motion still reports, with 0.
    Press(QPoint(4, 60));
    Release(184);
    EXPECT_EQ(Distances(moved), (QList<int>{40, 0}));

    // Code that places the bar takes the lists along at once, without Moved.
    bar->setPosition(150);
    EXPECT_EQ(left->width(), 150);
    EXPECT_EQ(right->geometry(), QRect(158, 0, 142, 150));
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(SplitterWindow, ConcealedBarIgnoresTheMouse)
{
    Show();
    bar->setConceal(true);
    QSignalSpy down(bar, &SmartSplitter::MouseDown);
    QSignalSpy moved(bar, &SmartSplitter::Moved);

    Press(QPoint(4, 60));
    DragTo(174);
    Release(174);
    EXPECT_TRUE(down.isEmpty());
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(bar->position(), 140);
    EXPECT_EQ(left->width(), 140);
}

// The way the Phone Book window uses its bar: attach the neighbours and go to the stored
// position in the Open handler, store the position in the Moved handler.
TEST_F(SplitterWindow, OpenHandlerAttachesAndPlacesTheBar)
{
    QList<int> stored;
    QObject::connect(bar, &SmartSplitter::Open, bar, [&] {
        bar->attachNearbyControls();
        bar->setPosition(2);
        bar->grip.handleDimple = true;
        bar->grip.handleCount = 1;
        bar->grip.handleLarge = true;
    });
    QObject::connect(bar, &SmartSplitter::Moved, bar, [&](int) { stored.append(bar->position()); });
    QSignalSpy moved(bar, &SmartSplitter::Moved);

    Show();
    EXPECT_EQ(bar->position(), 1) << "2 lies in the snap zone";
    EXPECT_EQ(Distances(moved), (QList<int>{-139}));
    EXPECT_EQ(stored, (QList<int>{1})) << "Moved comes after the bar reached its place";
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(right->geometry(), QRect(9, 0, 291, 150));

    // Folding the pane open again.
    bar->setPosition(140);
    EXPECT_EQ(stored, (QList<int>{1, 140}));
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(left->width(), 140);
    EXPECT_TRUE(bar->grip.handleDimple) << "the handler's grip options stay";

    // Back to where the bar stood when it opened, before its handler moved it.
    bar->setPosition(100);
    bar->resetPosition();
    EXPECT_EQ(bar->position(), 140);
    // Locked to the window's right edge, it keeps its distance from that edge.
    ControlLocks::Set(bar, Qt::TopEdge | Qt::BottomEdge | Qt::RightEdge);
    window.resize(340, 150);
    bar->resetPosition();
    EXPECT_EQ(bar->position(), 180);
}

TEST_F(SplitterWindow, OutermostControlsGiveTheLimitsThatWereNotGiven)
{
    bar->limits = SplitterLimits();
    // Two more neighbours that lie inside the lists' extent on either side.
    auto* label = new QPushButton(&window);
    label->setGeometry(100, 130, 40, 20);
    auto* button = new QPushButton(&window);
    button->setGeometry(150, 130, 30, 20);
    Show();
    EXPECT_EQ(bar->limits.MinLimit, -8) << "just before the group list's start";
    EXPECT_EQ(bar->limits.MaxLimit, 300) << "at the contact list's end, not the button's";
    EXPECT_EQ(bar->limits.MinLimitOffset, 86) << "raised by the list, the larger suggestion";
    EXPECT_EQ(bar->limits.MaxLimitOffset, 86);

    // The zones' inner edges at the lists' edges: the bar rests just between them.
    bar->setMinLimitOffset(left);
    bar->setMaxLimitOffset(right);
    EXPECT_EQ(bar->limits.MinLimitOffset, 148);
    EXPECT_EQ(bar->limits.MaxLimitOffset, 160);
    bar->setPosition(120);
    EXPECT_EQ(bar->position(), 140);

    // A maximum set by code holds until the window grows; then it follows the window.
    bar->setMaxLimit(250);
    bar->setMaxLimitOffset(0);
    window.resize(340, 150);
    bar->behave();
    EXPECT_EQ(bar->limits.MaxLimit, 290);
}

TEST_F(SplitterWindow, ControlsInsideAnotherContainerAreNoNeighbours)
{
    // A group box over the group list holds a check box that reaches the bar.
    auto* group = new QGroupBox(&window);
    group->setGeometry(20, 100, 60, 40);
    auto* check = new QCheckBox(group);
    check->setObjectName("check");
    check->setGeometry(50, 5, 70, 20);
    QObject::connect(bar, &SmartSplitter::Open, bar, [&] { bar->showWarningsDialogs = true; });
    Show();

    bar->setAttachedControlShouldMove(check, false);
    EXPECT_EQ(messages->shown.size(), 1) << "the check box was not attached";
    bar->setAttachedControlShouldMove(left, false);
    EXPECT_EQ(messages->shown.size(), 1) << "the group list was";
}

TEST(SmartSplitterOnPages, NeighboursShareTheBarsContainerAndPage)
{
    RecordingMessageBox& messages = RecordingMessageBox::Install();
    QWidget window;
    window.resize(300, 200);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 300, 200);
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    tabs->addTab(page0, "0");
    tabs->addTab(page1, "1");
    auto* before = new QListWidget(page0);
    before->setGeometry(0, 0, 100, 100);
    auto* bar = new SmartSplitter(page0);
    bar->setObjectName("bar");
    bar->setGeometry(100, 0, 8, 100);
    auto* after = new QListWidget(page0);
    after->setGeometry(108, 0, 100, 100);
    auto* group = new QGroupBox(page0);
    group->setGeometry(10, 0, 60, 100);
    // Reaches the bar, but lies in the group box.
    auto* inGroup = new QCheckBox(group);
    inGroup->setObjectName("inGroup");
    inGroup->setGeometry(30, 10, 60, 20);
    // Touches the bar's place, but on the other page.
    auto* otherPage = new QListWidget(page1);
    otherPage->setObjectName("otherPage");
    otherPage->setGeometry(0, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    // Positions are the window's; the page lies inset in it.
    const int pageLeft = page0->mapTo(&window, QPoint()).x();
    EXPECT_EQ(bar->position(), pageLeft + 100);
    bar->setPosition(pageLeft + 110);
    EXPECT_EQ(before->width(), 110);
    EXPECT_EQ(after->geometry(), QRect(118, 0, 90, 100));
    EXPECT_EQ(otherPage->width(), 100);

    bar->showWarningsDialogs = true;
    bar->setAttachedControlShouldMove(inGroup, true);
    bar->setAttachedControlShouldMove(otherPage, true);
    EXPECT_EQ(messages.shown.size(), 2) << "neither was attached";
    RecordingMessageBox::Uninstall();
}

TEST_F(SplitterWindow, WarningsOnlyWhereTheOpenHandlerTurnsThemOn)
{
    auto* stray = new QPushButton(&window);
    stray->setObjectName("stray");
    stray->setGeometry(250, 200, 40, 20);
    bar->showWarningsDialogs = true; // a design value: cleared when the bar opens

    bar->attach(left);
    EXPECT_FALSE(bar->showWarningsDialogs);
    bar->attach(left);
    bar->setAttachedControlShouldMove(stray, true);
    EXPECT_TRUE(messages->shown.isEmpty());

    bar->showWarningsDialogs = true;
    bar->attach(left);
    bar->setAttachedControlShouldMove(stray, true);
    bar->setAttachedControlMinSizeVisible(nullptr, 3);
    bar->unAttach(stray, true);
    bar->unAttach(stray, false);
    EXPECT_EQ(messages->shown,
              (QStringList{
                  "The control 'left' is already attached to smartSplitter 'bar'.   This attach "
                  "request will be ignored.",
                  "The control 'stray' passed to the SmartSplitter 'bar' method "
                  "'setAttachedControlShouldMove' has not been attached.\n\n"
                  "Control must be attached BEFORE calling this method.",
                  "The control passed to the SmartSplitter 'bar' method "
                  "'setAttachedControlMinSizeVisible' is NIL.\n\n"
                  "Don't go calling this method with nonexistent controls!",
                  "The control 'stray' passed to the SmartSplitter 'bar' method 'unAttach' has "
                  "not been attached.\n\nControl must be attached BEFORE calling this method.",
              }));
}

TEST_F(SplitterWindow, NothingAttachedIgnoresPositionAndProportion)
{
    // Nothing touches a bar standing apart, so the bar attaches nothing by itself.
    bar->setGeometry(60, 0, 8, 40);
    left->setGeometry(0, 60, 140, 90);
    right->setGeometry(148, 60, 152, 90);
    QObject::connect(bar, &SmartSplitter::Open, bar, [&] { bar->showWarningsDialogs = true; });
    QSignalSpy moved(bar, &SmartSplitter::Moved);

    bar->setPosition(90);
    bar->setProportion(0.5);
    EXPECT_EQ(bar->position(), 60);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(messages->shown,
              (QStringList{"SmartSplitter 'bar' method 'setPosition' WARNING:\n\n"
                           "All controls should be attached BEFORE calling this method.   "
                           "Call will be ignored.",
                           "SmartSplitter 'bar' method 'setProportion' WARNING:\n\n"
                           "All controls should be attached BEFORE calling this method.   "
                           "Call will be ignored."}));
}

TEST_F(SplitterWindow, ProportionTakesDoublesAndTheIntegersZeroAndOne)
{
    // No limits given: they follow the lists, from the group list's start less the bar's
    // thickness to the contact list's end.
    bar->limits.MinLimit = 0;
    bar->limits.MinLimitOffset = 0;
    bar->limits.MaxLimit = 0;
    bar->limits.MaxLimitOffset = 0;
    bar->limits.StopAtMaxOffset = false;
    QObject::connect(bar, &SmartSplitter::Open, bar, [&] { bar->showWarningsDialogs = true; });
    Show();
    ASSERT_EQ(bar->limits.MinLimit, -8);
    ASSERT_EQ(bar->limits.proportionMin, -8);
    ASSERT_EQ(bar->limits.MaxLimit, 300);
    ASSERT_EQ(bar->limits.proportionMax, 300);

    bar->setProportion(0.5);
    EXPECT_EQ(bar->position(), 146);
    EXPECT_EQ(left->width(), 146);
    EXPECT_FALSE(bar->limits.StayProportional) << "restored after the move";

    bar->setProportion(1);
    EXPECT_EQ(bar->position(), 300);
    EXPECT_DOUBLE_EQ(bar->proportion(), 1.0);

    bar->setProportion(2);
    EXPECT_EQ(bar->position(), 300);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_TRUE(messages->shown.at(0).startsWith(
        "The value type passed to the SmartSplitter 'bar' method 'setProportion' is not a single "
        "or double.\n\nProportion must be referenced as a single or double"));

    bar->setProportion(0);
    EXPECT_EQ(bar->position(), -8);
    bar->showWarningsDialogs = false;
    bar->setProportion(2);
    EXPECT_EQ(bar->position(), 300) << "without warnings the value is taken as it is";
    EXPECT_LE(bar->proportion(), 1.0);
}

TEST_F(SplitterWindow, GroupBoxBringsItsControlsAndHidesThemOutsideIt)
{
    // The contact list becomes a group box holding a check box near its right edge.
    delete right;
    auto* group = new QGroupBox(&window);
    group->setObjectName("group");
    group->setGeometry(148, 0, 152, 150);
    auto* check = new QCheckBox(group);
    check->setObjectName("check");
    check->setGeometry(100, 20, 40, 20);
    Show();

    QSignalSpy moved(bar, &SmartSplitter::Moved);
    bar->setPosition(170);
    EXPECT_EQ(group->geometry(), QRect(178, 0, 122, 150));
    EXPECT_EQ(check->geometry(), QRect(100, 20, 40, 20)) << "travels with its group box";
    EXPECT_FALSE(check->isVisible()) << "reaches out of the group box";
    EXPECT_TRUE(group->isVisible());

    bar->setPosition(150);
    EXPECT_TRUE(check->isVisible());

    // Detaching the box detaches what is inside it, without a word.
    bar->showWarningsDialogs = true;
    bar->unAttach(group, false);
    bar->setAttachedControlShouldMove(check, false);
    EXPECT_EQ(messages->shown.size(), 1) << "the check box is no longer attached";
    bar->setPosition(120);
    EXPECT_EQ(group->geometry(), QRect(158, 0, 142, 150)) << "keeps its place once detached";
}

TEST_F(SplitterWindow, ClosingTheWindowDetachesEverything)
{
    Show();
    QObject::connect(bar, &SmartSplitter::Close, bar, [&] {
        bar->showWarningsDialogs = true;
        bar->setAttachedControlShouldMove(left, true);
    });
    window.close();
    EXPECT_EQ(messages->shown.size(), 1) << "the group list was detached before Close";

    QSignalSpy moved(bar, &SmartSplitter::Moved);
    bar->setPosition(100);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(left->width(), 140);
}

TEST_F(SplitterWindow, DebugModeNeedsAnOverlayAndDrawsTheLimitsOverTheControls)
{
    Show();
    bar->setDebug(true);
    EXPECT_EQ(messages->shown,
              (QStringList{"SmartSplitter 'bar' needs a CanvasSmartSplitterDebugger to be present "
                           "in the window for debug mode to work."}))
        << "shown although warnings are off";

    auto* overlay = new CanvasSmartSplitterDebugger(&window);
    overlay->show();
    const QImage plain = window.grab().toImage();
    bar->setDebug(true);
    EXPECT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(overlay->geometry(), window.rect()) << "covers the window";
    const QImage marked = window.grab().toImage();

    // The low offset line stands at 1 + 80 in blue, the range frame starts at 1 in green, the
    // bar's own frame at 140 in green, all over the lists.
    const QColor offsetLine = marked.pixelColor(81, 100);
    EXPECT_GT(offsetLine.blue(), offsetLine.red() + 40) << offsetLine.name().toStdString();
    EXPECT_NE(marked.pixel(81, 100), plain.pixel(81, 100));
    const QColor range = marked.pixelColor(1, 100);
    EXPECT_GT(range.green(), range.red() + 40) << range.name().toStdString();
    const QColor barFrame = marked.pixelColor(140, 100);
    EXPECT_GT(barFrame.green(), barFrame.red() + 40) << barFrame.name().toStdString();

    // A click goes through the overlay to the bar.
    QSignalSpy down(bar, &SmartSplitter::MouseDown);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(144, 60));
    EXPECT_EQ(down.count(), 1);

    bar->setDebug(false);
    EXPECT_EQ(window.grab().toImage().pixel(81, 100), plain.pixel(81, 100));
}

} // namespace
